#include "shading/SpectralConversionTable.h"

#include "core/foundation/SpectralTable5nm.h"
#include "core/foundation/SpectrumBasis.h"

namespace mireo {

namespace {

// RGB to XYZ: X and Z of the red, green and blue basis spectra under the
// normalised matching curves; Y the luminance weights of the RGB class.
struct RgbXyzMatrices {
    float toXyz[3][3];
    float toRgb[3][3];

    RgbXyzMatrices()
    {
        const int basis[3] = {kColumnWhite + SpectrumBasis::Red, kColumnWhite + SpectrumBasis::Green,
                              kColumnWhite + SpectrumBasis::Blue};
        for (int row : {0, 2}) {
            const int column = kColumnX + row;
            float area = 0.0f;
            for (int i = 1; i < kSpectralTableRows; ++i) {
                area += (SpectralTable5nm[i - 1][column] + SpectralTable5nm[i][column]) * 0.5f;
            }
            for (int k = 0; k < 3; ++k) {
                float sum = 0.0f;
                for (int i = 1; i < kSpectralTableRows; ++i) {
                    sum += LinearProductStep(SpectralTable5nm[i - 1][basis[k]], SpectralTable5nm[i][basis[k]],
                                             SpectralTable5nm[i - 1][column], SpectralTable5nm[i][column]);
                }
                toXyz[row][k] = sum / area;
            }
        }
        toXyz[1][0] = SpectralConversionTable::RgbLuminance(1.0f, 0.0f, 0.0f);
        toXyz[1][1] = SpectralConversionTable::RgbLuminance(0.0f, 1.0f, 0.0f);
        toXyz[1][2] = SpectralConversionTable::RgbLuminance(0.0f, 0.0f, 1.0f);
        // The inverse by cofactors, in double.
        const double a = toXyz[0][0], b = toXyz[0][1], c = toXyz[0][2];
        const double d = toXyz[1][0], e = toXyz[1][1], f = toXyz[1][2];
        const double g = toXyz[2][0], h = toXyz[2][1], i = toXyz[2][2];
        const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
        const double q = 1.0 / det;
        const double inverse[3][3] = {
            {(e * i - f * h) * q, (c * h - b * i) * q, (b * f - c * e) * q},
            {(f * g - d * i) * q, (a * i - c * g) * q, (c * d - a * f) * q},
            {(d * h - e * g) * q, (b * g - a * h) * q, (a * e - b * d) * q},
        };
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 3; ++k) toRgb[r][k] = float(inverse[r][k]);
        }
    }
};

const RgbXyzMatrices& Matrices()
{
    static const RgbXyzMatrices matrices;
    return matrices;
}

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

// A sampled target gets each sample from the value at its wavelength and the
// luminance given.
template <class ValueAt>
void WriteSampled(SpectralFunction& target, ValueAt valueAt, float luminance)
{
    for (uint32_t i = 0, n = target.SampleCount(); i < n; ++i) {
        target.SetSampleValue(i, valueAt(target.SampleWavelength(i)));
    }
    target.SetLuminance(luminance);
}

// The RGB basis spectra of a colour at a wavelength, from the 5 nm table.
float RgbValueAt(const SpectrumBasis& d, float wavelength)
{
    float t = (wavelength - kSpectralTableFirstNm) / kSpectralTableStepNm;
    t = t > 0.0f ? (t < float(kSpectralTableRows - 1) ? t : float(kSpectralTableRows - 1)) : 0.0f;
    int k = int(t);
    if (k == kSpectralTableRows - 1) --k;
    const float f = t - float(k);
    auto at = [&](int column) {
        return SpectralTable5nm[k][column] + (SpectralTable5nm[k + 1][column] - SpectralTable5nm[k][column]) * f;
    };
    return d.whiteWeight * at(kColumnWhite) + d.secondaryWeight * at(kColumnWhite + d.secondary) +
           d.primaryWeight * at(kColumnWhite + d.primary);
}

void SampledToXyzValues(const SpectralFunction& source, float xyz[3])
{
    for (int c = 0; c < 3; ++c) xyz[c] = SpectralFunction::ColorMatchingMean(source, kColumnX + c);
}

// Source readers by kind: grey (1), RGB-like (2, 4), XYZ (3), sampled (5, 6).
enum class Kind { None, Grey, Rgb, Xyz, Sampled };

