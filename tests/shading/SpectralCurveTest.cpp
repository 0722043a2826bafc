#include "core/object/SpectralCurve.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/foundation/Spectrum.h"

namespace mireo {
namespace {

TEST(SpectralCurveTest, FromRgbGivesTableColumns)
{
    struct Case { float rgb[3]; int column; };  // column -1: all zero
    const Case cases[] = {
        {{1, 1, 1}, kColumnWhite},
        {{0, 0, 0}, -1},
        {{0, 0, 1}, kColumnWhite + SpectrumBasis::Blue},
        {{1, 1, 0}, kColumnWhite + SpectrumBasis::Yellow},
    };
    for (const Case& c : cases) {
        SpectralCurve curve;
        SpectralCurve::FromRGB(curve, c.rgb);
        EXPECT_EQ(curve.Representation(), 6u);
        EXPECT_EQ(curve.MinWavelength(), 380.0f);
        EXPECT_EQ(curve.MaxWavelength(), 780.0f);
        ASSERT_EQ(curve.SampleCount(), 81u);
        EXPECT_EQ(curve.SampleArray().Capacity(), 81u);
        for (int k = 0; k < 81; ++k) {
            EXPECT_FLOAT_EQ(curve.Samples()[k], c.column < 0 ? 0.0f : SpectralTable5nm[k][c.column]) << k;
        }
    }
}

TEST(SpectralCurveTest, FromRgbStoresTheLuminance)
{
    SpectralCurve curve;
    const float grey[3] = {0.5f, 0.5f, 0.5f};
    SpectralCurve::FromRGB(curve, grey);
    // The white basis is nearly flat at 1.
    EXPECT_NEAR(curve.Luminance(), 0.5f, 0.001f);
    EXPECT_FLOAT_EQ(curve.Luminance(), curve.ColorMatchingMean(kColumnY));
    // A green curve is brighter than a blue one.
    const float green[3] = {0, 1, 0}, blue[3] = {0, 0, 1};
    SpectralCurve g, b;
    SpectralCurve::FromRGB(g, green);
    SpectralCurve::FromRGB(b, blue);
    EXPECT_GT(g.Luminance(), 5.0f * b.Luminance());
}

TEST(SpectralCurveTest, ValueAtInterpolatesAndHoldsTheEnds)
{
    SpectralCurve curve(500.0f, 600.0f);
    EXPECT_EQ(curve.ValueAt(550.0f), 0.0f);  // no samples
    const float samples[3] = {1.0f, 3.0f, 2.0f};
    curve.SetSamples(samples, 3);
    struct Case { float wavelength, value; };
    const Case cases[] = {{400, 1}, {500, 1}, {525, 2}, {550, 3}, {575, 2.5f}, {600, 2}, {700, 2}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(curve.ValueAt(c.wavelength), c.value) << c.wavelength;
    // A broken range reads no sample out of bounds.
    SpectralCurve broken(NAN, 600.0f);
    broken.SetSamples(samples, 3);
    EXPECT_TRUE(std::isnan(broken.ValueAt(550.0f)));
    SpectralCurve reversed(600.0f, 500.0f);
    reversed.SetSamples(samples, 3);
    EXPECT_EQ(reversed.ValueAt(550.0f), 1.0f);

    const float only = 4.0f;
    curve.SetSamples(&only, 1);
    EXPECT_EQ(curve.ValueAt(123.0f), 4.0f);
}

TEST(SpectralCurveTest, LuminousIntegral)
{
    const float one = 1.0f;
    SpectralCurve flat;
    flat.SetSamples(&one, 1);
    EXPECT_NEAR(SpectralFunction::LuminousIntegral(flat), GetSpectralLumenScale(), 0.05f);
    EXPECT_EQ(SpectralFunction::LuminousIntegral(SpectralCurve()), 0.0f);
    EXPECT_EQ(SpectralFunction::LuminousIntegral(SpectralFunction()), 0.0f);

    // A curve over 500-600 nm: its first sample below, its last above; on the
    // 5 nm grid its interpolant equals the grid values.
    const float samples[3] = {1.0f, 3.0f, 2.0f};
    SpectralCurve part(500.0f, 600.0f);
    part.SetSamples(samples, 3);
    float grid[80];
    for (int i = 0; i < 80; ++i) grid[i] = part.ValueAt(380.0f + 5.0f * i);
    EXPECT_NEAR(SpectralFunction::LuminousIntegral(part), SampledLuminousIntegral(grid, 10), 0.05f);
    EXPECT_GT(SpectralFunction::LuminousIntegral(part), 72982.97f);
}

TEST(SpectralCurveTest, IntegralIsTheTrapezoidRule)
{
    const float samples[3] = {1.0f, 2.0f, 3.0f};
    SpectralCurve curve(400.0f, 500.0f);
    curve.SetSamples(samples, 3);
    EXPECT_FLOAT_EQ(SpectralFunction::Integral(curve), 200.0f);
    curve.SetSamples(samples, 1);
    EXPECT_EQ(SpectralFunction::Integral(curve), 0.0f);
}

TEST(SpectralCurveTest, CopiesDuplicateOwnedAndShareBorrowedSamples)
{
    const float samples[2] = {1.0f, 2.0f};
    SpectralCurve owned(390.0f, 700.0f);
    owned.SetSamples(samples, 2);
    owned.SetLuminance(0.25f);
    const SpectralCurve copy = owned;
    EXPECT_NE(copy.Samples(), owned.Samples());
    EXPECT_EQ(copy.SampleCount(), 2u);
    EXPECT_EQ(copy.Samples()[1], 2.0f);
    EXPECT_EQ(copy.MinWavelength(), 390.0f);
    EXPECT_EQ(copy.Luminance(), 0.25f);

    float held[3] = {5, 6, 7};
    SpectralCurve borrowed;
    borrowed.SampleArray() = Array<float>::View(held, 3);
    SpectralCurve view;
    view = borrowed;
    EXPECT_EQ(view.Samples(), held);
    EXPECT_TRUE(view.SampleArray().IsBorrowed());

    // Setting samples from the curve's own storage.
    SpectralCurve self = owned;
    self.SetSamples(self.Samples(), 2);
    EXPECT_EQ(self.Samples()[0], 1.0f);
}

TEST(SpectralCurveTest, SharedEmptyCurve)
{
    EXPECT_EQ(SharedEmptySpectralCurve.MinWavelength(), 380.0f);
    EXPECT_EQ(SharedEmptySpectralCurve.MaxWavelength(), 780.0f);
    EXPECT_EQ(SharedEmptySpectralCurve.SampleCount(), 0u);
    EXPECT_EQ(SharedEmptySpectralCurve.Samples(), nullptr);
}

TEST(SpectralCurveTest, EmptyAndSingleSampleCurves)
{
    SpectralCurve empty;
    EXPECT_EQ(empty.ValueAt(500.0f), 0.0f);
    EXPECT_EQ(empty.Sum(), 0.0f);
    EXPECT_EQ(empty.Mean(), 0.0f);
    EXPECT_EQ(empty.Maximum(), 0.0f);
    EXPECT_TRUE(empty.IsZero());
    SpectralCurve one(450.0f, 650.0f);
    const float only = 2.5f;
    one.SetSamples(&only, 1);
    for (float wavelength : {300.0f, 450.0f, 555.0f, 900.0f}) EXPECT_EQ(one.ValueAt(wavelength), 2.5f);
    EXPECT_EQ(one.SampleWavelength(0), 450.0f);
    // Only negative samples: the maximum starts from 0.
    const float negative[2] = {-1.0f, -2.0f};
    one.SetSamples(negative, 2);
    EXPECT_EQ(one.Maximum(), 0.0f);
    EXPECT_EQ(one.Sum(), -3.0f);
    EXPECT_EQ(one.Mean(), -1.5f);
}

TEST(SpectralCurveTest, QueriesOfTheSampledRepresentation)
{
    const float samples[5] = {1.0f, 2.0f, 4.0f, 3.0f, 0.5f};
    SpectralCurve curve(400.0f, 600.0f);
    curve.SetSamples(samples, 5);
    EXPECT_TRUE(curve.IsSampled());
    EXPECT_FALSE(curve.IsTristimulus());
    EXPECT_FALSE(curve.IsOne());
    EXPECT_FALSE(curve.IsPositive());
    EXPECT_EQ(curve.MatchingCurve(0), nullptr);
    EXPECT_EQ(curve.SampleWavelength(3), 550.0f);
    EXPECT_EQ(curve.SampleValue(2), 4.0f);
    EXPECT_EQ(curve.Maximum(), 4.0f);
    EXPECT_EQ(curve.Sum(), 10.5f);
    // Exactly at the ends and at a sample.
    EXPECT_EQ(curve.ValueAt(600.0f), 0.5f);
    EXPECT_EQ(curve.ValueAt(500.0f), 4.0f);
    curve.SetSampleValue(2, 5.0f);
    EXPECT_EQ(curve.ValueAt(500.0f), 5.0f);
    EXPECT_TRUE(curve.IsZero());  // the luminance is not updated by a sample write
}

TEST(SpectralCurveTest, ArithmeticKeepsTheGridAndTheLuminance)
{
    const float rgb[3] = {0.2f, 0.5f, 0.8f};
    SpectralCurve a;
    SpectralCurve::FromRGB(a, rgb);
    const float base = a.Luminance();
    a.AddScalar(0.25f);
    EXPECT_EQ(a.Luminance(), base + 0.25f);
    a.SubtractScalar(0.25f);
    a.Scale(2.0f);
    EXPECT_EQ(a.Luminance(), (base + 0.25f - 0.25f) * 2.0f);
    a.DivideScalar(2.0f);

    // Same grid: element by element; a different grid reads through ValueAt.
    SpectralCurve b = a;
    b.Add(a);
    for (uint32_t i = 0; i < 81; ++i) EXPECT_EQ(b.SampleValue(i), a.SampleValue(i) + a.SampleValue(i));
    EXPECT_EQ(b.Luminance(), a.Luminance() + a.Luminance());
    const float coarse[3] = {1.0f, 2.0f, 3.0f};
    SpectralCurve other(380.0f, 780.0f);
    other.SetSamples(coarse, 3);
    other.SetLuminance(7.0f);
    SpectralCurve c = a;
    c.SubtractScaled(other, 0.5f);
    EXPECT_EQ(c.MinWavelength(), 380.0f);
    ASSERT_EQ(c.SampleCount(), 81u);
    for (uint32_t i = 0; i < 81; i += 20) {
        EXPECT_FLOAT_EQ(c.SampleValue(i), a.SampleValue(i) - other.ValueAt(380.0f + 5.0f * float(i)) * 0.5f);
    }
    EXPECT_FLOAT_EQ(c.Luminance(), a.Luminance() - 3.5f);

    // Products recompute the luminance from the samples.
    SpectralCurve d = a;
    d.Multiply(other);
    EXPECT_FLOAT_EQ(d.Luminance(), d.ColorMatchingMean(kColumnY));
    d.DivideScaled(other, 2.0f);
    for (uint32_t i = 0; i < 81; i += 20) EXPECT_NEAR(d.SampleValue(i), a.SampleValue(i) * 0.5f, 1e-6f);
    d.Fill(1.0f);
    EXPECT_NEAR(d.Luminance(), 1.0f, 1e-5f);
    d.Scale(0.0f);
    EXPECT_TRUE(d.IsZero());

    // The base combinations go through SetScaled and AddScaled.
    SpectralCurve e = a;
    e.SetCombination3(a, 1.0f, a, 2.0f, a, -3.0f);
    for (uint32_t i = 0; i < 81; i += 20) EXPECT_NEAR(e.SampleValue(i), 0.0f, 1e-6f);
}

TEST(SpectralCurveTest, AssignLeavesTheTargetGrid)
{
    const float rgb[3] = {1.0f, 0.5f, 0.25f};
    SpectralCurve full;
    SpectralCurve::FromRGB(full, rgb);
    SpectralCurve empty;
    empty.Assign(full);
    EXPECT_EQ(empty.SampleCount(), 0u);
    EXPECT_EQ(empty.Luminance(), full.Luminance());

    const float two[2] = {0.0f, 0.0f};
    SpectralCurve coarse(500.0f, 600.0f);
    coarse.SetSamples(two, 2);
    coarse.Assign(full);
    EXPECT_EQ(coarse.SampleCount(), 2u);
    EXPECT_EQ(coarse.SampleValue(0), full.ValueAt(500.0f));
    EXPECT_EQ(coarse.SampleValue(1), full.ValueAt(600.0f));
    // A function of representation 0 is zero everywhere.
    coarse.Assign(SpectralFunction());
    EXPECT_EQ(coarse.SampleValue(0), 0.0f);
    EXPECT_EQ(coarse.Luminance(), 0.0f);
}

TEST(SpectralFunctionTest, TheBareBaseIsColourless)
{
    SpectralFunction bare;
    EXPECT_EQ(bare.Representation(), 0u);
    EXPECT_TRUE(bare.IsZero());
    EXPECT_EQ(bare.SampleCount(), 0u);
    EXPECT_EQ(bare.Samples(), nullptr);
    const float rgb[3] = {1.0f, 1.0f, 1.0f};
    SpectralCurve white;
    SpectralCurve::FromRGB(white, rgb);
    bare.Assign(white);
    bare.Add(white);
    bare.Fill(3.0f);
    bare.SetLuminance(2.0f);
    bare.SetCombination2(white, 1.0f, white, 1.0f);
    EXPECT_EQ(bare.Luminance(), 0.0f);
    EXPECT_EQ(bare.ValueAt(550.0f), 0.0f);
    EXPECT_EQ(bare.Duplicate(), nullptr);
}

}  // namespace
}  // namespace mireo
