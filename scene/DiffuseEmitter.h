#pragma once
// The render-time emitter of a "Diffuse Light": a Lambertian surface that
// emits from its front (+z), its back (-z) or both sides.

#include "scene/ColorEmitter.h"

namespace mireo {

class DiffuseEmitter : public ColorEmitter {
public:
    static constexpr float kPi = 3.1415927f;
    static constexpr float kInversePi = 0.31830987f;
    static constexpr float kInverseTwoPi = 0.15915494f;

    DiffuseEmitter() = default;

    // A direction emits when it lies strictly on a switched-on side.
    bool Emits(const float direction[3]) const
    {
        return (direction[2] > 0.0f && (sideFlags & kFrontSide) != 0) ||
               (direction[2] < 0.0f && (sideFlags & kBackSide) != 0);
    }
    bool TwoSided() const { return (sideFlags & (kFrontSide | kBackSide)) == (kFrontSide | kBackSide); }

    bool EvaluateIntensity(const EmitterContext& context, const float direction[3], float distance,
                           Spectrum& out) const override;
    bool EvaluateWithCosine(const EmitterContext& context, const float direction[3], float distance,
                            Spectrum& out) const override;
    bool EmitsToward(const EmitterContext&, const float direction[3]) const override { return Emits(direction); }
    bool EvaluatePower(const EmitterContext& context, Spectrum& out) const override;
    bool EvaluateFilter(const float direction[3], Spectrum& out) const override;
    bool SampleDirection(const EmitterContext& context, EmitterSampleRecord& sample, float direction[3],
                         Spectrum& weight) const override;
    float Pdf(const EmitterContext& context, const void* point, const float direction[3],
              const void* reserved) const override;
    uint32_t GetEmitterType() const override { return EmitterTypeDiffuse; }
};

}  // namespace mireo
