#pragma once
// Render-time scattering function of a material. A bare base object is the
// empty BSDF: it scatters nothing and has refractive index 1.

#include <cstdint>

#include "core/object/Ref.h"
#include "core/object/RefCounted.h"
#include "core/object/StaticDefault.h"

namespace mireo {

class BSDF : public RefCounted {
public:
    constexpr BSDF() noexcept = default;

    // 0 for the base, 16 Basic Material, 20 its coat, 26 Alpha, 27 Meta, ...
    virtual uint32_t GetType() const { return 0; }
    // The refractive index, as a constant or, when the material makes one,
    // with its spectral curve in the reference; false when it has none (the
    // outputs are then untouched).
    virtual bool GetIOR(float& value, Ref<RefCounted>& curve) const
    {
        (void)value;
        (void)curve;
        return false;
    }
    // The index as one number: what GetIOR writes over a preset 1.0.
    virtual float GetIndexOfRefraction() const
    {
        float value = 1.0f;
        Ref<RefCounted> curve;
        GetIOR(value, curve);
        return value;
    }

    uint32_t componentFlags = 0;
    uint32_t secondaryFlags = 0;
    float weight = 1.0f;
};

// The render BSDF of a material without one.
inline BSDF& SharedDefaultBsdf()
{
    return SharedDefaultSlot<BSDF, DefaultRank::SharedDefaultBsdf>::Get();
}
// The layer BSDF of a composite BSDF whose layer is empty.
inline BSDF& SharedFallbackBsdf()
{
    return SharedDefaultSlot<BSDF, DefaultRank::SharedFallbackBsdf>::Get();
}

}  // namespace mireo
