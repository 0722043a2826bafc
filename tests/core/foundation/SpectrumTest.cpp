#include "core/foundation/Spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/foundation/SpectralTable5nm.h"

namespace mireo {
namespace {

float Sum(const float* v)
{
    float s = 0.0f;
    for (int i = 0; i < 8; ++i) s += v[i];
    return s;
}

TEST(SpectralBandTableTest, BandCentresAndNormalisedWeights)
{
    InitSpectralBandTable();
    const WavelengthSample& t = SpectralBandTable;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(t.wavelength[i], 410.0f + 40.0f * i);
    EXPECT_NEAR(Sum(t.xWeight), 1.0f, 1e-6f);
    EXPECT_NEAR(Sum(t.yWeight), 1.0f, 1e-6f);
    EXPECT_NEAR(Sum(t.zWeight), 1.0f, 1e-6f);
    // The y weight follows the eye's sensitivity: largest in the 550-590 nm band.
    for (int i = 0; i < 8; ++i) {
        if (i != 4) {
            EXPECT_LT(t.yWeight[i], t.yWeight[4]);
        }
    }
    for (int r = 0; r < WavelengthSample::kBasisRows; ++r) {
        for (int i = 0; i < 8; ++i) EXPECT_EQ(t.BasisRow(r)[i], kBandBasisRows[r][i]);
    }
}

TEST(SpectrumTest, FlatSpectrumOnBandTableIsUnitXyz)
{
    float xyz[3];
    Spectrum(1.0f, &SpectralBandTable).ToXYZ(xyz);
    for (float c : xyz) EXPECT_NEAR(c, 1.0f, 1e-6f);
    EXPECT_NEAR(Spectrum(2.0f, &SpectralBandTable).Luminance(), 2.0f, 1e-6f);
}

TEST(SpectrumTest, RgbDecompositionCases)
{
    using B = SpectrumBasis;
    struct Case { float r, g, b, white; B::Row secondary; float secondaryWeight; B::Row primary; float primaryWeight; };
    const Case cases[] = {
        {0.1f, 0.7f, 0.4f, 0.1f, B::Cyan, 0.3f, B::Green, 0.3f},
        {0.1f, 0.4f, 0.7f, 0.1f, B::Cyan, 0.3f, B::Blue, 0.3f},
        {0.4f, 0.7f, 0.1f, 0.1f, B::Yellow, 0.3f, B::Green, 0.3f},
        {0.7f, 0.4f, 0.1f, 0.1f, B::Yellow, 0.3f, B::Red, 0.3f},
        {0.4f, 0.1f, 0.7f, 0.1f, B::Magenta, 0.3f, B::Blue, 0.3f},
        {0.7f, 0.1f, 0.4f, 0.1f, B::Magenta, 0.3f, B::Red, 0.3f},
        {0.5f, 0.5f, 0.5f, 0.5f, B::Cyan, 0.0f, B::Blue, 0.0f},     // equal: pure white
        {1.0f, 1.0f, 0.0f, 0.0f, B::Yellow, 1.0f, B::Green, 0.0f},  // ties go to the earlier case
        {-1.0f, 0.0f, 0.5f, -1.0f, B::Cyan, 1.0f, B::Blue, 0.5f},   // negative used as it comes
    };
    for (const Case& c : cases) {
        const B d = B::Decompose(c.r, c.g, c.b);
        EXPECT_FLOAT_EQ(d.whiteWeight, c.white) << c.r << " " << c.g << " " << c.b;
        EXPECT_EQ(d.secondary, c.secondary) << c.r << " " << c.g << " " << c.b;
        EXPECT_NEAR(d.secondaryWeight, c.secondaryWeight, 1e-6f);
        EXPECT_EQ(d.primary, c.primary) << c.r << " " << c.g << " " << c.b;
        EXPECT_NEAR(d.primaryWeight, c.primaryWeight, 1e-6f);
    }
}

TEST(SpectrumTest, FromRgbUsesTheRowsOfItsOwnRecord)
{
    WavelengthSample sample;
    WavelengthSample::FromRandom(sample, 0.3f);
    for (const WavelengthSample* record : {&SpectralBandTable, static_cast<const WavelengthSample*>(&sample)}) {
        const Spectrum white = Spectrum::FromRgb(1, 1, 1, record);
        const Spectrum blue = Spectrum::FromRgb(0, 0, 1, record);
        const Spectrum orange = Spectrum::FromRgb(0.8f, 0.5f, 0.2f, record);
        EXPECT_EQ(white.basis, record);
        for (int i = 0; i < 8; ++i) {
            EXPECT_FLOAT_EQ(white[i], record->white[i]);
            EXPECT_FLOAT_EQ(blue[i], record->blue[i]);
            EXPECT_FLOAT_EQ(orange[i], 0.2f * record->white[i] + 0.3f * record->yellow[i] + 0.3f * record->red[i]);
        }
        const float rgb[3] = {0.8f, 0.5f, 0.2f};
        const SpectrumBasis d = SpectrumBasis::SelectForRgb(rgb, orange);
        EXPECT_EQ(d.secondaryRow, record->yellow);
        EXPECT_EQ(d.primaryRow, record->red);
    }
}

// RGB -> eight bands -> XYZ -> RGB, with the RGB primaries (0.64, 0.33),
// (0.30, 0.60), (0.15, 0.06) and the equal-energy white that the basis
// spectra are made for.
TEST(SpectrumTest, RgbRoundTripOverTheEightBands)
{
    const float toRgb[3][3] = {
        {2.6896552f, -1.2758621f, -0.4137931f},
        {-1.0221082f, 1.9782866f, 0.0438216f},
        {0.0612245f, -0.2244898f, 1.1632653f},
    };
    const float colours[][3] = {
        {1, 1, 1}, {0.5f, 0.5f, 0.5f}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
        {0, 1, 1}, {1, 0, 1}, {1, 1, 0}, {0.8f, 0.5f, 0.2f}, {0.1f, 0.3f, 0.9f},
    };
    for (const auto& c : colours) {
        float xyz[3];
        Spectrum::FromRgb(c[0], c[1], c[2]).ToXYZ(xyz);
        for (int k = 0; k < 3; ++k) {
            const float back = toRgb[k][0] * xyz[0] + toRgb[k][1] * xyz[1] + toRgb[k][2] * xyz[2];
            EXPECT_NEAR(back, c[k], 0.03f) << c[0] << " " << c[1] << " " << c[2] << " component " << k;
        }
    }
}

TEST(SpectrumTest, ArithmeticIsBandByBandAndKeepsTheLeftRecord)
{
    WavelengthSample other;
    WavelengthSample::FromRandom(other, 0.5f);
    Spectrum a(&SpectralBandTable), b(&other);
    for (int i = 0; i < 8; ++i) {
        a[i] = float(i + 1);
        b[i] = 2.0f;
    }
    const Spectrum sum = a + b, product = a * b, scaled = 0.5f * a, quotient = a / b;
    EXPECT_EQ(sum.basis, &SpectralBandTable);
    EXPECT_EQ((b - a).basis, &other);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(sum[i], i + 3.0f);
        EXPECT_EQ(product[i], 2.0f * (i + 1));
        EXPECT_EQ(scaled[i], 0.5f * (i + 1));
        EXPECT_EQ(quotient[i], 0.5f * (i + 1));
    }
    EXPECT_EQ(a.MaxValue(), 8.0f);
    EXPECT_EQ(a.Average(), 4.5f);
    EXPECT_FALSE(a.IsBlack());
    EXPECT_TRUE(Spectrum().IsBlack());

