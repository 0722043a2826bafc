#pragma once
// The BSDF of the "Matte Material": diffuse reflection, Lambertian at
// roughness 0 and Oren-Nayar above it, diffuse transmission to the other
// side, and a bump or normal map that tilts the shading frame. Colours and
// roughness come from texture evaluators at the hit; an empty evaluator is
// black (and a roughness map of none leaves the roughness as it is).
//
// The component tests read the cached componentFlags, so UpdateFlags must
// follow every change of the evaluators.

#include <cstdint>

#include "core/foundation/Spectrum.h"
#include "core/object/Ref.h"
#include "core/object/TextureEvaluator.h"
#include "shading/BsdfWithReference.h"

namespace mireo {

class MatteBSDF : public BsdfWithReference {
public:
    static constexpr uint32_t kType = 5;
    // Evaluation codes of the links.
    static constexpr uint32_t kReflectanceCode = 0;
    static constexpr uint32_t kTransmittanceCode = 1;

    MatteBSDF() = default;

    uint32_t Evaluate(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                      Spectrum& out, uint32_t mask) const override;
    // Evaluate without a ray state: no adjoint correction, the static bands.
    uint32_t EvaluateWithoutState(const float wo[3], const ShadingPoint& point, const float wi[3], Spectrum& out,
                                  uint32_t mask) const override;
    bool CanScatter(const float wo[3], const ShadingPoint& point, const float wi[3], uint32_t mask) const override;
    bool GetComponentColor(const float wo[3], const ShadingPoint& point, RayState& state, Spectrum& out,
                           uint32_t mask) const override;
    bool Sample(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                Spectrum& weight) const override;
    bool EvaluateWithPdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                         Spectrum& out) const override;
    bool SampleComponent(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                         Spectrum& weight) const override;
    float Pdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
              uint8_t includeDiscrete) const override;
    // The probability that Sample yields a direction.
    float GetSelectionProbability(const float wo[3], const ShadingPoint& point, RayState& state) const override;
    uint32_t GetType() const override { return kType; }
    uint32_t GetFlags(uint32_t request) const override;
    // Code 2 the reflectance, 4 the transmittance evaluator.
    void GetTexture(Ref<TextureEvaluator>& out, uint32_t code) const override;
    // Both colours are constant (the bump and roughness maps do not count).
    bool HasConstantColor() const override;

    // Releases the four evaluators.
    void ReleaseEvaluators();

    // bumpMap, bumpStrength and normalMapping (the base's) give the bump or
    // normal map, read with code 9.
    Ref<TextureEvaluator> reflectanceEvaluator;
    Ref<TextureEvaluator> transmittanceEvaluator;
    // Scalar that multiplies roughness (code 5).
    Ref<TextureEvaluator> roughnessEvaluator;
    // Oren-Nayar roughness: 1 stands for a slope deviation of pi/2.
    float roughness = 0.0f;

    // Cosine-weighted direction on the side of sign (concentric disk
    // mapping of the two sample values); |z| is at least 1e-7.
    static void CosineDirection(float xi1, float xi2, bool upper, float out[3]);
    // The Oren-Nayar factor for a roughness and two directions (1 at 0).
    static float OrenNayar(float rho, const float u[3], const float v[3]);

private:
    // Selection weights at the bump-frame direction.
    struct Selection {
        Spectrum reflectance;
        Spectrum transmittance;
        float reflect = 0.0f;
        float transmit = 0.0f;
        // Before normalisation.
        float raw = 0.0f;
        float total = 0.0f;
    };

    // The bump normal for a direction; false without a bump map.
    bool BumpNormal(const float direction[3], const ShadingPoint& point, float n[3]) const;
    // Into the bump frame (inverse: back out of it), keeping the side.
    void IntoBumpFrame(const float v[3], const ShadingPoint& point, float out[3]) const;
    void OutOfBumpFrame(const float v[3], const ShadingPoint& point, float out[3]) const;
    void Colour(const Ref<TextureEvaluator>& evaluator, const float direction[3], const ShadingPoint& point,
                uint32_t code, Spectrum& out) const;
    float EnergyScale(const float direction[3], const ShadingPoint& point, const WavelengthSample* bands) const;
    float Roughness(const float u[3], const ShadingPoint& point) const;
    float AdjointCorrection(const RayState* state, const float wo[3], const float wi[3], const float woBump[3],
                            const float wiBump[3]) const;
    // Colours at woBump and the weights; normalised unless told not to.
    void Select(const float woBump[3], const ShadingPoint& point, const RayState& state, bool normalise,
                Selection& out) const;
    bool Accepts(uint32_t mask, const float wo[3], const float wi[3]) const;
    uint32_t EvaluateWith(const float wo[3], const ShadingPoint& point, const RayState* state, const float wi[3],
                          Spectrum& out, uint32_t mask) const;
};

}  // namespace mireo
