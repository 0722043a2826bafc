#pragma once
// One light group's share of a sample: its CIE XYZ and the number of its
// light channel.

#include <cstdint>

namespace mireo {

struct RelightContribution {
    float xyz[3] = {0.0f, 0.0f, 0.0f};
    int32_t channel = 0;
};

}  // namespace mireo
