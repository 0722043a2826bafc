#pragma once
// Three colour components as typed values carry them.

namespace mireo {

struct RgbColor {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
};

}  // namespace mireo
