#pragma once
// The BSDF of the "Basic Material": a diffuse base (Oren-Nayar reflection
// of slope deviation sigma x 90 degrees, diffuse transmission, an absorbing
// interior) under the glossy coat it holds. The coat reflects the fraction
// F(w) of the light arriving from w; the diffuse terms get the rest, scaled
// by min(1 - F(wo), 1 - F(wi)). The coat's bump or normal map tilts the
// diffuse base as well.
//
// Sampling draws one number xi: below F(wo) the coat samples, and xi / F(wo)
// goes to the front of the sampler's replay queue so that the coat's first
// draw is that number; above it the diffuse lobes are chosen by their
// choice weights. Per-hit values live in a part of the hit record right
// behind the coat's.

#include <cstdint>

#include "core/foundation/Spectrum.h"
#include "core/object/BSDF.h"
#include "core/object/Ref.h"
#include "core/object/TextureEvaluator.h"
#include "shading/BasicCoatBSDF.h"

namespace mireo {

// The diffuse part of the per-hit record (32-byte aligned behind the coat's).
struct BasicHitPart {
    Spectrum diffuseColor;
    Spectrum translucentColor;
    float bumpNormal[3];
    // Largest band (at least 0) to the power 1/2.2.
    float diffuseChoice;
    float translucentChoice;
    // 1, or 1 / the largest band of diffuse + translucent when that exceeds 1.
    float energyScale;
    float sigmaAtHit;
};

class BasicBSDF : public BSDF {
public:
    static constexpr uint32_t kType = 16;
    // Evaluation codes of the diffuse links.
    static constexpr uint32_t kDiffuseCode = 0;
    static constexpr uint32_t kTranslucentCode = 1;
    static constexpr uint32_t kSigmaCode = 5;

    BasicBSDF() = default;

    uint32_t Evaluate(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                      Spectrum& out, uint32_t mask) const override;
    uint32_t EvaluateWithoutState(const float wo[3], const ShadingPoint& point, const float wi[3], Spectrum& out,
                                  uint32_t mask) const override;
    bool CanScatter(const float wo[3], const ShadingPoint& point, const float wi[3], uint32_t mask) const override;
    // Code 2 the diffuse, 4 the translucent colour, 8 the coat's; false for
    // any other code or a combination.
    bool GetComponentColor(const float wo[3], const ShadingPoint& point, RayState& state, Spectrum& out,
                           uint32_t mask) const override;
    bool Sample(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                Spectrum& weight) const override;
    bool EvaluateWithPdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                         Spectrum& out) const override;
    float Pdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
              uint8_t includeDiscrete) const override;
    // The probability that Sample yields a direction.
    float GetSelectionProbability(const float wo[3], const ShadingPoint& point, RayState& state) const override;
    // The coat's Fresnel reflectance.
    float GetAlbedo(const float wo[3], const ShadingPoint& point, RayState& state) const override;
    bool ApplyCoatingAbsorption(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                                Spectrum& inOut, float weight) const override;
    // The coat's roughness and the diffuse lobes' 1 weighted by the energy
    // each reflects from wo.
    float GetRoughness(const float wo[3], const ShadingPoint& point, RayState& state) const override;
    float GetMaxRoughness(uint32_t request) const override;
    void CollectComponents(RayState& state, uint32_t mask, uint32_t tag) const override;
    uint32_t GetType() const override { return kType; }
    uint32_t GetFlags(uint32_t request) const override;
    // The coat's record followed by the diffuse part.
    uint32_t GetHitRecordSize() const override;
    // Code 2 the diffuse, 4 the translucent evaluator, the coat's otherwise.
    void GetTexture(Ref<TextureEvaluator>& out, uint32_t code) const override;
    bool HasConstantColor() const override;
    // An absorbing interior: a non-black absorption colour and a density.
    bool NeedsInteriorMedium() const override;
    void PrepareHit(const float wo[3], const ShadingPoint& point, RayState& state) const override;
    void UpdateRoughness(const float wo[3], const ShadingPoint& point, RayState& state) const override;
    bool GetIOR(float& value, Ref<SpectralFunction>& curve) const override;
    bool GetExtinction(float& value, Ref<SpectralFunction>& curve) const override;
    float GetIndexOfRefraction() const override { return coat.GetIndexOfRefraction(); }
    bool SetLayerValue(float value, Ref<RefCounted>& out, uint32_t argument) override;
    // The coat caches its own flags; this BSDF adds the diffuse components.
    uint32_t UpdateFlags(uint32_t request) override;
    uint16_t UpdateHitRecordSize() override;
    // The coat keeps the index; this BSDF's own effective index is 1.
    void UpdateIOR() override;
    void AppendLobes(const float wo[3], const ShadingPoint& point, RayState& state,
                     Array<BsdfLobe>& lobes) const override;

    // Drops the diffuse-side evaluators and the absorption colour.
    void ReleaseEvaluators();

    // The diffuse part of a hit record that starts at block.
    const BasicHitPart& HitPart(const uint8_t* block) const;

    // The glossy coat (its Basic form has no coating absorption).
    BasicCoatBSDF coat;
    Ref<TextureEvaluator> diffuseEvaluator;
    Ref<TextureEvaluator> translucentEvaluator;
    // Scalar that multiplies sigma.
    Ref<TextureEvaluator> sigmaEvaluator;
    // A constant evaluator of the interior's absorption colour, or empty.
    Ref<TextureEvaluator> absorptionColor;
    // Oren-Nayar slope deviation in units of 90 degrees.
    float sigma = 0.0f;
    float absorptionDensity = 0.0f;

private:
    class Block;

    BasicHitPart& MutablePart(uint8_t* block) const;
    // Fills the whole record at block (coat first).
    void PrepareInto(uint8_t* block, const float wo[3], const ShadingPoint& point, RayState& state) const;
    // wo' and, when wi is given, wi' in the bump frame; false when wi' left
    // wi's side and strict is set.
    bool ToBump(const BasicHitPart& part, const float v[3], float out[3], bool strict) const;
    void FromBump(const BasicHitPart& part, const float v[3], float out[3]) const;
    float Reflectance(const float w[3], const ShadingPoint& point, RayState& state) const;
    float Transmission(const float wo[3], const float wi[3], const ShadingPoint& point, RayState& state) const;
    float NormalCorrection(const RayState& state, float wiZ, float woBumpZ, float woZ, float wiBumpZ) const;
    // The choice weights of the requested diffuse lobes, optionally scaled by
    // the budget rule.
    void ChoiceWeights(const BasicHitPart& part, const RayState& state, uint32_t m, bool budget, float& pR,
                       float& pT) const;
    static void Budget(const RayState& state, float& pR, float& pT);
};

}  // namespace mireo
