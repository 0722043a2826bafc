#pragma once
// The sampled spectral function (representation 6): a wavelength range,
// evenly spaced samples in an own float array (the first at the minimum, the
// last at the maximum) and a stored luminance that travels with the curve.
// A copy takes the range, the samples (borrowed storage stays borrowed,
// owned storage is duplicated) and the luminance.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/SpectralTable5nm.h"
#include "core/foundation/SpectrumBasis.h"
#include "shading/SpectralFunction.h"

namespace mireo {

class SpectralCurve : public SpectralFunction {
public:
    static constexpr uint32_t kRepresentation = 6;

    // No samples over 380 to 780 nm.
    constexpr SpectralCurve() = default;
    constexpr SpectralCurve(float minimum, float maximum) : minWavelength_(minimum), maxWavelength_(maximum) {}
    SpectralCurve(const SpectralCurve&) = default;
    SpectralCurve(SpectralCurve&&) noexcept = default;
    SpectralCurve& operator=(const SpectralCurve&) = default;
    SpectralCurve& operator=(SpectralCurve&&) noexcept = default;
    ~SpectralCurve() override = default;  // owned sample storage is freed

    uint32_t GetRepresentation() const override { return kRepresentation; }
    float ValueAt(float wavelength) const override
    {
        return Interpolate(samples_.Items(), samples_.Count(), minWavelength_, maxWavelength_, wavelength);
    }
    float MinWavelength() const override { return minWavelength_; }
    float MaxWavelength() const override { return maxWavelength_; }
    const float* Samples() const override { return samples_.Items(); }
    uint32_t SampleCount() const override { return samples_.Count(); }

    void SetRange(float minimum, float maximum) { minWavelength_ = minimum, maxWavelength_ = maximum; }
    // Owned copy of n samples; false (and no samples) when the storage
    // cannot be made.
    bool SetSamples(const float* samples, uint32_t n);
    Array<float>& SampleArray() { return samples_; }
    const Array<float>& SampleArray() const { return samples_; }

    float GetLuminance() const { return luminance_; }
    void SetLuminance(float luminance) { luminance_ = luminance; }

    // The curve's mean weighted by a colour-matching column of the 5 nm
    // table (kColumnX, kColumnY or kColumnZ): its colour component as the
    // conversion to a three-component function computes it.
    float ColorMatchingMean(int column) const;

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

inline bool SpectralCurve::SetSamples(const float* samples, uint32_t n)
{
    // Built aside first, so the source may lie in the current samples.
    Array<float> fresh;
    const bool made = fresh.Reserve(n);
    if (made) {
        for (uint32_t i = 0; i < n; ++i) fresh[i] = samples[i];
        fresh.SetCount(n);
    }
    samples_ = static_cast<Array<float>&&>(fresh);
    return made;
}

inline float SpectralCurve::ColorMatchingMean(int column) const
{
    float area = 0.0f;
    for (int i = 1; i < kSpectralTableRows; ++i) {
        area += (SpectralTable5nm[i - 1][column] + SpectralTable5nm[i][column]) * 0.5f;
    }
    return GridProductIntegral(*this, &SpectralTable5nm[0][column], kSpectralTableColumns) / area;
}

inline void SpectralCurve::FromRGB(SpectralCurve& out, const float rgb[3])
{
    out.SetRange(kSpectralTableFirstNm, kSpectralTableFirstNm + kSpectralTableStepNm * (kSpectralTableRows - 1));
    out.samples_.SetCount(0);
    if (!out.samples_.Reserve(kSpectralTableRows)) {
        out.luminance_ = 0.0f;
        return;
    }
    const SpectrumBasis d = SpectrumBasis::Decompose(rgb[0], rgb[1], rgb[2]);
    const int secondary = kColumnWhite + d.secondary;
    const int primary = kColumnWhite + d.primary;
    for (int k = 0; k < kSpectralTableRows; ++k) {
        const float* row = SpectralTable5nm[k];
        out.samples_[k] = d.whiteWeight * row[kColumnWhite] + d.secondaryWeight * row[secondary] +
                          d.primaryWeight * row[primary];
    }
    out.samples_.SetCount(kSpectralTableRows);
    out.luminance_ = out.ColorMatchingMean(kColumnY);
}

}  // namespace mireo
