#include "core/object/SpectralCurve.h"

#include <utility>

namespace mireo {

namespace {

// Runs f(i, value of other at sample i) over the samples: other's own sample
// on the same grid, else its value at the sample's wavelength.
template <class F>
void ForEachOther(const SpectralCurve& curve, const SpectralFunction& other, F&& f)
{
    const uint32_t n = curve.SampleCount();
    if (curve.HasSameGrid(other)) {
        const float* o = other.Samples();
        for (uint32_t i = 0; i < n; ++i) f(i, o[i]);
        return;
    }
    const float a = curve.MinWavelength();
    const float step = curve.Step();
    for (uint32_t i = 0; i < n; ++i) f(i, other.ValueAt(a + step * float(i)));
}

}  // namespace

bool SpectralCurve::HasSameGrid(const SpectralFunction& other) const
{
    return other.Representation() == kRepresentation && other.MinWavelength() == minWavelength_ &&
           other.MaxWavelength() == maxWavelength_ && other.SampleCount() == samples_.Count() &&
           (samples_.Count() == 0 || other.Samples() != nullptr);
}

void SpectralCurve::UpdateLuminance()
{
    // The Y of the conversion to XYZ.
    luminance_ = ColorMatchingMean(kColumnY);
}

void SpectralCurve::Fill(float value)
{
    for (uint32_t i = 0, n = samples_.Count(); i < n; ++i) samples_[i] = value;
    UpdateLuminance();
}

float SpectralCurve::Sum() const
{
    float sum = 0.0f;
    for (uint32_t i = 0, n = samples_.Count(); i < n; ++i) sum += samples_[i];
    return sum;
}

float SpectralCurve::Mean() const
{
    const uint32_t n = samples_.Count();
    return n == 0 ? 0.0f : Sum() / float(n);
}

float SpectralCurve::Maximum() const
{
    float largest = 0.0f;
    for (uint32_t i = 0, n = samples_.Count(); i < n; ++i) largest = samples_[i] > largest ? samples_[i] : largest;
    return largest;
}

void SpectralCurve::Assign(const SpectralFunction& other)
{
    if (&other == this) return;
    ForEachOther(*this, other, [this](uint32_t i, float o) { samples_[i] = o; });
    luminance_ = other.Luminance();
}

void SpectralCurve::SetScaled(const SpectralFunction& other, float s)
{
    const float otherLuminance = other.Luminance();
    ForEachOther(*this, other, [this, s](uint32_t i, float o) { samples_[i] = o * s; });
    luminance_ = s * otherLuminance;
}

void SpectralCurve::AddScalar(float x)
{
    for (uint32_t i = 0, n = samples_.Count(); i < n; ++i) samples_[i] += x;
    luminance_ += x;
}

void SpectralCurve::SubtractScalar(float x)
{
    for (uint32_t i = 0, n = samples_.Count(); i < n; ++i) samples_[i] -= x;
    luminance_ -= x;
}

void SpectralCurve::Scale(float s)
{
    for (uint32_t i = 0, n = samples_.Count(); i < n; ++i) samples_[i] *= s;
    luminance_ *= s;
}

void SpectralCurve::DivideScalar(float s)
{
    for (uint32_t i = 0, n = samples_.Count(); i < n; ++i) samples_[i] /= s;
    luminance_ /= s;
}

void SpectralCurve::AddScaled(const SpectralFunction& other, float s)
{
    const float otherLuminance = other.Luminance();
    ForEachOther(*this, other, [this, s](uint32_t i, float o) { samples_[i] += o * s; });
    luminance_ += s * otherLuminance;
}

void SpectralCurve::SubtractScaled(const SpectralFunction& other, float s)
{
    const float otherLuminance = other.Luminance();
    ForEachOther(*this, other, [this, s](uint32_t i, float o) { samples_[i] -= o * s; });
    luminance_ -= s * otherLuminance;
}

// A product's luminance does not follow from the factors': it is recomputed.
void SpectralCurve::Multiply(const SpectralFunction& other)
{
    ForEachOther(*this, other, [this](uint32_t i, float o) { samples_[i] *= o; });
    UpdateLuminance();
}

void SpectralCurve::Divide(const SpectralFunction& other)
{
    ForEachOther(*this, other, [this](uint32_t i, float o) { samples_[i] /= o; });
    UpdateLuminance();
}

void SpectralCurve::MultiplyScaled(const SpectralFunction& other, float s)
{
    ForEachOther(*this, other, [this, s](uint32_t i, float o) { samples_[i] *= o * s; });
    UpdateLuminance();
}

void SpectralCurve::DivideScaled(const SpectralFunction& other, float s)
{
    ForEachOther(*this, other, [this, s](uint32_t i, float o) { samples_[i] /= o * s; });
    UpdateLuminance();
}

bool SpectralCurve::SetSamples(const float* samples, uint32_t n)
{
    // Built aside first, so the source may lie in the current samples.
    Array<float> fresh;
    const bool made = fresh.Reserve(n);
    if (made) {
        for (uint32_t i = 0; i < n; ++i) fresh[i] = samples[i];
        fresh.SetCount(n);
    }
    samples_ = std::move(fresh);
    return made;
}

void SpectralCurve::FromRGB(SpectralCurve& out, const float rgb[3])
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
    out.UpdateLuminance();
}

}  // namespace mireo
