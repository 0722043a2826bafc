#pragma once
// The render-time emitter of an "Omni Light": a point that sends its colour
// equally in every direction; the colour is looked up with the direction.

#include "scene/ColorEmitter.h"

namespace mireo {

class OmniEmitter : public ColorEmitter {
public:
    static constexpr float kFourPi = 12.566371f;
    static constexpr float kInverseFourPi = 0.07957747f;

    OmniEmitter()
    {
        constantAttenuation = 1.0f;
        linearAttenuation = 0.0f;
        quadraticAttenuation = 0.0f;
        sideFlags = kFrontSide | kBackSide | kEmitterSwitch;
    }

    bool EvaluateIntensity(const EmitterContext& context, const float direction[3], float distance,
                           Spectrum& out) const override;
    bool EvaluateWithCosine(const EmitterContext& context, const float direction[3], float distance,
                            Spectrum& out) const override;
    bool EmitsToward(const EmitterContext&, const float[3]) const override { return true; }
    bool EvaluatePower(const EmitterContext& context, Spectrum& out) const override;
    bool EvaluateFilter(const float direction[3], Spectrum& out) const override;
    bool SampleDirection(const EmitterContext& context, EmitterSampleRecord& sample, float direction[3],
                         Spectrum& weight) const override;
    float Pdf(const EmitterContext&, const void*, const float[3], const void*) const override
    {
        return kInverseFourPi;
    }
    uint32_t GetEmitterType() const override { return EmitterTypeOmni; }
};

}  // namespace mireo
