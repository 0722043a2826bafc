#include "shading/ConstantSpectrumTexture.h"

#include <gtest/gtest.h>

#include "core/object/Variant.h"

namespace mireo {
namespace {

Spectrum Bands(const TextureObject& texture)
{
    Spectrum out(1.0f, &SpectralBandTable);
    texture.GetEvaluatorConst()->EvaluateColorAt(0.0f, 0.0f, 0.0f, out, 1, nullptr);
    return out;
}

SpectralCurve Ramp(float minimum, float maximum, uint32_t count, float luminance)
{
    SpectralCurve curve(minimum, maximum);
    float samples[128];
    for (uint32_t i = 0; i < count; ++i) samples[i] = float(i);
    curve.SetSamples(samples, count);
    curve.SetLuminance(luminance);
    return curve;
}

TEST(ConstantSpectrumTextureTest, BandsArePointSamplesOfTheCurve)
{
    struct Case {
        const char* what;
        SpectralCurve curve;
        float expected[8];
    };
    const Case cases[] = {
        // 5 nm apart: band i lies at sample 6 + 8 i.
        {"81 samples", Ramp(380, 780, 81, 0.5f), {6, 14, 22, 30, 38, 46, 54, 62}},
        // 500-600 nm in 10 nm steps: clamped below and above.
        {"narrow", Ramp(500, 600, 11, 0.5f), {0, 0, 0, 3, 7, 10, 10, 10}},
        {"one sample", Ramp(380, 780, 1, 0.5f), {0, 0, 0, 0, 0, 0, 0, 0}},
        {"no samples", SpectralCurve(380, 780), {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ConstantSpectrumTexture texture;
        ASSERT_TRUE(texture.SetParameter(String("Color"), Variant::FromSpectrum(c.curve), nullptr)) << c.what;
        const Spectrum bands = Bands(texture);
        for (int i = 0; i < Spectrum::kBands; ++i) EXPECT_NEAR(bands[i], c.expected[i], 1e-4f) << c.what << " " << i;
    }
}

TEST(ConstantSpectrumTextureTest, ScalarsAndZeroFollowTheStoredLuminance)
{
    ConstantSpectrumTexture texture;
    EXPECT_TRUE(texture.GetRevision().EqualsExact("$Revision: 223 $"));
    const TextureEvaluator& e = *texture.GetEvaluatorConst();
    EXPECT_TRUE(e.IsZero());
    EXPECT_EQ(e.GetAverageScalar(), 0.0f);
    EXPECT_EQ(e.GetEvaluatorType(), 3u);
    EXPECT_EQ(e.GetColorRepresentation(), 6u);
    // Non-zero samples but a stored luminance of 0: still zero.
    texture.SetParameter(String("Color"), Variant::FromSpectrum(Ramp(380, 780, 81, 0.0f)), nullptr);
    EXPECT_TRUE(e.IsZero());
    EXPECT_EQ(e.EvaluateScalarAt(0.1f, 0.2f, 0.0f, 5, nullptr), 0.0f);
    texture.SetParameter(String("Color"), Variant::FromSpectrum(Ramp(380, 780, 81, 0.75f)), nullptr);
    EXPECT_FALSE(e.IsZero());
    EXPECT_EQ(e.EvaluateScalarAt(0.1f, 0.2f, 0.0f, 5, nullptr), 0.75f);
    SpectralCurve ones(380, 780);
    const float one[2] = {1.0f, 1.0f};
    ones.SetSamples(one, 2);
    ones.SetLuminance(1.0f);
    texture.SetParameter(String("Color"), Variant::FromSpectrum(ones), nullptr);
    EXPECT_FALSE(e.IsOne());
}

TEST(ConstantSpectrumTextureTest, ColorRoundTripsAndRefusesOtherTypes)
{
    ConstantSpectrumTexture texture;
    const SpectralCurve curve = Ramp(400, 700, 7, 0.3f);
    ASSERT_TRUE(texture.SetParameter(String("Color"), Variant::FromSpectrum(curve), nullptr));
    EXPECT_FALSE(texture.SetParameter(String("Color"), Variant::FromRgb(1, 0, 0), nullptr));
    EXPECT_FALSE(texture.SetParameter(String("Colour"), Variant::FromSpectrum(curve), nullptr));
    Variant value;
    ASSERT_TRUE(texture.GetParameter(String("Color"), value, nullptr));
    const SpectralCurve& back = value.GetSpectrum();
    EXPECT_EQ(back.MinWavelength(), 400.0f);
    EXPECT_EQ(back.MaxWavelength(), 700.0f);
    ASSERT_EQ(back.SampleCount(), 7u);
    EXPECT_EQ(back.Samples()[6], 6.0f);
    EXPECT_EQ(back.Luminance(), 0.3f);

    Ref<TextureEvaluator> standalone;
    standalone.InitNew(texture.CreateEvaluator());
    ASSERT_TRUE(standalone);
    texture.SetParameter(String("Color"), Variant::FromSpectrum(Ramp(380, 780, 2, 0.9f)), nullptr);
    EXPECT_EQ(static_cast<const ConstantSpectrumEvaluator&>(*standalone).curve.SampleCount(), 7u);
    ASSERT_TRUE(texture.SetFromEvaluator(*standalone));
    EXPECT_EQ(texture.Curve().SampleCount(), 7u);
}

}  // namespace
}  // namespace mireo
