#pragma once
// The rough dielectric (optionally absorbing conductor) BSDF of the Glossy
// Material: one glossy reflection and one glossy transmission lobe on an
// anisotropic Phong microfacet distribution, weighted by an exact Fresnel
// term, tinted by colour textures, with bump or normal mapping, a constant,
// Abbe-number or measured (spectral) index of refraction, a custom grazing
// curve and micro-roughness. Per-hit values live in a GlossyHitState that
// PrepareHit fills in the ray state.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/Spectrum.h"
#include "core/object/Ref.h"
#include "core/object/SpectralCurve.h"
#include "core/object/TextureEvaluator.h"
#include "shading/BsdfWithReference.h"
#include "shading/GlossyLobeTerms.h"

namespace mireo {

// One lobe at a hit: effective roughness r, exponents, mean roughness and
// the normalisations sqrt((nu + 2)(nv + 2)), sqrt((nu + 1)(nv + 1)).
struct GlossyLobeRecord {
    float roughness;
    float exponentU;
    float exponentV;
    float meanRoughness;
    float normEval;
    float normPdf;
    float normRatio;
};

struct GlossyHitState {
    Spectrum reflectance;
    Spectrum reflectance90;
    Spectrum transmittance;
    float perturbedNormal[3];
    float innerWeight0;
    float reflectanceMax;
    float innerWeight90;
    float reflectance90Max;
    float transmittanceMax;
    float anisotropy;
    float rotation;
    float eta;
    float kappa;
    float blend;
    uint8_t smooth;
    GlossyLobeRecord reflection;
    GlossyLobeRecord transmission;
};

class GlossyBSDF : public BsdfWithReference {
public:
    static constexpr uint32_t kType = 19;
    // Sources of the index of refraction.
    static constexpr uint8_t kConstantIor = 0;
    static constexpr uint8_t kAbbeIor = 1;
    static constexpr uint8_t kSpectralIor = 2;

    GlossyBSDF() = default;
    GlossyBSDF(const GlossyBSDF& other) = default;
    ~GlossyBSDF() override;

