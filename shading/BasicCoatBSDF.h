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

    bool CanScatter(const float wo[3], const ShadingPoint& point, const float wi[3], uint32_t mask) const override;
    bool GetComponentColor(const float wo[3], const ShadingPoint& point, RayState& state, Spectrum& out,
                           uint32_t component) const override;
    float GetRoughness(const float wo[3], const ShadingPoint& point, RayState& state) const override;
    float GetMaxRoughness(uint32_t request) const override;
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
};

}  // namespace mireo
