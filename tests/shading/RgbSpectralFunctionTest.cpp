#include "shading/RgbSpectralFunction.h"

#include <gtest/gtest.h>

#include "shading/ColorSpectralFunction.h"
#include "shading/SpectralConversionTable.h"
#include "core/object/SpectralCurve.h"

namespace mireo {
namespace {

TEST(RgbSpectralFunctionTest, QueriesOfTheTriple)
{
    const RgbSpectralFunction white(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(white.Representation(), 2u);
    EXPECT_EQ(white.Luminance(), 1.0f);  // exact in f32
    EXPECT_TRUE(white.IsOne());
    EXPECT_FALSE(white.IsZero());
    EXPECT_EQ(white.Maximum(), 1.0f);
    EXPECT_EQ(white.SampleCount(), 3u);
    EXPECT_EQ(white.ValueAt(550.0f), 0.0f);
    EXPECT_TRUE(white.IsTristimulus());
    EXPECT_EQ(white.MinWavelength(), 380.0f);
    EXPECT_EQ(white.MaxWavelength(), 780.0f);

    struct Case { float r, g, b, maximum, mean; bool positive; };
    const Case cases[] = {
        {0.5f, 0.2f, 0.1f, 0.5f, 0.8f * 0.33333334f, true},
        {0.1f, 0.7f, 0.3f, 0.7f, 1.1f * 0.33333334f, true},
        {0.1f, 0.2f, 0.9f, 0.9f, 1.2f * 0.33333334f, true},
        {-1.0f, 0.5f, 0.25f, 0.5f, -0.25f * 0.33333334f, false},
    };
    for (const Case& c : cases) {
        const RgbSpectralFunction f(c.r, c.g, c.b);
        EXPECT_EQ(f.Maximum(), c.maximum);
        EXPECT_FLOAT_EQ(f.Mean(), c.mean);
        EXPECT_EQ(f.IsPositive(), c.positive);
    }
    const float wavelengths[3] = {600.0f, 550.0f, 450.0f};
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(white.SampleWavelength(i), wavelengths[i]);
}

TEST(RgbSpectralFunctionTest, ArithmeticReadsOthersAsRgb)
{
    RgbSpectralFunction a(0.5f, 0.25f, 1.0f);
    const RgbSpectralFunction b(2.0f, 4.0f, 0.5f);
    a.Multiply(b);
    EXPECT_EQ(a.Red(), 1.0f);
    EXPECT_EQ(a.Green(), 1.0f);
    EXPECT_EQ(a.Blue(), 0.5f);
    a.AddScaled(b, 0.5f);
    EXPECT_EQ(a.Red(), 2.0f);
    a.DivideScaled(b, 2.0f);
    EXPECT_EQ(a.Red(), 0.5f);
    a.SetCombination2(b, 1.0f, b, -1.0f);
    EXPECT_TRUE(a.IsZero());

    // A curve takes part through its conversion to RGB: white stays white.
    const float white[3] = {1.0f, 1.0f, 1.0f};
    SpectralCurve curve;
    SpectralCurve::FromRGB(curve, white);
    RgbSpectralFunction c(0.5f, 0.25f, 2.0f);
    c.Multiply(curve);
    EXPECT_NEAR(c.Red(), 0.5f, 0.01f);
    EXPECT_NEAR(c.Green(), 0.25f, 0.01f);
    EXPECT_NEAR(c.Blue(), 2.0f, 0.02f);
    // The bare base converts to 0.
    c.Assign(SpectralFunction());
    EXPECT_TRUE(c.IsZero());
}

TEST(SpectralConversionTableTest, RoundTripsBetweenRepresentations)
{
    const float colours[][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.2f, 0.6f, 0.3f}, {1, 1, 1}};
    for (const auto& rgb : colours) {
        const RgbSpectralFunction source(rgb[0], rgb[1], rgb[2]);
        const ColorSpectralFunction xyz(source);
        EXPECT_FLOAT_EQ(xyz.Luminance(), source.Luminance());
        const RgbSpectralFunction back(xyz);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(back.Components()[i], rgb[i], 1e-5f);

        // Into a curve on its own grid and back.
        const float flat[81] = {};
        SpectralCurve curve;
        curve.SetSamples(flat, 81);
        // Assign reads other functions through ValueAt, which a triple
        // answers with 0: zero samples, the source's luminance.
        curve.Assign(source);
        EXPECT_EQ(curve.Sum(), 0.0f);
        EXPECT_EQ(curve.Luminance(), source.Luminance());
        ASSERT_TRUE(SpectralConversionTable::Convert(source, curve));
        EXPECT_FLOAT_EQ(curve.Luminance(), source.Luminance());
        SpectralCurve built;
        SpectralCurve::FromRGB(built, rgb);
        for (uint32_t k = 0; k < 81; k += 10) EXPECT_FLOAT_EQ(curve.SampleValue(k), built.SampleValue(k));
        const RgbSpectralFunction fromCurve(curve);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(fromCurve.Components()[i], rgb[i], 0.02f);
    }
    // Codes of 7 and more are never looked up.
    EXPECT_EQ(SpectralConversionTable::Entry(7, 2), nullptr);
    EXPECT_EQ(SpectralConversionTable::Entry(2, 7), nullptr);
    ASSERT_NE(SpectralConversionTable::Entry(0, 2), nullptr);
}

TEST(ColorSpectralFunctionTest, MatchingCurves)
{
    const ColorSpectralFunction xyz(0.25f, 0.5f, 0.75f);
    EXPECT_EQ(xyz.Representation(), 3u);
    EXPECT_EQ(xyz.Luminance(), 0.5f);
    EXPECT_TRUE(xyz.HasMatchingCurves());
    EXPECT_EQ(xyz.MatchingCurveLength(), 81u);
    ASSERT_NE(xyz.MatchingCurve(1), nullptr);
    EXPECT_EQ(xyz.MatchingCurve(1)[40], SpectralTable5nm[40][kColumnY]);
    EXPECT_EQ(xyz.MatchingCurve(3), nullptr);
    // A curve converts by the normalised matching means.
    const float rgb[3] = {0.3f, 0.6f, 0.9f};
    SpectralCurve curve;
    SpectralCurve::FromRGB(curve, rgb);
    const ColorSpectralFunction converted(curve);
    EXPECT_FLOAT_EQ(converted.Luminance(), curve.Luminance());
    EXPECT_FLOAT_EQ(converted.Components()[0], curve.ColorMatchingMean(kColumnX));
}

}  // namespace
}  // namespace mireo
