#include "shading/SpectralConversionTable.h"

#include <cmath>

#include "core/foundation/SpectralTable5nm.h"
#include "core/object/SpectralCurve.h"

namespace mireo {

namespace {

// RGB to XYZ; the rows sum to 1, 1 and 1.0003 (equal-energy white).
constexpr float kRgbToXyz[3][3] = {
    {0.4968593f, 0.33909416f, 0.16404653f},
    {0.2561931f, 0.6781883f, 0.06561861f},
    {0.02329028f, 0.11303138f, 0.8639784f},
};
// Its inverse to float precision.
constexpr float kXyzToRgb[3][3] = {
    {2.689989f, -1.2760205f, -0.4138445f},
    {-1.0220947f, 1.9782606f, 0.04382098f},
    {0.06120313f, -0.22441147f, 1.1628594f},
};
// The u' and v' of the equal-energy white.
constexpr float kWhiteU = 4.0f / 19.0f;
constexpr float kWhiteV = 9.0f / 19.0f;

void Apply(const float m[3][3], const float in[3], float out[3])
{
    const float x = in[0], y = in[1], z = in[2];
    for (int r = 0; r < 3; ++r) out[r] = m[r][0] * x + m[r][1] * y + m[r][2] * z;
}

void ReadThree(const SpectralFunction& source, float out[3])
{
    for (uint32_t i = 0; i < 3; ++i) out[i] = source.SampleValue(i);
}

void WriteThree(SpectralFunction& target, const float values[3])
{
    for (uint32_t i = 0; i < 3; ++i) target.SetSampleValue(i, values[i]);
}

// The XYZ of a sampled source by the colour-matching integration over the
// 5 nm table, each component normalised by its table's integral.
void SampledXyz(const SpectralFunction& source, float xyz[3])
{
    for (int c = 0; c < 3; ++c) xyz[c] = SpectralFunction::ColorMatchingMean(source, kColumnX + c);
}

// The source's XYZ for every representation that has one (2 to 6).
void SourceXyz(const SpectralFunction& source, float xyz[3])
{
    float v[3];
    switch (source.Representation()) {
    case 2: ReadThree(source, v); Apply(kRgbToXyz, v, xyz); return;
    case 3: ReadThree(source, xyz); return;
    case 4: ReadThree(source, v); SpectralConversionTable::LuvToXyz(v, xyz); return;
    case 5:
    case 6: SampledXyz(source, xyz); return;
    default: xyz[0] = xyz[1] = xyz[2] = source.Luminance(); return;
    }
}

void Nothing(const SpectralFunction&, SpectralFunction&) {}

void Zero(const SpectralFunction&, SpectralFunction& target)
{
    target.Fill(0.0f);
}

void FillLuminance(const SpectralFunction& source, SpectralFunction& target)
{
    target.Fill(source.Luminance());
}

void CopyScalar(const SpectralFunction& source, SpectralFunction& target)
{
    target.Fill(source.Luminance());
}

void Copy3(const SpectralFunction& source, SpectralFunction& target)
{
    float v[3];
    ReadThree(source, v);
    WriteThree(target, v);
}

void ScalarToRgb(const SpectralFunction& source, SpectralFunction& target)
{
    const float s = source.Luminance();
    const float grey[3] = {s, s, s};
    float rgb[3];
    Apply(kXyzToRgb, grey, rgb);
    WriteThree(target, rgb);
}

void ScalarToLuv(const SpectralFunction& source, SpectralFunction& target)
{
    const float s = source.Luminance();
    const float grey[3] = {s, s, s};
    float luv[3];
    SpectralConversionTable::XyzToLuv(grey, luv);
    WriteThree(target, luv);
}

void ToXyz(const SpectralFunction& source, SpectralFunction& target)
{
    float xyz[3];
    SourceXyz(source, xyz);
    WriteThree(target, xyz);
}

void ToRgb(const SpectralFunction& source, SpectralFunction& target)
{
    float xyz[3], rgb[3];
    SourceXyz(source, xyz);
    Apply(kXyzToRgb, xyz, rgb);
    WriteThree(target, rgb);
}

void ToLuv(const SpectralFunction& source, SpectralFunction& target)
{
    float xyz[3], luv[3];
    SourceXyz(source, xyz);
    SpectralConversionTable::XyzToLuv(xyz, luv);
    WriteThree(target, luv);
}

void LuvToScalar(const SpectralFunction& source, SpectralFunction& target)
{
    float luv[3], xyz[3];
    ReadThree(source, luv);
    SpectralConversionTable::LuvToXyz(luv, xyz);
    target.Fill(xyz[1]);
}

// XYZ has no spectral shape: every sample 0, the luminance Y. The target
// keeps its grid and storage.
void ToSampled(const SpectralFunction& source, SpectralFunction& target)
{
    float xyz[3];
    SourceXyz(source, xyz);
    for (uint32_t i = 0, n = target.SampleCount(); i < n; ++i) target.SetSampleValue(i, 0.0f);
    target.SetLuminance(xyz[1]);
}

void SampledToSampled(const SpectralFunction& source, SpectralFunction& target)
{
    const uint32_t n = source.SampleCount();
    const float* samples = source.Samples();
    if (n != target.SampleCount() || samples == nullptr) {
        ToSampled(source, target);
        return;
    }
    for (uint32_t i = 0; i < n; ++i) target.SetSampleValue(i, samples[i]);
}

void CopyCurve(const SpectralFunction& source, SpectralFunction& target)
{
    if (&source == &target) {
        return;
    }
    auto* curve = dynamic_cast<SpectralCurve*>(&target);
    const uint32_t n = source.Samples() != nullptr ? source.SampleCount() : 0;
    if (curve == nullptr) {
        SampledToSampled(source, target);
        return;
    }
    Array<float>& storage = curve->SampleArray();
    if (storage.Capacity() != n && !storage.IsBorrowed()) {
        storage.Resize(n, 0);
    }
    // Borrowed storage takes what fits.
    const uint32_t fits = n < storage.Capacity() ? n : storage.Capacity();
    for (uint32_t i = 0; i < fits; ++i) storage[i] = source.Samples()[i];
    storage.SetCount(fits);
    curve->SetRange(source.MinWavelength(), source.MaxWavelength());
    curve->SetLuminance(source.Luminance());
}

using C = SpectralConversion;
constexpr C kEntries[SpectralConversionTable::kSize][SpectralConversionTable::kSize] = {
    // to: none, scalar, RGB, XYZ, L*u*v*, sampled, curve
    {&Nothing, &Zero, &Zero, &Zero, &Zero, &Zero, &Zero},
    {&Nothing, &CopyScalar, &ScalarToRgb, &FillLuminance, &ScalarToLuv, &FillLuminance, &FillLuminance},
    {&Nothing, &FillLuminance, &Copy3, &ToXyz, &ToLuv, &ToSampled, &ToSampled},
    {&Nothing, &FillLuminance, &ToRgb, &Copy3, &ToLuv, &ToSampled, &ToSampled},
    {&Nothing, &LuvToScalar, &ToRgb, &ToXyz, &Copy3, &ToSampled, &ToSampled},
    {&Nothing, &FillLuminance, &ToRgb, &ToXyz, &ToLuv, &SampledToSampled, &ToSampled},
    {&Nothing, &FillLuminance, &ToRgb, &ToXyz, &ToLuv, &ToSampled, &CopyCurve},
};

}  // namespace

SpectralConversion SpectralConversionTable::Entry(uint32_t source, uint32_t target)
{
    return source < kSize && target < kSize ? kEntries[source][target] : nullptr;
}

bool SpectralConversionTable::Convert(const SpectralFunction& source, SpectralFunction& target)
{
    const SpectralConversion entry = Entry(source.Representation(), target.Representation());
    if (entry == nullptr) return false;
    entry(source, target);
    return true;
}

void SpectralConversionTable::RgbToXyz(const float rgb[3], float xyz[3])
{
    Apply(kRgbToXyz, rgb, xyz);
}

void SpectralConversionTable::XyzToRgb(const float xyz[3], float rgb[3])
{
    Apply(kXyzToRgb, xyz, rgb);
}

void SpectralConversionTable::XyzToLuv(const float xyz[3], float luv[3])
{
    const float x = xyz[0], y = xyz[1], z = xyz[2];
    const float relative = y / 100.0f;
    const float l = relative >= 0.008856f ? 116.0f * std::cbrt(relative) - 16.0f : 903.3f * relative;
    const float d = x + 15.0f * y + 3.0f * z;
    luv[0] = l;
    if (d > 1e-6f) {
        luv[1] = 13.0f * l * (4.0f * x / d - kWhiteU);
        luv[2] = 13.0f * l * (9.0f * y / d - kWhiteV);
    } else {
        luv[1] = luv[2] = 0.0f;
    }
}

void SpectralConversionTable::LuvToXyz(const float luv[3], float xyz[3])
{
    const float l = luv[0];
    float y;
    if (l >= 7.9996f) {
        const float t = (l + 16.0f) / 116.0f;
        y = 100.0f * t * t * t;
    } else {
        y = 100.0f * l / 903.3f;
    }
    xyz[1] = y;
    if (13.0f * l > 1e-6f) {
        const float u = luv[1] / (13.0f * l) + kWhiteU;
        const float v = luv[2] / (13.0f * l) + kWhiteV;
        const float t = 3.0f * y * (5.0f * v - 3.0f);
        const float z = ((u - 4.0f) * t - 15.0f * u * v * y) / (12.0f * v);
        xyz[0] = -(3.0f * z + t / v);
        xyz[2] = z;
    } else {
        xyz[0] = xyz[2] = 0.0f;
    }
}

}  // namespace mireo
