#pragma once
// Render-time scattering function of a material. A bare base object is the
// empty BSDF: it scatters nothing and has refractive index 1; every other
// operation has a default composed from the rest of the interface. The order
// of the virtual operations is fixed: material plug-ins implement it.
//
// Directions wo and wi are unit vectors in the hit's local shading frame
// (third axis the shading normal) pointing away from the surface. Evaluate
// answers the BSDF times the cosine at wi; densities are per steradian and
// include the lobe's selection probability. Per-hit state lives in the ray
// state and the per-hit record that PrepareHit fills, never in the BSDF.

#include <cstdint>

#include "core/object/Ref.h"
#include "core/object/RefCounted.h"
#include "core/object/StaticDefault.h"
#include "core/object/RayState.h"

namespace mireo {

class SpectralFunction;
struct ShadingPoint;
struct Spectrum;
class TextureEvaluator;

// Component flag bits.
enum BsdfComponent : uint32_t {
    kDiffuseReflection = 0x2,
    kDiffuseTransmission = 0x4,
    kGlossyReflection = 0x8,
    kGlossyTransmission = 0x10,
    kSpecularReflection = 0x20,
    kSpecularTransmission = 0x40,
    kPassThrough = 0x80,
    kModeSet = 0x100,
    kAnisotropic = 0x200,
    kBumpMapped = 0x400,
    kAlphaMapped = 0x800,
    kSubsurface = 0x1000,
    kCoatingAbsorption = 0x2000,
    kSmoothGlossy = 0x4000,
    kFlagsComputed = 0x40000,
};

// An exported lobe; composites scale the weights of their layers' lobes.
struct BsdfLobe {
    uint32_t component = 0;
    float weight = 0.0f;
    float roughness = 0.0f;
    float anisotropy = 0.0f;
    float direction[3] = {0.0f, 0.0f, 1.0f};
};

class BSDF : public RefCounted {
public:
    constexpr BSDF() noexcept = default;