    uint32_t Evaluate(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3], Spectrum& out,
                      uint32_t mask) const override;
    bool CanScatter(const float wo[3], const ShadingPoint& point, const float wi[3], uint32_t mask) const override;
    bool GetComponentColor(const float wo[3], const ShadingPoint& point, RayState& state, Spectrum& out,
                           uint32_t component) const override;
    bool Sample(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                Spectrum& weight) const override;
    bool EvaluateWithPdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                         Spectrum& out) const override;
    // Stratified series: glossyReflectionSamples reflection samples, then
    // glossyTransmissionSamples transmission samples; sampleIndex walks
    // them and ends at -1; usedSampleCount tells the count of the sample's
    // component.
    bool SampleComponent(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                         Spectrum& weight) const override;
    float Pdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
              uint8_t includeDiscrete) const override;
    // The probability that a path goes on at the surface.
    float GetSelectionProbability(const float wo[3], const ShadingPoint& point, RayState& state) const override;
    float GetRoughness(const float wo[3], const ShadingPoint& point, RayState& state) const override;
    float GetMaxRoughness(uint32_t request) const override;
    void CollectComponents(RayState& state, uint32_t mask, uint32_t tag) const override;
    uint32_t GetType() const override { return kType; }
    uint32_t GetFlags(uint32_t request) const override;
    uint32_t GetHitRecordSize() const override;
    void GetTexture(Ref<TextureEvaluator>& out, uint32_t code) const override;
    bool HasConstantColor() const override;
    bool NeedsInteriorMedium() const override { return true; }
    void PrepareHit(const float wo[3], const ShadingPoint& point, RayState& state) const override;
    void UpdateRoughness(const float wo[3], const ShadingPoint& point, RayState& state) const override;
    bool GetIOR(float& value, Ref<SpectralFunction>& curve) const override;
    bool GetExtinction(float& value, Ref<SpectralFunction>& curve) const override;
    float GetIndexOfRefraction() const override { return ior; }
    uint32_t UpdateFlags(uint32_t request) override;
    void UpdateIOR() override { indexOfRefraction = ior; }
    void AppendLobes(const float wo[3], const ShadingPoint& point, RayState& state,
                     Array<BsdfLobe>& lobes) const override;

    // Recomputes eta and kappa of a prepared record for the state's wavelength.
    void UpdateHitWavelength(RayState& state) const;
    // The record of the current hit: the state's hitRecord, else its
    // scratch buffer (grown to the record size; not prepared).
    GlossyHitState& Record(RayState& state) const;
    // The material index n at a wavelength (nm) under the IOR source.
    float IndexAt(float wavelength) const;
    float ExtinctionAt(float wavelength) const;
    // Reflectance F and transmitted fractions (1 - F, and with the spectral
    // conductor's absorption) at cosine c for the material index etaM and
    // extinction k, on the outer side or from inside.
    void FresnelTerms(const RayState& state, float etaM, float k, float c, bool outer, float& f, float& transmitted,
                      float& absorbedTransmitted) const;
    // scale times the Fresnel reflectance at c per band of out.
    void SpectralFresnel(Spectrum& out, float c, bool outer, float mediumIndex, float scale) const;
    // Drops every evaluator reference (before the textures that own them go).
    void ReleaseEvaluators();

    Ref<TextureEvaluator> reflectance0Map;
    Ref<TextureEvaluator> reflectance90Map;
    Ref<TextureEvaluator> transmittanceMap;
    Ref<TextureEvaluator> roughnessMap;
    Ref<TextureEvaluator> roughnessTrMap;
    Ref<TextureEvaluator> anisotropyMap;
    Ref<TextureEvaluator> rotationMap;
    Ref<TextureEvaluator> absorptionColorMap;
    float roughness = 0.1f;
    float roughnessTr = 0.1f;
    float anisotropy = 0.0f;
    float rotation = 0.0f;
    float abbeNumber = 50.0f;
    float ior = 1.5f;
    float extinction = 0.0f;
    float absorptionDensity = 0.0f;
    float microHeight = 0.25f;
    float microWidth = 10.0f;
    Ref<SpectralCurve> iorCurve;
    Ref<SpectralCurve> extinctionCurve;
    uint8_t iorSource = kConstantIor;
    uint8_t traceReflections = 1;
    uint8_t traceRefractions = 1;
    uint8_t separateTrRoughness = 0;
    uint8_t customCurve = 0;
    uint8_t microRoughness = 0;
    Array<uint16_t> reflectanceCurve;

private:
    const TextureEvaluator& Map(const Ref<TextureEvaluator>& map) const
    {
        return map ? *map : SharedNullEvaluator();
    }
    bool IsZeroMap(const Ref<TextureEvaluator>& map) const { return Map(map).IsZero(); }
    GlossyHitState& PreparedRecord(const float wo[3], const ShadingPoint& point, RayState& state) const;
    float EffectiveRoughness(float r0, const float wb[3], const RayState& state) const;
    void RoughnessPart(const float wb[3], const ShadingPoint& point, RayState& state, GlossyHitState& record) const;
    void TiltPair(const GlossyHitState& record, const float wo[3], const float wi[3], float wb[3],
                  float wib[3]) const;
    float BumpFactor(const RayState& state, const float wo[3], const float wb[3], const float wi[3],
                     const float wib[3]) const;
    // The reflected value of the lobe: F f colour (outer side, constant or
    // Abbe source), F f, or per band from the spectral Fresnel.
    void ReflectionSpectrum(const RayState& state, const GlossyHitState& record, Spectrum& out, float f, float c,
                            float scale, bool outer) const;
    bool SampleSpecular(const float wo[3], const ShadingPoint& point, RayState& state, GlossyHitState& record,
                        float wi[3], Spectrum& weight) const;
    void TransmissionOutput(const RayState& state, const Spectrum& colour, float value, Spectrum& out,
                            uint32_t& component, uint32_t base) const;
    // What the density operations share for a pair: side, configuration,
    // half vectors, Fresnel terms, budgeted lobe weights and the lobe record.
    struct PairTerms;
    // False when the pair has no requested lobe or no weight (scatter then
    // holds the budgeted sum, 0 when nothing scatters).
    bool ComputePairTerms(const GlossyHitState& record, const ShadingPoint& point, const RayState& state,
                          const float wo[3], const float wi[3], const float wb[3], const float wib[3],
                          PairTerms& terms) const;
};

}  // namespace mireo
