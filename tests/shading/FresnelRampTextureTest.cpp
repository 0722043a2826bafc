#include "shading/FresnelRampTexture.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/object/ListParameterType.h"
#include "core/object/ShadingPoint.h"
#include "core/object/Variant.h"
#include "shading/CheckerEvaluator.h"

namespace mireo {
namespace {

float GrayAt(const FresnelRampTexture& texture, float x, float z)
{
    const float direction[3] = {x, 0.0f, z};
    float rgb[3];
    texture.Evaluator().EvaluateRgb(direction, rgb);
    return rgb[0];
}

void SetType(FresnelRampTexture& texture, const char* type)
{
    ASSERT_TRUE(texture.SetParameter(String("Ramp Type"), Variant::FromText(type), nullptr)) << type;
}

TEST(FresnelRampTextureTest, AnalyticRampsAgainstClosedForms)
{
    FresnelRampTexture texture;
    // Reflectance of n = 1.5: 0.04 at normal incidence, near 1 grazing,
    // the normal value again exactly in the tangent plane.
    EXPECT_NEAR(GrayAt(texture, 0, 1), 0.04f, 1e-5f);
    EXPECT_GT(GrayAt(texture, 1, 1e-4f), 0.99f);
    EXPECT_NEAR(GrayAt(texture, 1, 0), 0.04f, 1e-5f);
    EXPECT_NEAR(GrayAt(texture, 0.3f, -0.5f), GrayAt(texture, 3.0f, 5.0f), 1e-5f);
    // Against the exact dielectric formula at 60 degrees.
    {
        const float ci = 0.5f, n = 1.5f;
        const float ct = std::sqrt(1 - (1 - ci * ci) / (n * n));
        const float rs = (ci - n * ct) / (ci + n * ct), rp = (n * ci - ct) / (n * ci + ct);
        EXPECT_NEAR(GrayAt(texture, std::sqrt(3.0f) / 2, 0.5f), 0.5f * (rs * rs + rp * rp), 2e-4f);
    }
    SetType(texture, "Fresnel Transmittance");
    EXPECT_NEAR(GrayAt(texture, 0, 1), 0.96f, 1e-5f);
    ASSERT_TRUE(texture.SetParameter(String("Index of Refraction"), Variant::FromReal(1.0f), nullptr));
    for (const float x : {0.0f, 0.5f, 3.0f}) EXPECT_NEAR(GrayAt(texture, x, 1), 1.0f, 1e-5f) << x;
    // Beyond the critical angle of n = 0.5: total reflection.
    ASSERT_TRUE(texture.SetParameter(String("Index of Refraction"), Variant::FromReal(0.5f), nullptr));
    EXPECT_EQ(GrayAt(texture, 0.8f, 0.6f), 0.0f);
    SetType(texture, "Fresnel Reflectance");
    EXPECT_NEAR(GrayAt(texture, 0.8f, 0.6f), 1.0f, 1e-6f);

    SetType(texture, "Linear Increasing");
    EXPECT_EQ(GrayAt(texture, 1, 0), 1.0f);
    ASSERT_TRUE(texture.SetParameter(String("Exponent"), Variant::FromReal(2.0f), nullptr));
    EXPECT_NEAR(GrayAt(texture, 0.6f, 0.8f), 0.04f, 1e-5f);
    ASSERT_TRUE(texture.SetParameter(String("Exponent"), Variant::FromReal(0.0f), nullptr));
    EXPECT_EQ(GrayAt(texture, 0.6f, 0.8f), 1.0f);
    EXPECT_EQ(GrayAt(texture, 0, 1), 0.0f);

    // The texture-space form runs along u: u = 0.1 is the cosine 1/sqrt(2).
    SetType(texture, "Linear Decreasing");
    ASSERT_TRUE(texture.SetParameter(String("Exponent"), Variant::FromReal(1.0f), nullptr));
    Spectrum at;
    texture.GetEvaluatorConst()->EvaluateColorAt(0.1f, 7.0f, 3.0f, at, 1, nullptr);
    const float c = 1.0f / std::sqrt(2.0f);
    const Spectrum expected = Spectrum::FromRgb(c, c, c);
    for (int i = 0; i < Spectrum::kBands; ++i) EXPECT_NEAR(at[i], expected[i], 1e-4f);
}

TEST(FresnelRampTextureTest, ParametersTypesAndFlags)
{
    FresnelRampTexture texture;
    EXPECT_TRUE(texture.GetRevision().EqualsExact("$Revision: 1641 $"));
    EXPECT_EQ(texture.GetParameterType(String("Ramp Type"), nullptr), 4);
    EXPECT_EQ(texture.GetParameterType(String("Low Color"), nullptr), 1000);
    EXPECT_EQ(texture.GetParameterType(String("Index of Refraction"), nullptr), 3);
    EXPECT_EQ(texture.GetParameterType(String("Red Curve"), nullptr), 2011);
    EXPECT_EQ(texture.GetParameterType(String("Red Curve (f)"), nullptr), 2010);
    EXPECT_EQ(texture.GetParameterType(String("Gray Curve"), nullptr), 0);
    EXPECT_EQ(texture.GetParameterType(String("Gray Mode"), nullptr), 1);
    EXPECT_EQ(texture.GetParameterType(String("Nothing"), nullptr), 0);
    EXPECT_EQ(texture.GetParameterOptions(String("Ramp Type"), nullptr).Count(), 6u);
    SetType(texture, "HSV Curves");

    // Index 0 or below switches to the linear decreasing ramp and keeps the index.
    ASSERT_TRUE(texture.SetParameter(String("Index of Refraction"), Variant::FromReal(0.0f), nullptr));
    EXPECT_EQ(texture.Evaluator().rampType, FresnelRampEvaluator::LinearDecreasing);
    EXPECT_EQ(texture.Evaluator().indexOfRefraction, 1.5f);
    EXPECT_FALSE(texture.SetParameter(String("Index of Refraction"), Variant::FromText("2"), nullptr));
    EXPECT_FALSE(texture.SetParameter(String("Ramp Type"), Variant::FromText("Sideways"), nullptr));
    EXPECT_FALSE(texture.SetParameter(String("Low Color"), Variant::FromText("1 1 1"), nullptr));
    ASSERT_TRUE(texture.SetParameter(String("Inverted Attenuation"), Variant::FromBoolean(true), nullptr));
    EXPECT_EQ(texture.Evaluator().rampType, FresnelRampEvaluator::FresnelTransmittance);

    EXPECT_EQ(texture.GetUiItemFlags(0, 3).first, 65u);
    SetType(texture, "RGB Curves");
    EXPECT_EQ(texture.GetUiItemFlags(0, 1).first, 69u);
    EXPECT_EQ(texture.GetUiItemFlags(0, 3).first, 69u);
    EXPECT_EQ(texture.GetUiItemFlags(0, 4).first, 69u);
    EXPECT_EQ(texture.GetUiItemFlags(0, 0).first, 65u);
    EXPECT_TRUE(texture.GetUiItemName(0, 5).EqualsExact("RGB Curves"));
}

TEST(FresnelRampTextureTest, CurveCommandsAndLists)
{
    FresnelRampTexture texture;
    // Curve types with an empty table render black, not the low colour.
    SetType(texture, "Gray Curve");
    ASSERT_TRUE(texture.SetParameter(String("Low Color"), Variant::FromRgb(0.2f, 0.2f, 0.2f), nullptr));
    EXPECT_EQ(GrayAt(texture, 0, 1), 0.0f);
    ASSERT_TRUE(texture.SetParameter(String("Low Color"), Variant::FromRgb(0, 0, 0), nullptr));
    SetType(texture, "Fresnel Reflectance");

    ASSERT_TRUE(texture.Message(String("Edit Gray Curve"), nullptr));
    ASSERT_EQ(texture.Evaluator().curve.Count(), 91u);
    Variant value;
    ASSERT_TRUE(texture.GetParameter(String("Gray Mode"), value, nullptr));
    EXPECT_TRUE(value.BooleanValue());
    ASSERT_TRUE(texture.GetParameter(String("Gray Curve (f)"), value, nullptr));
    const auto* reals = static_cast<const Array<float>*>(value.GetDataPointer());
    ASSERT_EQ(reals->Count(), 91u);
    EXPECT_EQ((*reals)[0], 82.0f * 32.0f / 65535.0f);
    // The tabulated curve reproduces the analytic ramp it came from.
    EXPECT_NEAR(GrayAt(texture, 0, 1), 0.04f, 1e-3f);

    // Gray to RGB keeps red and green and the gray in blue within half a step.
    const Array<uint32_t> gray = texture.Evaluator().curve;
    ASSERT_TRUE(texture.Message(String("Edit RGB Curves"), nullptr));
    for (uint32_t i = 0; i < 91; ++i) {
        const uint32_t before = gray[i], after = texture.Evaluator().curve[i];
        EXPECT_EQ(after >> 10, before >> 10) << i;
        EXPECT_NEAR(float(after & 0x3FF) / 1023.0f, float((before >> 10) & 0x7FF) / 2047.0f, 0.5f / 1023.0f) << i;
    }
    // Levels of one channel; written under the wrong type they are refused.
    Array<uint16_t> levels;
    for (int i = 0; i < 10; ++i) levels.Append(uint16_t(65535));
    ASSERT_TRUE(texture.SetParameter(String("Red Curve"), Variant::FromList(&levels, Fixed2ByteListType, true), nullptr));
    EXPECT_EQ(texture.Evaluator().curve[9] >> 21, 2047u);
    EXPECT_EQ(texture.Evaluator().curve[10] >> 21, gray[10] >> 21);
    EXPECT_FALSE(texture.SetParameter(String("Gray Curve"), Variant::FromList(&levels, Fixed2ByteListType, true), nullptr));
    EXPECT_FALSE(texture.SetParameter(String("Blue Curve (f)"), Variant::FromReal(1.0f), nullptr));
    Array<float> many;
    for (int i = 0; i < 100; ++i) many.Append(1.0f);
    ASSERT_TRUE(texture.SetParameter(String("Blue Curve (f)"), Variant::FromList(&many, RealListType, true), nullptr));
    EXPECT_EQ(texture.Evaluator().curve.Count(), 100u);
    EXPECT_EQ(texture.Evaluator().curve[99] & 0x3FF, 1023u);

    // A standalone copy keeps its table; Delete Curve returns to the reflectance ramp.
    Ref<TextureEvaluator> standalone;
    standalone.InitNew(texture.CreateEvaluator());
    ASSERT_TRUE(texture.Message(String("Delete Curve"), nullptr));
    EXPECT_EQ(texture.Evaluator().rampType, FresnelRampEvaluator::FresnelReflectance);
    EXPECT_EQ(texture.Evaluator().curve.Count(), 0u);
    EXPECT_EQ(static_cast<const FresnelRampEvaluator&>(*standalone).curve.Count(), 100u);
    ASSERT_TRUE(texture.GetParameter(String("Red Curve"), value, nullptr));
    EXPECT_EQ(static_cast<const Array<uint32_t>*>(value.GetDataPointer())->Count(), 91u);
    EXPECT_EQ(texture.Evaluator().curve.Count(), 0u);
    EXPECT_FALSE(texture.SetFromEvaluator(CheckerEvaluator()));
    ASSERT_TRUE(texture.SetFromEvaluator(*standalone));
    EXPECT_EQ(texture.Evaluator().rampType, FresnelRampEvaluator::RgbCurves);
    EXPECT_FALSE(texture.Message(String("Delete Curves"), nullptr));

    // HSV: saturation 0 is the value's gray, hue 0 at full saturation red.
    SetType(texture, "HSV Curves");
    Array<uint32_t> hsv;
    hsv.Append((0u << 21) | (2047u << 10) | 1023u);
    ASSERT_TRUE(texture.SetParameter(String("Color Curve"), Variant::FromList(&hsv, IndexListType, true), nullptr));
    const float direction[3] = {0.3f, 0.1f, 0.5f};
    float rgb[3];
    texture.Evaluator().EvaluateRgb(direction, rgb);
    EXPECT_EQ(rgb[0], 1.0f);
    EXPECT_EQ(rgb[1], 0.0f);
    EXPECT_EQ(rgb[2], 0.0f);
    // Delete Curve under HSV keeps the type and renders black.
    ASSERT_TRUE(texture.Message(String("Delete Curve"), nullptr));
    EXPECT_EQ(texture.Evaluator().rampType, FresnelRampEvaluator::HsvCurves);
    EXPECT_EQ(GrayAt(texture, 0, 1), 0.0f);
}

}  // namespace
}  // namespace mireo
