#pragma once
// The coating BSDF: one glossy reflection lobe with an anisotropic
// Phong-type distribution, a colour blended from normal to grazing
// incidence, a Fresnel factor from an index and extinction (or measured n
// and k curves), optional normal or bump mapping, micro-roughness, the
// tracer's roughness floor and an optional absorbing layer. The Glossy
// Coating Material renders with it alone; the Basic Material embeds one
// under its diffuse base. Per-hit values live in a CoatHitRecord that
// PrepareHit fills in the ray state.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/Spectrum.h"
#include "core/object/Ref.h"
#include "shading/BsdfWithReference.h"
#include "core/object/SpectralCurve.h"
#include "core/object/TextureEvaluator.h"

namespace mireo {

class Variant;

// The coat's per-hit record (at a 32-byte boundary within the bytes
// GetHitRecordSize reports).
struct CoatHitRecord {
    Spectrum reflectance0;
    Spectrum reflectance90;
    Spectrum absorptionColor;
    float mappedNormal[3];
    float selectWeight0;
    float selectWeight90;
    float anisotropy;
    float rotation;
    float roughness;
    float exponentU;
    float exponentV;
    float meanRoughness;
    float normEval;
    float normPdf;
    float normRatio;
    float selectProbability;
    float thickness;
    uint8_t smooth;
};

class BasicCoatBSDF : public BsdfWithReference {
public:
    static constexpr uint32_t kType = 20;
    static constexpr float kMinExponentRoughness = 0.002f;

    BasicCoatBSDF();
    ~BasicCoatBSDF() override;

