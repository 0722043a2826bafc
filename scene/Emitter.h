#pragma once
// Render-time emitter of an emittance. A bare base object emits nothing; the
// emitter classes of the lights extend it.

#include <cstdint>

#include "core/object/RefCounted.h"
#include "core/object/StaticDefault.h"

namespace mireo {

class Emitter : public RefCounted {
public:
    constexpr Emitter() noexcept = default;

    // 0 for the base, 1 diffuse, 2 omni, 3 spot, 5 projector, 6 IES, 7 sky portal.
    static constexpr uint32_t kSkyPortal = 7;
    virtual uint32_t EmitterType() const { return 0; }
    virtual bool IsPointSource() const { return false; }
    virtual bool IsBlack() const { return intensity == 0.0f; }
    // The factor from the emitter's power to its intensity.
    virtual float PowerToIntensityFactor() const { return 1.0f; }

    // An omni emitter evaluates intensity / ((quadratic x d + linear) x d + constant).
    float constantAttenuation = 0.0f;
    float linearAttenuation = 0.0f;
    float quadraticAttenuation = 1.0f;
    float intensity = 1.0f;
    // 1 front side, 2 back side, 4 set by every built-in emitter.
    uint32_t sideFlags = 5;
};

// The render emitter of an emittance without one.
inline Emitter& SharedDefaultEmitter()
{
    return SharedDefaultSlot<Emitter, DefaultRank::SharedDefaultEmitter>::Get();
}

}  // namespace mireo
