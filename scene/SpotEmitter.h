#pragma once
// The render-time emitter of a "Spot Light": a point that emits inside a
// cone around +z (and, with the back side bit, the mirrored cone around
// -z). Full intensity inside the hot-spot cone, a quarter sine in the
// cosine down to zero at the fall-off cone, nothing outside.

#include "scene/ColorEmitter.h"

namespace mireo {

class SpotEmitter : public ColorEmitter {
public:
    static constexpr float kTwoPi = 6.2831855f;
    static constexpr float kFourPi = 12.566371f;

    SpotEmitter()
    {
        constantAttenuation = 1.0f;
        linearAttenuation = 0.0f;
        quadraticAttenuation = 0.0f;
        sideFlags = kFrontSide | kEmitterSwitch;
    }

    bool EvaluateIntensity(const EmitterContext& context, const float direction[3], float distance,
                           Spectrum& out) const override;
    bool EmitsToward(const EmitterContext&, const float direction[3]) const override
    {
        float c = 0.0f;
        return FoldedCosine(direction, c);
    }
    bool EvaluatePower(const EmitterContext& context, Spectrum& out) const override;
    bool EvaluateFilter(const float direction[3], Spectrum& out) const override;
    bool SampleDirection(const EmitterContext& context, EmitterSampleRecord& sample, float direction[3],
                         Spectrum& weight) const override;
    float Pdf(const EmitterContext& context, const void* point, const float direction[3],
              const void* reserved) const override;
    uint32_t GetEmitterType() const override { return EmitterTypeSpot; }

    // The cosine to the axis of the emitting side the direction lies on;
    // false outside the fall-off cone (strictly) or on a disabled side.
    bool FoldedCosine(const float direction[3], float& c) const
    {
        if (direction[2] > fallOffCosine && (sideFlags & kFrontSide) != 0) {
            c = direction[2];
            return true;
        }
        if (-direction[2] > fallOffCosine && (sideFlags & kBackSide) != 0) {
            c = -direction[2];
            return true;
        }
        return false;
    }
    // 1 inside the hot-spot cone, else the quarter sine from the fall-off
    // edge.
    float Falloff(float c) const
    {
        if (c > hotSpotCosine) {
            return 1.0f;
        }
        return std::sin((c - fallOffCosine) / (hotSpotCosine - fallOffCosine) * 1.5707964f);
    }

    // Cosines of half the hot-spot and half the fall-off angles.
    float hotSpotCosine = 0.9396926f;
    float fallOffCosine = 0.9238795f;
};

}  // namespace mireo
