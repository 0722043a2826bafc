#pragma once
// The colour mapping that the kernel hands every engine before a render:
// the scene display's exposure scale and gamma.

#include <cmath>

#include "core/object/Filter.h"

namespace mireo {

class ToneMappingFilter : public Filter {
public:
    String GetClassName() const override { return String("Tone Mapping"); }

    // Exposure, then the gamma; non-positive values display as 0.
    void MapColor(float out[3], const float in[3]) override
    {
        for (int c = 0; c < 3; ++c) {
            const float v = in[c] * exposureScale;
            out[c] = v > 0.0f ? std::pow(v, inverseGamma) : 0.0f;
        }
    }

    // Linear film value times this is the displayed value before the gamma.
    float exposureScale = 1.0f;
    float gamma = 2.2f;
    float inverseGamma = 1.0f / 2.2f;
};

}  // namespace mireo
