#include "shading/BlackBodyEvaluator.h"

#include <cmath>
#include <new>

namespace mireo {

namespace {

constexpr double kC1 = 3.7417711801943633e-16;   // 2 pi h c^2, W m^2
constexpr double kC2 = 0.014387751929461956;     // h c / k, m K
constexpr double kWien = 0.002897768631632467;   // m K

}  // namespace

RefCounted* BlackBodyEvaluator::Duplicate() const { return new (std::nothrow) BlackBodyEvaluator(*this); }

double BlackBodyEvaluator::Planck(double nanometres, float kelvin, float factor)
{
    // A body at or below 0 K (or a NaN temperature) radiates nothing.
    if (!(kelvin > 0.0f)) return 0.0;
    const double l = nanometres * 1e-9;
    return double(factor) * kC1 / ((std::exp(kC2 / (l * double(kelvin))) - 1.0) * std::pow(l, 5.0));
}

float BlackBodyEvaluator::NormalizingFactor(float kelvin)
{
    if (!(kelvin > 0.0f)) return 0.0f;
    const float peak = float(kWien * 1e9 / double(kelvin));
    const float clamped = peak < 380.0f ? 380.0f : (peak < 780.0f ? peak : 780.0f);
    const float value = float(Planck(double(clamped), kelvin, 1.0f));
    return value > 0.0f ? 1.0f / value : 0.0f;
}

void BlackBodyEvaluator::FillBands(Spectrum& out) const
{
    for (int i = 0; i < Spectrum::kBands; ++i) {
        out.values[i] = float(Planck(double(out.basis->wavelength[i]), temperature, radiance));
    }
}

float BlackBodyEvaluator::UniformScalar() const
{
    Spectrum bands;
    FillBands(bands);
    float sum = 0.0f;
    for (float v : bands.values) sum += v;
    return sum * 0.125f;
}

void BlackBodyEvaluator::Curve(SpectralCurve& out, float kelvin, float factor)
{
    constexpr uint32_t kSamples = 81;
    float samples[kSamples];
    for (uint32_t i = 0; i < kSamples; ++i) samples[i] = float(Planck(380.0 + 5.0 * i, kelvin, factor));
    out.SetRange(380.0f, 780.0f);
    out.SetSamples(samples, kSamples);
    out.UpdateLuminance();
}

}  // namespace mireo
