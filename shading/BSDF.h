#pragma once
// Render-time scattering function of a material. A bare base object is the
// empty BSDF: it scatters nothing and has refractive index 1.

#include <cstdint>

#include "core/object/Ref.h"
#include "core/object/RefCounted.h"
#include "core/object/StaticDefault.h"

namespace mireo {

struct BsdfQuery;
struct ShadingPoint;
struct Spectrum;
class TextureEvaluator;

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

    // Scattering. Directions are three floats; wo points away from the
    // surface. The query may be null where a caller has none.
    // The mask of the components that contributed to out (0: nothing written).
    virtual uint32_t Evaluate(const float wo[3], const ShadingPoint& point, BsdfQuery* query, const float wi[3],
                              Spectrum& out, uint32_t mask) const
    {
        (void)wo, (void)point, (void)query, (void)wi, (void)out, (void)mask;
        return 0;
    }
    virtual bool CanScatter(const float wo[3], const ShadingPoint& point, const float wi[3], uint32_t mask) const
    {
        (void)wo, (void)point, (void)wi, (void)mask;
        return false;
    }
    virtual int32_t Sample(const float wo[3], const ShadingPoint& point, BsdfQuery* query, float wi[3],
                           Spectrum& weight) const
    {
        (void)wo, (void)point, (void)query, (void)wi, (void)weight;
        return 0;
    }
    // Samples the query's component; the base samples any component.
    virtual int32_t SampleComponent(const float wo[3], const ShadingPoint& point, BsdfQuery* query, float wi[3],
                                    Spectrum& weight) const;
    virtual float Pdf(const float wo[3], const ShadingPoint& point, BsdfQuery* query, const float wi[3],
                      bool sampledOnly) const
    {
        (void)wo, (void)point, (void)query, (void)wi, (void)sampledOnly;
        return 0.0f;
    }
    virtual float SpecularProbability(const float wo[3], const ShadingPoint& point, BsdfQuery* query) const
    {
        (void)wo, (void)point, (void)query;
        return 0.0f;
    }
    // The component bits the BSDF has.
    virtual uint32_t GetFlags() const { return 0; }
    void UpdateFlags() { componentFlags = GetFlags() | 0x40000; }
    // The evaluator serving a scattering role (component bits 2 ... 128),
    // with a reference added; empty when none.
    virtual void GetTexture(Ref<TextureEvaluator>& out, uint32_t role) const;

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
