#pragma once
// Render-time form of the Black Body Texture: factor x Planck's law at the
// temperature, band by band at the wavelengths of the output's record;
// coordinates and hits do not matter. Scalars are the mean of the bands.

#include <cstdint>

#include "core/object/SpectralCurve.h"
#include "core/object/TextureEvaluator.h"

namespace mireo {

class BlackBodyEvaluator : public TextureEvaluator {
public:
    static constexpr uint32_t kEvaluatorType = 2;

    BlackBodyEvaluator() = default;
    BlackBodyEvaluator(float kelvin, float factor) : temperature(kelvin), radiance(factor) {}
    BlackBodyEvaluator(const BlackBodyEvaluator& other) : TextureEvaluator(), temperature(other.temperature),
                                                          radiance(other.radiance) {}

    RefCounted* Duplicate() const override;

    void EvaluateColorAt(float u, float v, float w, Spectrum& out, uint32_t code,
                         const TextureProjectionArray* projections) const override;
    void EvaluateColorAtUV(const float uv[2], const float point[3], Spectrum& out, uint32_t code,
                           const TextureProjectionArray* projections) const override;
    void EvaluateColor(const float direction[3], const ShadingPoint& point, Spectrum& out,
                       uint32_t code) const override;
    void GetAverageColor(Spectrum& out) const override { Fill(out); }
    void GetBrightestColor(Spectrum& out) const override { Fill(out); }
    float EvaluateScalarAtUV(const float uv[2], const float point[3], uint32_t code,
                             const TextureProjectionArray* projections) const override;
    float EvaluateScalarAt(float u, float v, float w, uint32_t code,
                           const TextureProjectionArray* projections) const override;
    float EvaluateScalar(const float direction[3], const ShadingPoint& point, uint32_t code) const override;
    float GetAverageScalar() const override { return Mean(); }

    uint32_t GetEvaluatorType() const override { return kEvaluatorType; }
    bool IsZero() const override { return false; }
    bool IsConstant() const override { return true; }

    // The factor that makes the largest value over 380-780 nm 1 at the
    // temperature; 0 for a temperature that is not above 0 (black).
    static float NormalizingFactor(float kelvin);
    // factor x Planck's law at a wavelength in nm, 0 when kelvin is not above 0.
    static double Planck(double nanometres, float kelvin, float factor);
    // 81 samples over 380-780 nm of factor x Planck's law at the
    // temperature, with their luminance.
    static void Curve(SpectralCurve& out, float kelvin, float factor);

    float temperature = 5800.0f;
    float radiance = 1.0f;

private:
    void Fill(Spectrum& out) const;
    float Mean() const;
};

}  // namespace mireo
