#pragma once
// The interior medium a material describes: two colours and three numbers
// (36 bytes), from which an appearance without a medium of its own makes one.

namespace mireo {

struct MediumDescription {
    float firstColor[3] = {0.0f, 0.0f, 0.0f};
    float secondColor[3] = {0.0f, 0.0f, 0.0f};
    float numbers[3] = {0.0f, 0.0f, 0.0f};
};

static_assert(sizeof(MediumDescription) == 36);

}  // namespace mireo
