#pragma once
// Render-time form of the Black Body Texture: factor x Planck's law at the
// temperature, band by band at the wavelengths of the output's record;
// coordinates and hits do not matter. Scalars are the mean of the bands.

#include <cstdint>

#include "core/object/SpectralCurve.h"
#include "shading/UniformColorEvaluator.h"

namespace mireo {

class BlackBodyEvaluator : public UniformColorEvaluator {
public:
    static constexpr uint32_t kEvaluatorType = 2;

    BlackBodyEvaluator() = default;
    BlackBodyEvaluator(float kelvin, float factor) : temperature(kelvin), radiance(factor) {}
    BlackBodyEvaluator(const BlackBodyEvaluator& other) : UniformColorEvaluator(), temperature(other.temperature),
                                                          radiance(other.radiance) {}

    RefCounted* Duplicate() const override;
    void FillBands(Spectrum& out) const override;
    // The mean of the bands.
    float UniformScalar() const override;

    uint32_t GetEvaluatorType() const override { return kEvaluatorType; }
    bool IsZero() const override { return false; }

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
};

}  // namespace mireo
