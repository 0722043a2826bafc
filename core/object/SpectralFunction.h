#pragma once
// A colour value as a function of wavelength, in one of seven
// representations (0 none, 2 RGB, 3 CIE XYZ, 6 sampled curve; 1, 4 and 5
// are known only to the conversion table). Every operation has a default
// here, so the bare base is a valid colourless value that ignores changes.
// The order of the virtual operations is fixed: colour classes of plug-ins
// implement it.

#include <cstdint>

#include "core/foundation/SpectralTable5nm.h"
#include "core/object/RefCounted.h"

namespace mireo {

class SpectralCurve;

class SpectralFunction : public RefCounted {
public:
    // Representation codes; kNoRepresentation is never answered by a
    // function (texture evaluators use it for "no single representation").
    static constexpr uint32_t kNone = 0;
    static constexpr uint32_t kRgb = 2;
    static constexpr uint32_t kXyz = 3;
    static constexpr uint32_t kSampled = 6;
    static constexpr uint32_t kNoRepresentation = 7;

    constexpr SpectralFunction() noexcept = default;
    constexpr SpectralFunction(const SpectralFunction&) noexcept = default;
    SpectralFunction& operator=(const SpectralFunction&) noexcept = default;
    ~SpectralFunction() override = default;

    virtual float ValueAt(float wavelength) const
    {
        (void)wavelength;
        return 0.0f;
    }
    virtual void Fill(float value) { (void)value; }
    virtual uint32_t Representation() const { return kNone; }
    virtual float MinWavelength() const { return 0.0f; }
    virtual float MaxWavelength() const { return 0.0f; }
    virtual bool IsZero() const { return true; }
    virtual bool IsOne() const { return false; }
    virtual bool IsPositive() const { return false; }
    // CIE Y.
    virtual float Luminance() const { return 0.0f; }
    virtual float Sum() const { return 0.0f; }
    virtual float Mean() const { return 0.0f; }
    virtual float Maximum() const { return 0.0f; }
    virtual void SetLuminance(float value) { (void)value; }
    virtual bool IsTristimulus() const { return false; }
    virtual bool HasMatchingCurves() const { return false; }
    virtual bool IsSampled() const { return false; }
    virtual uint32_t MatchingCurveLength() const { return 0; }
    virtual uint32_t SpareQuery() const { return 0; }
    virtual const float* MatchingCurve(uint32_t component) const
    {
        (void)component;
        return nullptr;
    }
    virtual const float* Samples() const { return nullptr; }
    virtual uint32_t SampleCount() const { return 0; }
    virtual float SampleWavelength(uint32_t index) const
    {
        (void)index;
        return 0.0f;
    }
    virtual float SampleValue(uint32_t index) const
    {
        (void)index;
        return 0.0f;
    }
    virtual void SetSampleValue(uint32_t index, float value) { (void)index, (void)value; }

    // Arithmetic; other may have any representation.
    virtual void SetCombination3(const SpectralFunction& a, float sa, const SpectralFunction& b, float sb,
                                 const SpectralFunction& c, float sc)
    {
        SetScaled(a, sa);
        AddScaled(b, sb);
        AddScaled(c, sc);
    }
    virtual void SetCombination2(const SpectralFunction& a, float sa, const SpectralFunction& b, float sb)
    {
        SetScaled(a, sa);
        AddScaled(b, sb);
    }
    virtual void SetScaled(const SpectralFunction& other, float s)
    {
        Assign(other);
        Scale(s);
    }
    virtual void Assign(const SpectralFunction& other) { (void)other; }
    virtual void AddScalar(float x) { (void)x; }
    virtual void Add(const SpectralFunction& other) { (void)other; }
    virtual void SubtractScalar(float x) { (void)x; }
    virtual void Subtract(const SpectralFunction& other) { (void)other; }
    virtual void Scale(float s) { (void)s; }
    virtual void Multiply(const SpectralFunction& other) { (void)other; }
    virtual void DivideScalar(float s) { (void)s; }
    virtual void Divide(const SpectralFunction& other) { (void)other; }
    virtual void AddScaled(const SpectralFunction& other, float s) { (void)other, (void)s; }
    virtual void SubtractScaled(const SpectralFunction& other, float s) { (void)other, (void)s; }
    virtual void MultiplyScaled(const SpectralFunction& other, float s)
    {
        Multiply(other);
        Scale(s);
    }
    virtual void DivideScaled(const SpectralFunction& other, float s)
    {
        Divide(other);
        DivideScalar(s);
    }

    // 683 x the integral of the function times y-bar over 380-780 nm, the
    // function taken as the linear interpolant of its samples.
    static float LuminousIntegral(const SpectralFunction& function);
    // Trapezoid integral of a curve's samples over its own range.
    static float Integral(const SpectralCurve& curve);
    // The function's mean weighted by a colour-matching column of the 5 nm
    // table (kColumnX, kColumnY or kColumnZ), normalised by the column's
    // integral: its colour component as the conversion to XYZ computes it.
    static float ColorMatchingMean(const SpectralFunction& function, int column);

    // The linear interpolant of n samples spread evenly over [minimum,
    // maximum]: the first sample at or below the minimum (and for n = 1),
    // the last at or above the maximum, 0 without samples.
    static float Interpolate(const float* samples, uint32_t n, float minimum, float maximum, float wavelength);
    // Sum over the 80 steps of the 5 nm grid (per unit step) of the exact
    // integral of the product of the function's interpolant with a curve of
    // 81 grid values (read at curve[k * stride]). 0 without samples.
    static float GridProductIntegral(const SpectralFunction& function, const float* curve, int stride);
};

inline float SpectralFunction::Interpolate(const float* s, uint32_t n, float a, float b, float wavelength)
{
    if (n == 0 || s == nullptr) return 0.0f;
    if (n == 1 || wavelength <= a) return s[0];
    if (wavelength >= b) return s[n - 1];
    const float step = (b - a) / float(n - 1);
    const float t = (wavelength - a) / step;
    uint32_t i = 0;
    if (t >= 1.0f) i = t < float(n - 1) ? uint32_t(t) : n - 1;  // NaN and reversed ranges stay at 0
    if (i + 1 == n) --i;
    return s[i] + (s[i + 1] - s[i]) * (t - float(i));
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

inline float SpectralFunction::ColorMatchingMean(const SpectralFunction& function, int column)
{
    float area = 0.0f;
    for (int i = 1; i < kSpectralTableRows; ++i) {
        area += (SpectralTable5nm[i - 1][column] + SpectralTable5nm[i][column]) * 0.5f;
    }
    return GridProductIntegral(function, &SpectralTable5nm[0][column], kSpectralTableColumns) / area;
}

}  // namespace mireo