    uint32_t Evaluate(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3], Spectrum& out,
                      uint32_t mask) const override;
    bool CanScatter(const float wo[3], const ShadingPoint& point, const float wi[3], uint32_t mask) const override;
    bool GetComponentColor(const float wo[3], const ShadingPoint& point, RayState& state, Spectrum& out,
                           uint32_t component) const override;
    bool Sample(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                Spectrum& weight) const override;
    bool EvaluateWithPdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                         Spectrum& out) const override;
    bool SampleComponent(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                         Spectrum& weight) const override;
    float Pdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
              uint8_t includeDiscrete) const override;
    float GetSelectionProbability(const float wo[3], const ShadingPoint& point, RayState& state) const override;
    float GetAlbedo(const float wo[3], const ShadingPoint& point, RayState& state) const override;
    bool ApplyCoatingAbsorption(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                                Spectrum& inOut, float weight) const override;
    float GetRoughness(const float wo[3], const ShadingPoint& point, RayState& state) const override;
    float GetMaxRoughness(uint32_t request) const override;
    void CollectComponents(RayState& state, uint32_t mask, uint32_t tag) const override;
    uint32_t GetType() const override { return kType; }
    uint32_t GetFlags(uint32_t request) const override;
    uint32_t GetHitRecordSize() const override;
    void GetTexture(Ref<TextureEvaluator>& out, uint32_t code) const override;
    bool HasConstantColor() const override;
    void PrepareHit(const float wo[3], const ShadingPoint& point, RayState& state) const override;
    void UpdateRoughness(const float wo[3], const ShadingPoint& point, RayState& state) const override;
    bool GetIOR(float& value, Ref<SpectralFunction>& curve) const override;
    bool GetExtinction(float& value, Ref<SpectralFunction>& curve) const override;
    float GetIndexOfRefraction() const override { return ior; }
    uint32_t UpdateFlags(uint32_t request) override;
    void UpdateIOR() override { indexOfRefraction = ior; }
    void AppendLobes(const float wo[3], const ShadingPoint& point, RayState& state,
                     Array<BsdfLobe>& lobes) const override;

    // The scalar Fresnel factor at cosine c against the outer index (the
    // approximations for a relative index above 1, else the exact forms).
    float ScalarFresnel(float c, float outerIor) const;
    // The energy the lobe reflects from direction cosine c at roughness r
    // with white colours and a Fresnel factor of 1 (a), and its part weighted
    // by (1 - cos to the half vector)^5 (b).
    static void AlbedoTerms(float roughness, float c, float& a, float& b);

    // The record of the current hit: the ray state's hitRecord, else its
    // scratch buffer (grown to the record size, never shrunk; not prepared).
    CoatHitRecord& Record(RayState& state) const;
    // A colour read from a texture, through the materials' colour retrieval.
    static void ConvertColor(Spectrum& colour);

    // Material parameters that set the coat (the names of the Basic and
    // Glossy Coating materials); false for any other name or a value of the
    // wrong kind. "Thickness" and "Coating Absorption" only with absorbing.
    bool SetParameter(const String& name, const Variant& value, bool absorbing);
    bool GetParameter(const String& name, Variant& value, bool absorbing) const;
    // Fills a curve over 380-780 nm with one value.
    static void FillCurve(SpectralCurve& curve, float value);
    // Replaces both curves by measured ones (ior and extinction from their
    // luminance) and selects them.
    void SetMeasuredCurves(const SpectralCurve& n, const SpectralCurve& k);
    void SetIor(float value);
    // Drops every evaluator reference (before the textures that own them go).
    void ReleaseEvaluators();
    void SetExtinction(float value);

    // normalMap, bumpStrength and normalMapping are the base's.
    Ref<TextureEvaluator> reflectance0Map;
    Ref<TextureEvaluator> reflectance90Map;
    Ref<TextureEvaluator> roughnessMap;
    Ref<TextureEvaluator> anisotropyMap;
    Ref<TextureEvaluator> rotationMap;
    Ref<TextureEvaluator> thicknessMap;
    Ref<TextureEvaluator> absorptionMap;
    float roughness = 0.1f;
    float anisotropy = 0.0f;
    float rotation = 0.0f;
    float ior = 1.5f;
    float extinction = 0.0f;
    float thickness = 100.0f;
    float microHeight = 0.25f;
    float microWidth = 10.0f;
    SpectralCurve iorCurve{380.0f, 780.0f};
    SpectralCurve extinctionCurve{380.0f, 780.0f};
    uint8_t nkMode = 0;
    uint8_t coatingAbsorption = 0;
    uint8_t traceReflections = 1;
    uint8_t customCurve = 0;
    uint8_t microRoughness = 0;
    Array<uint16_t> reflectanceCurve;

private:
    const TextureEvaluator& Map(const Ref<TextureEvaluator>& map) const
    {
        return map ? *map : SharedNullEvaluator();
    }
    bool ReflectsNothing() const { return Map(reflectance0Map).IsZero() && Map(reflectance90Map).IsZero(); }
    void RoughnessPart(const float rotatedWo[3], const ShadingPoint& point, RayState& state,
                       CoatHitRecord& record) const;
    // The prepared record of the hit (prepared now when the state has none).
    CoatHitRecord& PreparedRecord(const float wo[3], const ShadingPoint& point, RayState& state) const;
    // wo and wi in the mapped frame, z kept on each one's side; false when
    // wi changed side and rejectSideChange is set.
    bool MappedPair(const CoatHitRecord& record, const float wo[3], const float wi[3], float woM[3], float wiM[3],
                    bool rejectSideChange) const;
    // Selection weights of the lobe (0, 0 when it may not be sampled).
    void SelectionWeights(const CoatHitRecord& record, const RayState& state, uint32_t component, float& p0,
                          float& p90) const;
    // s, the shading-normal correction of the pair.
    float ShadingCorrection(const RayState& state, const float wo[3], const float woM[3], const float wi[3],
                            const float wiM[3]) const;
    // out = value F colour for cosine c; in measured mode per band.
    void LobeColor(const Spectrum& r0, const Spectrum& r90, float value, float c, float outerIor,
                   Spectrum& out) const;
};

}  // namespace mireo