    // Out arguments may overlap an operand and take the first operand's record.
    Spectrum out = b;
    Spectrum::Add(a, out, out);
    EXPECT_EQ(out.basis, &SpectralBandTable);
    EXPECT_EQ(out[7], 10.0f);
    b.Multiply(b, a);
    EXPECT_EQ(b.basis, &other);
    EXPECT_EQ(b[2], 6.0f);
}

TEST(WavelengthSampleTest, FromRandomStratifiesAndInterpolatesTheTable)
{
    WavelengthSample s;
    WavelengthSample::FromRandom(s, 0.0f);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(s.wavelength[i], 380.0f + 50.0f * i);
        const float* row = SpectralTable5nm[10 * i];
        EXPECT_FLOAT_EQ(s.yWeight[i], 10.0f * row[kColumnY]);
        EXPECT_FLOAT_EQ(s.red[i], row[kColumnWhite + SpectrumBasis::Red]);
    }
    // Just below 1 the last wavelength reaches the end of the table.
    WavelengthSample::FromRandom(s, std::nextafter(1.0f, 0.0f));
    EXPECT_NEAR(s.wavelength[7], 780.0f, 1e-4f);
    EXPECT_NEAR(s.xWeight[7], 10.0f * SpectralTable5nm[80][kColumnX], 1e-6f);
    EXPECT_NEAR(s.blue[7], SpectralTable5nm[80][kColumnWhite + SpectrumBasis::Blue], 1e-5f);
    // Half way between two rows.
    WavelengthSample::FromRandom(s, 0.05f);  // 382.5 nm in the first band
    EXPECT_FLOAT_EQ(s.cyan[0], 0.5f * (SpectralTable5nm[0][4] + SpectralTable5nm[1][4]));
}

