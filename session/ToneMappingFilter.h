#pragma once
// The colour mapping that the kernel hands every engine before a render:
// the scene display's exposure scale and gamma.

#include "session/Filter.h"

namespace mireo {

class ToneMappingFilter : public Filter {
public:
    String GetClassName() const override { return String("Tone Mapping"); }

    // Linear film value times this is the displayed value before the gamma.
    float exposureScale = 1.0f;
    float gamma = 2.2f;
    float inverseGamma = 1.0f / 2.2f;
};

}  // namespace mireo
