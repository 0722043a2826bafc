#include "shading/ConstantTexture.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/object/Variant.h"
#include "shading/BitmapEvaluator.h"
#include "shading/TextureSettings.h"

namespace mireo {
namespace {

ObjectRef NewTexture()
{
    ObjectRef texture;
    texture.InitNew(new ConstantTexture());
    return texture;
}

const ConstantEvaluator& EvaluatorOf(Object& texture)
{
    return *static_cast<const ConstantEvaluator*>(static_cast<TextureObject&>(texture).GetEvaluatorConst());
}

TEST(ConstantTextureTest, FactoryDefaultsAndIdentity)
{
    ObjectRef texture = NewTexture();
    EXPECT_TRUE(texture->GetClassName().EqualsExact("Constant Texture"));
    EXPECT_TRUE(texture->GetRevision().EqualsExact("$Revision: 116 $"));
    const StringArray names = texture->GetParameterNames(nullptr);
    ASSERT_EQ(names.Count(), 1u);
    EXPECT_TRUE(names[0].EqualsExact("Color"));
    const ConstantEvaluator& e = EvaluatorOf(*texture);
    EXPECT_EQ(e.GetAverageScalar(), 0.0f);
    EXPECT_TRUE(e.IsZero());
    EXPECT_FALSE(e.IsOne());
    EXPECT_EQ(e.GetEvaluatorType(), 1u);
    EXPECT_EQ(e.GetColorRepresentation(), 2u);
    EXPECT_FALSE(e.NeedsShadingPoint());
    // Normals and vectors keep the base answers.
    float v[3];
    e.EvaluateVectorAt(v, 0.2f, 0.3f, 0.4f, 0, nullptr);
    EXPECT_EQ(v[0], 0.0f);
    const Frame frame;
    const float uv[2] = {0.0f, 0.0f};
    e.EvaluateNormalAtUV(v, uv, frame, frame, 0, nullptr);
    EXPECT_EQ(v[2], 1.0f);
}

TEST(ConstantTextureTest, ColourParameter)
{
    ObjectRef texture = NewTexture();
    ASSERT_TRUE(texture->SetParameter(String("Color"), Variant::FromRgb(0.5f, 0.5f, 0.5f), nullptr));
    Variant value;
    ASSERT_TRUE(texture->GetParameter(String("Color"), value, nullptr));
    EXPECT_EQ(value.GetKind(), VariantKind::Rgb);
    EXPECT_EQ(value.GetRgb().green, 0.5f);
    const ConstantEvaluator& e = EvaluatorOf(*texture);
    EXPECT_NEAR(e.LinearRgb()[0], 0.2176f, 1e-4f);
    EXPECT_EQ(e.GetAverageScalar(), 1.5f * 0.33333334f);

    // Refused values keep the colour.
    EXPECT_FALSE(texture->SetParameter(String("Color"), Variant::FromText("1 1 1"), nullptr));
    EXPECT_FALSE(texture->SetParameter(String("Color"), Variant::FromReal(1.0f), nullptr));
    EXPECT_FALSE(texture->SetParameter(String("Colour"), Variant::FromRgb(1, 1, 1), nullptr));
    EXPECT_EQ(e.Rgb()[0], 0.5f);
    value = Variant::FromInteger(3);
    EXPECT_FALSE(texture->GetParameter(String("color"), value, nullptr));
    EXPECT_EQ(value.IntegerValue(), 3);

    ASSERT_TRUE(texture->SetParameter(String("Color"), Variant::FromRgb(1.0f, 1.0f, 1.0f), nullptr));
    EXPECT_TRUE(e.IsOne());
    ASSERT_TRUE(texture->SetParameter(String("Color"), Variant::FromRgb(1.0f, 1.0f, 0.999f), nullptr));
    EXPECT_FALSE(e.IsOne());
}

TEST(ConstantTextureTest, LinearColourKeepsTheGammaOfItsTime)
{
    TextureSettings::SetGamma(1.0f);
    const float rgb[3] = {0.5f, 0.25f, 1.0f};
    ObjectRef texture;
    texture.InitNew(ConstantTexture::FromRGB(rgb));
    TextureSettings::SetGamma(TextureSettings::kDefaultGamma);
    EXPECT_EQ(TextureObject::GetColorRetrieval().gammaExponent, TextureSettings::kDefaultGamma);
    const ConstantEvaluator& e = EvaluatorOf(*texture);
    EXPECT_EQ(e.LinearRgb()[0], 0.5f);
    EXPECT_EQ(e.LinearRgb()[1], 0.25f);

    // Copies take both triples as they are.
    ObjectRef clone;
    texture->Clone(clone);
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->GetCountWord(), RefCounted::kFirstReference);
    EXPECT_EQ(EvaluatorOf(*clone).LinearRgb()[1], 0.25f);
    Ref<TextureEvaluator> standalone;
    standalone.InitNew(static_cast<TextureObject&>(*texture).CreateEvaluator());
    ASSERT_TRUE(standalone);
    EXPECT_EQ(standalone->GetEvaluatorType(), 1u);
    EXPECT_EQ(static_cast<const ConstantEvaluator&>(*standalone).LinearRgb()[1], 0.25f);
    texture->SetParameter(String("Color"), Variant::FromRgb(0, 0, 0), nullptr);
    EXPECT_EQ(static_cast<const ConstantEvaluator&>(*standalone).Rgb()[0], 0.5f);

    ObjectRef target = NewTexture();
    auto& targetTexture = static_cast<TextureObject&>(*target);
    EXPECT_TRUE(targetTexture.SetFromEvaluator(*standalone));
    EXPECT_EQ(EvaluatorOf(*target).LinearRgb()[1], 0.25f);
    EXPECT_EQ(EvaluatorOf(*target).Rgb()[1], 0.25f);
    EXPECT_FALSE(targetTexture.SetFromEvaluator(BitmapEvaluator()));
    EXPECT_FALSE(targetTexture.SetFromEvaluator(TextureEvaluator()));
    EXPECT_EQ(EvaluatorOf(*target).Rgb()[0], 0.5f);
}

}  // namespace
}  // namespace mireo