TEST(WavelengthSampleTest, NumbersOutsideTheUnitIntervalReadTheEndRows)
{
    WavelengthSample s;
    for (float u : {-3.0f, 2.0f, std::nanf("")}) {
        WavelengthSample::FromRandom(s, u);
        for (int i = 0; i < 8; ++i) EXPECT_TRUE(std::isfinite(s.xWeight[i]) && std::isfinite(s.white[i])) << u;
    }
}

TEST(WavelengthSampleTest, ExpectedXyzOfFlatSpectrumIsUnit)
{
    const int n = 2000;
    double sum[3] = {0, 0, 0};
    WavelengthSample s;
    for (int j = 0; j < n; ++j) {
        WavelengthSample::FromRandom(s, (j + 0.5f) / n);
        float xyz[3];
        Spectrum(1.0f, &s).ToXYZ(xyz);
        for (int c = 0; c < 3; ++c) sum[c] += xyz[c];
    }
    for (double c : sum) EXPECT_NEAR(c / n, 1.0, 1e-3);
}

TEST(WavelengthSampleTest, FromTableRowsTakesRowsUninterpolated)
{
    WavelengthSample s;
    ASSERT_TRUE(WavelengthSample::FromTableRows(s, 9));
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(s.wavelength[i], 740.0f + 5.0f * i);
        const float* row = SpectralTable5nm[72 + i];
        EXPECT_EQ(s.zWeight[i], 10.0f * row[kColumnZ]);
        EXPECT_EQ(s.magenta[i], row[kColumnWhite + SpectrumBasis::Magenta]);
    }
    ASSERT_TRUE(WavelengthSample::FromTableRows(s, 0));
    EXPECT_EQ(s.wavelength[0], 380.0f);
    const WavelengthSample before = s;
    EXPECT_FALSE(WavelengthSample::FromTableRows(s, 10));
    EXPECT_EQ(std::memcmp(&before, &s, sizeof s), 0);
}

struct QueueSampler {
    std::vector<double> values;
    size_t next = 0;
    double NextValue() { return values[next++]; }
};

TEST(WavelengthSampleTest, SampleWavelengthsDrawsOneNumberOrOnePerBand)
{
    WavelengthSample s;
    QueueSampler one{{0.25, 0.9}};
    SampleWavelengths(s, one, true);
    EXPECT_EQ(one.next, 1u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(s.wavelength[i], 392.5f + 50.0f * i);

    QueueSampler each{{0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7}};
    SampleWavelengths(s, each, false);
    EXPECT_EQ(each.next, 8u);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(s.wavelength[i], 380.0f + 50.0f * i + 5.0f * i, 1e-4f);
}

TEST(PhotometryTest, SampledLuminousIntegral)
{
    float ones[80];
    for (float& v : ones) v = 1.0f;
    EXPECT_NEAR(SampledLuminousIntegral(ones, 10), GetSpectralLumenScale(), 0.05f);
    EXPECT_EQ(SampledLuminousIntegral(ones, 0), 0.0f);
    EXPECT_EQ(SampledLuminousIntegral(ones, 11), 0.0f);
    // One block: eight values from 380 nm, the last held over the final step.
    float v[8] = {0, 0, 0, 0, 0, 0, 0, 2};
    const float lastStep = LinearProductStep(2.0f, 2.0f, CieY5nm[7], CieY5nm[8]);
    const float prevStep = LinearProductStep(0.0f, 2.0f, CieY5nm[6], CieY5nm[7]);
    EXPECT_FLOAT_EQ(SampledLuminousIntegral(v, 1), (lastStep + prevStep) * 3415.0f);
    EXPECT_EQ(GetLuminousEfficacy(), 179.0f);
}

}  // namespace
}  // namespace mireo
