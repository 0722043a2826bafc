#pragma once
// The tone adjustments of a texture. identity is set exactly when invert is
// clear, gamma, red, green, blue, saturation, brightness and contrast are 0,
// clampMin is 0 and clampMax is 1 (the complement flags do not enter it).

#include <cstdint>

namespace mireo {

struct TextureAdjustments {
    uint8_t identity = 1;
    uint8_t invert = 0;
    // 0 none, 255 all, otherwise a bit mask.
    uint8_t complementFlags = 0;
    float gamma = 0.0f;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float saturation = 0.0f;
    float brightness = 0.0f;
    float contrast = 0.0f;
    float clampMin = 0.0f;
    float clampMax = 1.0f;

    void UpdateIdentity()
    {
        identity = invert == 0 && gamma == 0.0f && red == 0.0f && green == 0.0f && blue == 0.0f &&
                           saturation == 0.0f && brightness == 0.0f && contrast == 0.0f && clampMin == 0.0f &&
                           clampMax == 1.0f
                       ? 1
                       : 0;
    }
};

}  // namespace mireo
