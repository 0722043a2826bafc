#include "shading/BlackBodyEvaluator.h"

#include <cmath>

namespace mireo {

void BlackBodyEvaluator::Curve(SpectralCurve& out, float kelvin, float factor)
{
    constexpr uint32_t kSamples = 81;
    constexpr double c1 = 3.7417711801943633e-16;
    constexpr double c2 = 0.014387751929461956;
    float samples[kSamples];
    for (uint32_t i = 0; i < kSamples; ++i) {
        const double l = (380.0 + 5.0 * i) * 1e-9;
        samples[i] = float(double(factor) * c1 / ((std::exp(c2 / (double(kelvin) * l)) - 1.0) * std::pow(l, 5.0)));
    }
    out.SetRange(380.0f, 780.0f);
    out.SetSamples(samples, kSamples);
    out.UpdateLuminance();
}

}  // namespace mireo
