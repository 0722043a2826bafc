#pragma once
// The sampled spectral function (representation 6): a wavelength range,
// evenly spaced samples in an own float array (the first at the minimum, the
// last at the maximum) and a cached luminance that every changing operation
// keeps up to date. The grid is set only when a curve is made; arithmetic
// and assignment never change it, and read other functions on it (directly
// when the other curve has the same grid, else through ValueAt).
// A copy takes the range, the samples (borrowed storage stays borrowed,
// owned storage is duplicated) and the luminance.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/SpectralTable5nm.h"
#include "core/foundation/SpectrumBasis.h"
#include "core/object/SpectralFunction.h"

namespace mireo {

class SpectralCurve : public SpectralFunction {
public:
    static constexpr uint32_t kRepresentation = kSampled;

    // No samples over 380 to 780 nm.
    constexpr SpectralCurve() noexcept = default;
    constexpr SpectralCurve(float minimum, float maximum) noexcept
        : minWavelength_(minimum), maxWavelength_(maximum)
    {
    }
    SpectralCurve(const SpectralCurve&) = default;
    SpectralCurve(SpectralCurve&&) noexcept = default;
    SpectralCurve& operator=(const SpectralCurve&) = default;
    SpectralCurve& operator=(SpectralCurve&&) noexcept = default;
    ~SpectralCurve() override = default;  // owned sample storage is freed

    float ValueAt(float wavelength) const override
    {
        return Interpolate(samples_.Items(), samples_.Count(), minWavelength_, maxWavelength_, wavelength);
    }
    void Fill(float value) override;
    uint32_t Representation() const override { return kRepresentation; }
    float MinWavelength() const override { return minWavelength_; }
    float MaxWavelength() const override { return maxWavelength_; }
    bool IsZero() const override { return luminance_ == 0.0f; }
    float Luminance() const override { return luminance_; }
    float Sum() const override;
    float Mean() const override;
    float Maximum() const override;
    void SetLuminance(float value) override { luminance_ = value; }
    bool IsSampled() const override { return true; }
    const float* Samples() const override { return samples_.Items(); }
    uint32_t SampleCount() const override { return samples_.Count(); }
    float SampleWavelength(uint32_t index) const override { return minWavelength_ + Step() * float(index); }
    float SampleValue(uint32_t index) const override { return samples_[index]; }
    void SetSampleValue(uint32_t index, float value) override { samples_[index] = value; }

    void SetScaled(const SpectralFunction& other, float s) override;
    void Assign(const SpectralFunction& other) override;
    void AddScalar(float x) override;
    void Add(const SpectralFunction& other) override { AddScaled(other, 1.0f); }
    void SubtractScalar(float x) override;
    void Subtract(const SpectralFunction& other) override { SubtractScaled(other, 1.0f); }
    void Scale(float s) override;
    void Multiply(const SpectralFunction& other) override;
    void DivideScalar(float s) override;
    void Divide(const SpectralFunction& other) override;
    void AddScaled(const SpectralFunction& other, float s) override;
    void SubtractScaled(const SpectralFunction& other, float s) override;
    void MultiplyScaled(const SpectralFunction& other, float s) override;
    void DivideScaled(const SpectralFunction& other, float s) override;

    // Same representation, both ends and count (floats compared exactly).
    bool HasSameGrid(const SpectralFunction& other) const;
    // The spacing of the samples; 0 below two samples.
    float Step() const
    {
        const uint32_t n = samples_.Count();
        return n < 2 ? 0.0f : (maxWavelength_ - minWavelength_) / float(n - 1);
    }

    void SetRange(float minimum, float maximum) { minWavelength_ = minimum, maxWavelength_ = maximum; }
    // Owned copy of n samples; false (and no samples) when the storage
    // cannot be made. The luminance is left as it is.
    bool SetSamples(const float* samples, uint32_t n);
    Array<float>& SampleArray() { return samples_; }
    const Array<float>& SampleArray() const { return samples_; }

    // The curve's mean weighted by a colour-matching column of the 5 nm
    // table: its X, Y or Z as the conversion to XYZ computes it.
    float ColorMatchingMean(int column) const { return SpectralFunction::ColorMatchingMean(*this, column); }
    // Stores the luminance of the samples (their CIE Y).
    void UpdateLuminance();

    // An 81-sample curve over 380-780 nm from the RGB colour, with its
    // luminance (the y-bar weighted mean) stored.
    static void FromRGB(SpectralCurve& out, const float rgb[3]);

private:
    float minWavelength_ = kSpectralTableFirstNm;
    float maxWavelength_ = kSpectralTableFirstNm + kSpectralTableStepNm * (kSpectralTableRows - 1);
    Array<float> samples_;
    float luminance_ = 0.0f;
};

// The default of spectrum values: no samples over 380 to 780 nm.
inline constinit const SpectralCurve SharedEmptySpectralCurve{};

inline float SpectralFunction::Integral(const SpectralCurve& curve)
{
    const uint32_t n = curve.SampleCount();
    const float* s = curve.Samples();
    if (n < 2 || s == nullptr) return 0.0f;
    const float h = (curve.MaxWavelength() - curve.MinWavelength()) / float(n - 1);
    float sum = 0.0f;
    for (uint32_t i = 1; i < n; ++i) sum += (s[i - 1] + s[i]) * 0.5f;
    return h * sum;
}

}  // namespace mireo