    // Scattering.
    // The components that contributed to out (0: out not valid).
    virtual uint32_t Evaluate(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                              Spectrum& out, uint32_t mask) const
    {
        (void)state;
        return EvaluateWithoutState(wo, point, wi, out, mask);
    }
    virtual uint32_t EvaluateWithoutState(const float wo[3], const ShadingPoint& point, const float wi[3],
                                          Spectrum& out, uint32_t mask) const
    {
        (void)wo, (void)point, (void)wi, (void)out, (void)mask;
        return 0;
    }
    virtual bool CanScatter(const float wo[3], const ShadingPoint& point, const float wi[3], uint32_t mask) const
    {
        (void)wo, (void)point, (void)wi, (void)mask;
        return false;
    }
    virtual bool GetComponentColor(const float wo[3], const ShadingPoint& point, RayState& state, Spectrum& out,
                                   uint32_t mask) const
    {
        (void)wo, (void)point, (void)state, (void)out, (void)mask;
        return false;
    }
    // Draws wi with the state's sampler; writes the sampled component, the
    // densities and the selection probability into the state and the weight
    // into out. False when there is no sample.
    virtual bool Sample(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                        Spectrum& weight) const
    {
        (void)wo, (void)point, (void)wi, (void)weight;
        state.lobeProbability = 0.0f;
        return false;
    }
    // Evaluate with the density of wi (and, when the state asks, the
    // selection probability and reverse density); false when either is 0.
    virtual bool EvaluateWithPdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                                 Spectrum& out) const;
    // One sample of a stratified set: the state's sample index in, the next
    // one (-1 when done) out. The base draws an ordinary sample.
    virtual bool SampleComponent(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                                 Spectrum& weight) const
    {
        state.sampleIndex = -1;
        state.usedSampleCount = 1;
        return Sample(wo, point, state, wi, weight);
    }
    // With includeDiscrete the probability of the pass-through or mirror
    // event of the state's last sample is added.
    virtual float Pdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                      uint8_t includeDiscrete) const
    {
        (void)wo, (void)point, (void)state, (void)wi, (void)includeDiscrete;
        return 0.0f;
    }
    // The probability that Sample picks this BSDF's own lobes.
    virtual float GetSelectionProbability(const float wo[3], const ShadingPoint& point, RayState& state) const
    {
        (void)wo, (void)point, (void)state;
        return 0.0f;
    }
    // Directional albedo of a coating seen from wo.
    virtual float GetAlbedo(const float wo[3], const ShadingPoint& point, RayState& state) const
    {
        (void)wo, (void)point, (void)state;
        return 0.0f;
    }
    // Multiplies the spectrum by the coating's transmittance for (wo, wi),
    // blended with 1 by the weight.
    virtual bool ApplyCoatingAbsorption(const float wo[3], const ShadingPoint& point, RayState& state,
                                        const float wi[3], Spectrum& inOut, float weight) const
    {
        (void)wo, (void)point, (void)state, (void)wi, (void)inOut, (void)weight;
        return false;
    }
    virtual float SpareFactor() const { return 0.0f; }
    // The effective roughness at the hit; the largest the material can show.
    virtual float GetRoughness(const float wo[3], const ShadingPoint& point, RayState& state) const
    {
        (void)wo, (void)point, (void)state;
        return 1.0f;
    }
    virtual float GetMaxRoughness(uint32_t request) const
    {
        (void)request;
        return 1.0f;
    }
    // Component groups: the base is one group, 0, of the components in mask
    // AND componentFlags (mask narrowed to them); -1 when none or after it.
    virtual int32_t NextComponentGroup(uint32_t& mask, int32_t previous) const;
    // Appends one (component bits, tag) entry per lobe to the state's list.
    virtual void CollectComponents(RayState& state, uint32_t mask, uint32_t tag) const
    {
        (void)state, (void)mask, (void)tag;
    }
    virtual bool SampleGroup(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                             Spectrum& weight, int32_t group) const
    {
        (void)group;
        return Sample(wo, point, state, wi, weight);
    }

    // Description.
    // 0 base, 5 Matte, 16 Basic, 19 Glossy, 20 coat, 26 Alpha, 27 Meta, ...
    virtual uint32_t GetType() const { return 0; }
    // The component flags from the material's parameters and textures.
    // Request 0x4000 lets a smooth glossy lobe report as specular, 0x8000
    // keeps the glossy bit then.
    virtual uint32_t GetFlags(uint32_t request) const
    {
        (void)request;
        return 0;
    }
    virtual uint32_t GetHitRecordSize() const { return 0; }
    // The texture named by a code (a component bit; 2048 the alpha map),
    // with a reference added; empty when none.
    virtual void GetTexture(Ref<TextureEvaluator>& out, uint32_t code) const;
    virtual void ReleaseTexture(uint32_t code) { (void)code; }
    virtual bool SetTexture(uint32_t code, const Ref<TextureEvaluator>& texture)
    {
        (void)code, (void)texture;
        return false;
    }
    // The colour textures are all constant.
    virtual bool HasConstantColor() const { return true; }
    // The material defines what happens inside the object.
    virtual bool NeedsInteriorMedium() const { return false; }

    // Per-hit preparation.
    virtual void PrepareHit(const float wo[3], const ShadingPoint& point, RayState& state) const
    {
        (void)wo, (void)point, (void)state;
    }
    virtual void UpdateRoughness(const float wo[3], const ShadingPoint& point, RayState& state) const
    {
        (void)wo, (void)point, (void)state;
    }
    virtual void LayoutHitRecord(RayState& state) const { (void)state; }

    // Values.
    // The scalar refractive index and, when the material makes one, its
    // spectral curve; false (outputs untouched) when it has none.
    virtual bool GetIOR(float& value, Ref<SpectralFunction>& curve) const
    {
        (void)value, (void)curve;
        return false;
    }
    virtual bool GetExtinction(float& value, Ref<SpectralFunction>& curve) const
    {
        (void)value, (void)curve;
        return false;
    }
    virtual bool SetLayerValue(float value, Ref<RefCounted>& out, uint32_t argument)
    {
        (void)value, (void)out, (void)argument;
        return false;
    }
    virtual bool SetLayerValue2(float value, uint32_t argument)
    {
        (void)value, (void)argument;
        return false;
    }
    // GetIOR into a value preset to 1.
    virtual float GetIndexOfRefraction() const;
    virtual bool SetValue(float value, uint32_t argument);
    virtual bool SetValue2(float value)
    {
        (void)value;
        return false;
    }
    virtual void SpareHook() {}

    // Render preparation.
    // componentFlags = GetFlags(request) | 0x40000.
    virtual uint32_t UpdateFlags(uint32_t request);
    // hitRecordSize = GetHitRecordSize() (low 16 bits).
    virtual uint16_t UpdateHitRecordSize();
    virtual void UpdateIOR() { indexOfRefraction = 1.0f; }
    virtual void AppendLobes(const float wo[3], const ShadingPoint& point, RayState& state,
                             Array<BsdfLobe>& lobes) const
    {
        (void)wo, (void)point, (void)state, (void)lobes;
    }

    uint32_t componentFlags = 0;
    uint16_t hitRecordSize = 0;
    float indexOfRefraction = 1.0f;
    // Flags and weight that composite BSDFs keep for a layer.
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
