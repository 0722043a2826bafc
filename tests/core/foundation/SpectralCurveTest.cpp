#include "shading/SpectralCurve.h"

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
        EXPECT_EQ(curve.GetRepresentation(), 6u);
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
    EXPECT_NEAR(curve.GetLuminance(), 0.5f, 0.001f);
    EXPECT_FLOAT_EQ(curve.GetLuminance(), curve.ColorMatchingMean(kColumnY));
    // A green curve is brighter than a blue one.
    const float green[3] = {0, 1, 0}, blue[3] = {0, 0, 1};
    SpectralCurve g, b;
    SpectralCurve::FromRGB(g, green);
    SpectralCurve::FromRGB(b, blue);
    EXPECT_GT(g.GetLuminance(), 5.0f * b.GetLuminance());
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
    EXPECT_EQ(copy.GetLuminance(), 0.25f);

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

}  // namespace
}  // namespace mireo
