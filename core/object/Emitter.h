#pragma once
// Render-time emitter of an emittance: what the render threads ask a light
// for. Directions are unit vectors in the emitter's local frame (+z the
// light's axis or the surface normal). A bare base object emits nothing; the
// emitter classes of the lights extend it. Every operation is const and
// writes only into the caller's records, so one prepared emitter serves all
// render threads without locks.

#include <cstdint>

#include "core/foundation/Spectrum.h"
#include "core/object/RefCounted.h"
#include "core/object/StaticDefault.h"

namespace mireo {

class Sampler;
struct ShadingPoint;

// The emitting point as the render code hands it to every emitter
// operation: its local frame (Z the surface normal) and the shading context
// that emitters pass on unchanged to their colour evaluator (null for none).
struct EmitterContext {
    float axisX[3] = {1.0f, 0.0f, 0.0f};
    float axisY[3] = {0.0f, 1.0f, 0.0f};
    float axisZ[3] = {0.0f, 0.0f, 1.0f};
    const ShadingPoint* point = nullptr;
};

// What SampleDirection draws from and writes back: the caller's sampler and
// the density per steradian of the sampled direction.
struct EmitterSampleRecord {
    Sampler* sampler = nullptr;
    float pdf = 0.0f;
};

enum EmitterType : uint32_t {
    EmitterTypeBase = 0,
    EmitterTypeDiffuse = 1,
    EmitterTypeOmni = 2,
    EmitterTypeSpot = 3,
    EmitterTypeProjector = 5,
    EmitterTypeIes = 6,
    EmitterTypeSkyPortal = 7,
};

class Emitter : public RefCounted {
public:
    constexpr Emitter() noexcept = default;

    static constexpr uint32_t kSkyPortal = EmitterTypeSkyPortal;
    // Bits of sideFlags.
    static constexpr uint32_t kFrontSide = 1u;
    static constexpr uint32_t kBackSide = 2u;
    static constexpr uint32_t kEmitterSwitch = 4u;

    // Radiant intensity towards a point at distance d; false, out untouched,
    // when nothing leaves in that direction.
    virtual bool EvaluateIntensity(const EmitterContext& context, const float direction[3], float distance,
                                   Spectrum& out) const
    {
        (void)context, (void)direction, (void)distance, (void)out;
        return false;
    }
    // The same for a point on the emitter seen from the direction:
    // EvaluateIntensity x d^2 / |z|.
    virtual bool EvaluateWithCosine(const EmitterContext& context, const float direction[3], float distance,
                                    Spectrum& out) const
    {
        (void)context, (void)direction, (void)distance, (void)out;
        return false;
    }
    virtual bool EmitsToward(const EmitterContext& context, const float direction[3]) const
    {
        (void)context, (void)direction;
        return false;
    }
    // Emission along +z without attenuation.
    virtual bool EvaluatePower(const EmitterContext& context, Spectrum& out) const
    {
        (void)context, (void)out;
        return false;
    }
    // The direction-dependent factor alone.
    virtual bool EvaluateFilter(const float direction[3], Spectrum& out) const
    {
        (void)direction, (void)out;
        return false;
    }
    // Draws a direction from the emission distribution; writes its density
    // into the record and intensity / density as the weight.
    virtual bool SampleDirection(const EmitterContext& context, EmitterSampleRecord& sample, float direction[3],
                                 Spectrum& weight) const
    {
        (void)context, (void)sample, (void)direction, (void)weight;
        return false;
    }
    // The density SampleDirection gives the direction.
    virtual float Pdf(const EmitterContext& context, const void* point, const float direction[3],
                      const void* reserved) const
    {
        (void)context, (void)point, (void)direction, (void)reserved;
        return 0.0f;
    }
    virtual uint32_t GetEmitterType() const { return EmitterTypeBase; }
    virtual bool HasUniformColor() const { return true; }
    virtual bool IsBlack() const { return true; }
    // The factor from the module's power to its intensity (per unit colour
    // luminance); 1 outside a module.
    virtual float GetPowerToIntensityFactor() const { return 1.0f; }

    // Emission at distance d is divided by constant + linear d + quadratic d^2.
    float constantAttenuation = 0.0f;
    float linearAttenuation = 0.0f;
    float quadraticAttenuation = 1.0f;
    float intensity = 1.0f;
    // kFrontSide: may emit toward +z; kBackSide: toward -z; kEmitterSwitch:
    // the "Emitter" switch, read by no emitter operation.
    uint32_t sideFlags = kFrontSide | kEmitterSwitch;

    float Attenuation(float distance) const
    {
        return (quadraticAttenuation * distance + linearAttenuation) * distance + constantAttenuation;
    }
};

// The render emitter of an emittance without one.
inline Emitter& SharedDefaultEmitter()
{
    return SharedDefaultSlot<Emitter, DefaultRank::SharedDefaultEmitter>::Get();
}

}  // namespace mireo
