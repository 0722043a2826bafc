#pragma once
// The BSDF of the "Basic Material": a diffuse base (Oren-Nayar reflection
// of slope deviation sigma x 90 degrees, diffuse transmission, an absorbing
// interior) under the glossy coat it holds. What the coat reflects, the
// diffuse terms lose: they are scaled by min(1 - F(wo), 1 - F(wi)), F being
// the coat's Fresnel reflectance. The coat's bump or normal map tilts the
// diffuse base as well.
//
// Sampling tries the coat first, with the probability its own sampling
// yields a direction, then the diffuse components; densities and weights
// are those of that whole mixture.

#include <cstdint>

#include "core/foundation/Spectrum.h"
#include "core/object/BSDF.h"
#include "core/object/Ref.h"
#include "core/object/TextureEvaluator.h"
#include "shading/BasicCoatBSDF.h"

namespace mireo {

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
    // Code 2 the diffuse, 4 the translucent colour; the coat's otherwise.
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
    float GetRoughness(const float wo[3], const ShadingPoint& point, RayState& state) const override;
    float GetMaxRoughness(uint32_t request) const override;
    uint32_t GetType() const override { return kType; }
    uint32_t GetFlags(uint32_t request) const override;
    uint32_t GetHitRecordSize() const override { return coat.GetHitRecordSize(); }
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
    // The coat caches its own flags; this BSDF adds the diffuse components.
    uint32_t UpdateFlags(uint32_t request) override;
    uint16_t UpdateHitRecordSize() override;
    void UpdateIOR() override;

    // Drops the diffuse-side evaluators and the absorption colour.
    void ReleaseEvaluators();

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
    struct Mixture;

    bool CoatSelected(uint32_t mask) const;
    bool CoatReflects() const;
    void IntoBumpFrame(const float v[3], const ShadingPoint& point, float out[3], bool inverse) const;
    float FresnelLoss(const float wo[3], const float wi[3], const ShadingPoint& point, RayState& state) const;
    void Colour(const Ref<TextureEvaluator>& evaluator, const float direction[3], const ShadingPoint& point,
                uint32_t code, Spectrum& out) const;
    float EnergyScale(const float direction[3], const ShadingPoint& point, const WavelengthSample* bands) const;
    // The diffuse value (as Evaluate) of the selected component; 0 when none.
    uint32_t EvaluateDiffuse(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                             Spectrum& out, uint32_t mask) const;
    void Select(const float wo[3], const ShadingPoint& point, RayState& state, Mixture& out) const;
    float MixturePdf(const Mixture& mixture, const float wo[3], const ShadingPoint& point, RayState& state,
                     const float wi[3]) const;
};

}  // namespace mireo
