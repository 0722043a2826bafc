#pragma once
// A function of wavelength. The base answers an empty range and no samples;
// sampled kinds report their evenly spaced samples, the first at
// MinWavelength and the last at MaxWavelength. Each kind reports its
// representation code (below 7) for the conversions between kinds.

#include <cstdint>

#include "core/foundation/SpectralTable5nm.h"

namespace mireo {

class SpectralCurve;

class SpectralFunction {
public:
    constexpr SpectralFunction() = default;
    constexpr SpectralFunction(const SpectralFunction&) = default;
    SpectralFunction& operator=(const SpectralFunction&) = default;
    virtual ~SpectralFunction() = default;

    virtual uint32_t GetRepresentation() const { return 0; }
    virtual float ValueAt(float /*wavelength*/) const { return 0.0f; }
    virtual float MinWavelength() const { return 0.0f; }
    virtual float MaxWavelength() const { return 0.0f; }
    virtual const float* Samples() const { return nullptr; }
    virtual uint32_t SampleCount() const { return 0; }

    // 683 x the integral of the function times y-bar over 380-780 nm, the
    // function taken as the linear interpolant of its samples.
    static float LuminousIntegral(const SpectralFunction& function);
    // Trapezoid integral of a curve's samples over its own range.
    static float Integral(const SpectralCurve& curve);

    // The linear interpolant of n samples spread over [minimum, maximum]: the
    // first sample at or below the minimum (and for n = 1), the last at or
    // above the maximum, 0 without samples.
    static float Interpolate(const float* samples, uint32_t n, float minimum, float maximum, float wavelength);
    // Sum over the 80 steps of the 5 nm grid (per unit step) of the exact
    // integral of the product of the function's interpolant with a curve of
    // 81 grid values (read at curve[k * stride]). 0 without samples.
    static float GridProductIntegral(const SpectralFunction& function, const float* curve, int stride);
};

inline float SpectralFunction::Interpolate(const float* s, uint32_t n, float a, float b, float wavelength)
{
    if (n == 0 || s == nullptr) return 0.0f;
    if (n < 2 || wavelength <= a) return s[0];
    if (wavelength >= b) return s[n - 1];
    const float c = (b - a) / float(n - 1);
    const float t = (wavelength - a) / c;
    uint32_t k = 0;
    if (t >= 1.0f) k = t < float(n - 2) ? uint32_t(t) : n - 2;  // NaN and reversed ranges stay at 0
    return s[k] + (wavelength - a - float(k) * c) * (s[k + 1] - s[k]) / c;
}

inline float SpectralFunction::GridProductIntegral(const SpectralFunction& function, const float* curve, int stride)
{
    const uint32_t n = function.SampleCount();
    const float* s = function.Samples();
    if (n == 0 || s == nullptr) return 0.0f;
    const float a = function.MinWavelength();
    const float b = function.MaxWavelength();
    float sum = 0.0f;
    float d = Interpolate(s, n, a, b, kSpectralTableFirstNm);
    for (int i = 1; i < kSpectralTableRows; ++i) {
        const float e = Interpolate(s, n, a, b, kSpectralTableFirstNm + kSpectralTableStepNm * float(i));
        sum += LinearProductStep(d, e, curve[(i - 1) * stride], curve[i * stride]);
        d = e;
    }
    return sum;
}

inline float SpectralFunction::LuminousIntegral(const SpectralFunction& function)
{
    return GridProductIntegral(function, CieY5nm, 1) * kLuminousStepFactor;
}

}  // namespace mireo