Kind KindOf(uint32_t representation)
{
    switch (representation) {
    case 1: return Kind::Grey;
    case 2:
    case 4: return Kind::Rgb;
    case 3: return Kind::Xyz;
    case 5:
    case 6: return Kind::Sampled;
    default: return Kind::None;
    }
}

// The source as linear RGB; the sampled case goes through XYZ.
void SourceRgb(const SpectralFunction& source, float rgb[3])
{
    float v[3];
    switch (KindOf(source.Representation())) {
    case Kind::Grey: rgb[0] = rgb[1] = rgb[2] = source.SampleValue(0); return;
    case Kind::Rgb: ReadThree(source, rgb); return;
    case Kind::Xyz: ReadThree(source, v); Apply(Matrices().toRgb, v, rgb); return;
    case Kind::Sampled: SampledToXyzValues(source, v); Apply(Matrices().toRgb, v, rgb); return;
    default: rgb[0] = rgb[1] = rgb[2] = 0.0f; return;
    }
}

void SourceXyz(const SpectralFunction& source, float xyz[3])
{
    float v[3];
    switch (KindOf(source.Representation())) {
    case Kind::Grey: xyz[0] = xyz[1] = xyz[2] = source.SampleValue(0); return;
    case Kind::Rgb: ReadThree(source, v); Apply(Matrices().toXyz, v, xyz); return;
    case Kind::Xyz: ReadThree(source, xyz); return;
    case Kind::Sampled: SampledToXyzValues(source, xyz); return;
    default: xyz[0] = xyz[1] = xyz[2] = 0.0f; return;
    }
}

void Nothing(const SpectralFunction&, SpectralFunction&) {}

void ToZero(const SpectralFunction&, SpectralFunction& target)
{
    target.Fill(0.0f);
}

void ToGrey(const SpectralFunction& source, SpectralFunction& target)
{
    target.SetSampleValue(0, KindOf(source.Representation()) == Kind::Grey ? source.SampleValue(0)
                                                                           : source.Luminance());
}

void ToRgb(const SpectralFunction& source, SpectralFunction& target)
{
    float rgb[3];
    SourceRgb(source, rgb);
    WriteThree(target, rgb);
}

void ToXyz(const SpectralFunction& source, SpectralFunction& target)
{
    float xyz[3];
    SourceXyz(source, xyz);
    WriteThree(target, xyz);
}

void ToSampled(const SpectralFunction& source, SpectralFunction& target)
{
    switch (KindOf(source.Representation())) {
    case Kind::Grey: {
        const float grey = source.SampleValue(0);
        WriteSampled(target, [grey](float) { return grey; }, grey);
        return;
    }
    case Kind::Sampled:
        if (&source != &target) {
            WriteSampled(target, [&source](float wavelength) { return source.ValueAt(wavelength); },
                         source.Luminance());
        }
        return;
    default: {
        float rgb[3];
        SourceRgb(source, rgb);
        const SpectrumBasis d = SpectrumBasis::Decompose(rgb[0], rgb[1], rgb[2]);
        WriteSampled(target, [&d](float wavelength) { return RgbValueAt(d, wavelength); },
                     SpectralConversionTable::RgbLuminance(rgb[0], rgb[1], rgb[2]));
        return;
    }
    }
}

constexpr SpectralConversion kEntries[SpectralConversionTable::kSize][SpectralConversionTable::kSize] = {
    {&Nothing, &ToZero, &ToZero, &ToZero, &ToZero, &ToZero, &ToZero},
    {&ToZero, &ToGrey, &ToRgb, &ToXyz, &ToRgb, &ToSampled, &ToSampled},
    {&ToZero, &ToGrey, &ToRgb, &ToXyz, &ToRgb, &ToSampled, &ToSampled},
    {&ToZero, &ToGrey, &ToRgb, &ToXyz, &ToRgb, &ToSampled, &ToSampled},
    {&ToZero, &ToGrey, &ToRgb, &ToXyz, &ToRgb, &ToSampled, &ToSampled},
    {&ToZero, &ToGrey, &ToRgb, &ToXyz, &ToRgb, &ToSampled, &ToSampled},
    {&ToZero, &ToGrey, &ToRgb, &ToXyz, &ToRgb, &ToSampled, &ToSampled},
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
    Apply(Matrices().toXyz, rgb, xyz);
}

void SpectralConversionTable::XyzToRgb(const float xyz[3], float rgb[3])
{
    Apply(Matrices().toRgb, xyz, rgb);
}

}  // namespace mireo
