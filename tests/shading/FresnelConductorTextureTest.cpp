#include "shading/FresnelConductorTexture.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/object/ShadingPoint.h"
#include "core/object/Variant.h"
#include "shading/CheckerEvaluator.h"
#include "tests/core/foundation/TempFolder.h"

namespace mireo {
namespace {

void Set(FresnelConductorTexture& texture, const char* name, float r, float g, float b)
{
    ASSERT_TRUE(texture.SetParameter(String(name), Variant::FromRgb(r, g, b), nullptr)) << name;
}

Spectrum ColorFor(const FresnelConductorTexture& texture, float x, float y, float z)
{
    const float direction[3] = {x, y, z};
    ShadingPoint point{};
    Spectrum out = Spectrum::FromRgb(0.0f, 0.0f, 0.0f);
    texture.GetEvaluatorConst()->EvaluateColor(direction, point, out, 1);
    return out;
}

void ExpectSpectrum(const Spectrum& actual, const Spectrum& expected, float tolerance, const char* what)
{
    for (int i = 0; i < Spectrum::kBands; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " band " << i;
}

TEST(FresnelConductorTextureTest, ReflectanceAgainstTheClosedForms)
{
    FresnelConductorTexture texture;
    // n = 1, k = 0: ((1 - c) / (1 + c))^1.1 in every channel.
    Set(texture, "Index of Refraction", 1.0f, 1.0f, 1.0f);
    Set(texture, "Absorption", 0.0f, 0.0f, 0.0f);
    struct Case {
        float x, y, z;
    };
    for (const Case d : {Case{0, 0, 1}, Case{0.6f, 0, 0.8f}, Case{0, 3, 4}, Case{1, 1, 1}}) {
        const float c = std::fabs(d.z) / std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        const float r = std::pow((1 - c) / (1 + c), 1.1f);
        ExpectSpectrum(ColorFor(texture, d.x, d.y, d.z), Spectrum::FromRgb(r, r, r), 2e-4f, "dielectric");
    }
    // Grazing: 1 whenever n^2 + k^2 is not 0.
    ExpectSpectrum(ColorFor(texture, 1, 0, 0), Spectrum::FromRgb(1, 1, 1), 1e-5f, "grazing");

    // Normal incidence of n = 0.2, k = 3: (9.64 / 10.44)^0.55.
    Set(texture, "Index of Refraction", 0.2f, 0.2f, 0.2f);
    Set(texture, "Absorption", 3.0f, 3.0f, 3.0f);
    const float expected = std::pow(9.64f / 10.44f, 0.55f);
    EXPECT_NEAR(expected, 0.957f, 1e-3f);
    ExpectSpectrum(ColorFor(texture, 0, 0, 2), Spectrum::FromRgb(expected, expected, expected), 2e-4f, "metal");

    // Length and the side of the surface do not matter; channels differ.
    Set(texture, "Index of Refraction", 0.17f, 0.35f, 1.5f);
    Set(texture, "Absorption", 3.1f, 2.7f, 1.9f);
    const Spectrum reference = ColorFor(texture, 0.3f, -0.2f, 0.7f);
    ExpectSpectrum(ColorFor(texture, 3.0f, -2.0f, 7.0f), reference, 1e-5f, "scaled");
    ExpectSpectrum(ColorFor(texture, 0.3f, -0.2f, -0.7f), reference, 1e-5f, "mirrored");
    float rgb[3];
    texture.Evaluator().Reflectance(1.0f, rgb);
    EXPECT_GT(rgb[0], rgb[2]);
    ExpectSpectrum(ColorFor(texture, 0, 0, 1), Spectrum::FromRgb(rgb[0], rgb[1], rgb[2]), 1e-5f, "gold");
}

TEST(FresnelConductorTextureTest, AnswersOnlyTheColourAtAHit)
{
    FresnelConductorTexture texture;
    const TextureEvaluator& e = *texture.GetEvaluatorConst();
    Spectrum out = Spectrum::FromRgb(1, 1, 1);
    e.EvaluateColorAt(0.3f, 0.4f, 0.0f, out, 1, nullptr);
    ExpectSpectrum(out, Spectrum::FromRgb(0, 0, 0), 0.0f, "at uv");
    EXPECT_EQ(e.EvaluateScalarAt(0.3f, 0.4f, 0.0f, 1, nullptr), 0.0f);
    EXPECT_EQ(e.GetAverageScalar(), 0.0f);
    EXPECT_FALSE(e.IsZero());
    EXPECT_FALSE(e.IsOne());
    EXPECT_FALSE(e.IsConstant());
    EXPECT_TRUE(e.NeedsShadingPoint());
    EXPECT_TRUE(e.IsProcedural());
    EXPECT_EQ(e.GetEvaluatorType(), 13u);
    EXPECT_EQ(e.GetColorRepresentation(), 2u);
}

TEST(FresnelConductorTextureTest, ParametersRefuseOtherTypes)
{
    FresnelConductorTexture texture;
    EXPECT_TRUE(texture.GetClassName().EqualsExact("Fresnel Conductor Texture"));
    EXPECT_TRUE(texture.GetRevision().EqualsExact("$Revision: 88 $"));
    const StringArray names = texture.GetParameterNames(nullptr);
    ASSERT_EQ(names.Count(), 3u);
    EXPECT_TRUE(names[2].EqualsExact("N-K File"));

    Set(texture, "Index of Refraction", 0.5f, 0.6f, 0.7f);
    EXPECT_FALSE(texture.SetParameter(String("Index of Refraction"), Variant::FromString(String("1 2 3")), nullptr));
    EXPECT_FALSE(texture.SetParameter(String("N-K File"), Variant::FromReal(1.0f), nullptr));
    EXPECT_FALSE(texture.SetParameter(String("index of refraction"), Variant::FromRgb(1, 2, 3), nullptr));
    Variant value;
    ASSERT_TRUE(texture.GetParameter(String("Index of Refraction"), value, nullptr));
    EXPECT_EQ(value.GetRgb().green, 0.6f);
    EXPECT_FALSE(texture.GetParameter(String("Color"), value, nullptr));

    EXPECT_TRUE(texture.GetUiGroupName(5).EqualsExact("Fresnel Conductor Options"));
    EXPECT_EQ(texture.GetUiGroupSize(0), 3u);
    EXPECT_EQ(texture.GetUiGroupSize(5), 0u);
    EXPECT_TRUE(texture.GetUiItemName(0, 1).EqualsExact("Absorption"));
    EXPECT_TRUE(texture.GetUiItemName(0, 3).EqualsExact(""));
    EXPECT_EQ(texture.GetUiItemFlags(0, 2).first, 1u);
    EXPECT_EQ(texture.GetUiItemFlags(1, 0).first, 0u);
}

class FresnelConductorFileTest : public TempFolderTest {};

TEST_F(FresnelConductorFileTest, NkFilesSetBothTriplesAndFailuresKeepThem)
{
    FresnelConductorTexture texture;
    Set(texture, "Index of Refraction", 0.5f, 0.6f, 0.7f);
    Set(texture, "Absorption", 2.0f, 2.5f, 3.0f);

    // Empty name: accepted, nothing read.
    EXPECT_TRUE(texture.SetParameter(String("N-K File"), Variant::FromString(String("")), nullptr));
    // Missing file: refused, the name stays, n and k stay.
    const std::string missing = At("missing.nk");
    EXPECT_FALSE(texture.SetParameter(String("N-K File"), Variant::FromString(String(missing.c_str())), nullptr));
    Variant value;
    ASSERT_TRUE(texture.GetParameter(String("N-K File"), value, nullptr));
    EXPECT_EQ(std::string(value.GetString().GetText()), missing);
    EXPECT_EQ(texture.Evaluator().indexOfRefraction[0], 0.5f);
    EXPECT_EQ(texture.Evaluator().absorption[2], 3.0f);

    // The RGB-triple form of an N-K file: n and k come back close to the triples.
    Write("metal.nk", "5 380 780 3\n0.2 3.5\n0.4 3.0\n1.3 2.2\n");
    ASSERT_TRUE(texture.SetParameter(String("N-K File"), Variant::FromString(String(At("metal.nk").c_str())),
                                     nullptr));
    const float n[3] = {0.2f, 0.4f, 1.3f};
    const float k[3] = {3.5f, 3.0f, 2.2f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(texture.Evaluator().indexOfRefraction[i], n[i], 0.05f) << i;
        EXPECT_NEAR(texture.Evaluator().absorption[i], k[i], 0.05f) << i;
    }
    // A damaged file is refused like a missing one.
    Write("bad.nk", "5 380 780 2\n0.2 3.5\n");
    const float before = texture.Evaluator().absorption[1];
    EXPECT_FALSE(texture.SetParameter(String("N-K File"), Variant::FromString(String(At("bad.nk").c_str())),
                                      nullptr));
    EXPECT_EQ(texture.Evaluator().absorption[1], before);
}

TEST(FresnelConductorTextureTest, CopiesAndRebuildsFromEvaluators)
{
    FresnelConductorTexture texture;
    texture.SetName(String("Copper"));
    Set(texture, "Index of Refraction", 0.27f, 0.68f, 1.3f);
    Ref<TextureEvaluator> standalone;
    standalone.InitNew(texture.CreateEvaluator());
    ASSERT_TRUE(standalone);
    Set(texture, "Index of Refraction", 9.0f, 9.0f, 9.0f);
    const auto& copy = static_cast<const FresnelConductorEvaluator&>(*standalone);
    EXPECT_EQ(copy.indexOfRefraction[1], 0.68f);  // later edits do not reach it

    CheckerEvaluator checker;
    EXPECT_FALSE(texture.SetFromEvaluator(checker));
    EXPECT_EQ(texture.Evaluator().indexOfRefraction[0], 9.0f);
    ASSERT_TRUE(texture.SetFromEvaluator(*standalone));
    EXPECT_EQ(texture.Evaluator().indexOfRefraction[0], 0.27f);

    ObjectRef clone;
    texture.Clone(clone);
    ASSERT_TRUE(clone);
    EXPECT_TRUE(clone->GetLabelConst().EqualsExact("Copper"));
    Variant value;
    ASSERT_TRUE(clone->GetParameter(String("Index of Refraction"), value, nullptr));
    EXPECT_EQ(value.GetRgb().blue, 1.3f);
}

}  // namespace
}  // namespace mireo
