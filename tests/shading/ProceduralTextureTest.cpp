#include "shading/CheckerTexture.h"
#include "shading/GradientTexture.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/object/ShadingPoint.h"
#include "core/object/TextureCoordinates.h"
#include "core/object/Variant.h"
#include "shading/TextureSettings.h"

namespace mireo {
namespace {

template <class Texture>
ObjectRef NewTexture()
{
    ObjectRef texture;
    texture.InitNew(new Texture());
    return texture;
}

ProceduralTextureEvaluator& EvaluatorOf(const ObjectRef& texture)
{
    return static_cast<ProceduralTexture*>(texture.Get())->Evaluator();
}

// The default Low Color 0 and High Color 1 make the scalar the pattern's weight.
float WeightAt(const ProceduralTextureEvaluator& e, float x, float y, float z)
{
    return e.EvaluateScalarAt(x, y, z, 1, nullptr);
}

TEST(CheckerTextureTest, CellsBandsAndNegativeCoordinates)
{
    ObjectRef texture = NewTexture<CheckerTexture>();
    ProceduralTextureEvaluator& e = EvaluatorOf(texture);
    e.space = TextureCoordinates::Global;
    constexpr float c = 0.0625f;  // the middle of a cell along an axis
    struct Case {
        const char* what;
        float x, y, z, weight;
    };
    const Case cases[] = {
        {"origin cell is even: High", c, c, c, 1.0f},
        {"next cell along x is odd: Low", 3 * c, c, c, 0.0f},
        {"two steps: even", 3 * c, 3 * c, c, 1.0f},
        {"cell below zero is odd", -c, c, c, 0.0f},
        {"two cells below zero: even", -3 * c, c, c, 1.0f},
        {"half-way through the band of an even cell", 0.005f / 8, c, c, 0.5f},
        {"band of an odd cell starts at the even colour", 0.125f + 0.0025f / 8, c, c, 0.75f},
        {"on a plane at z = 0: even cells Low", c, c, 0.0f, 0.0f},
        {"on a plane at z = 0: odd cells High", 3 * c, c, 0.0f, 1.0f},
        {"exactly on -1/8: Low", -0.125f, c, c, 0.0f},
        {"just above -1/8: almost High", -0.125f + 0.0005f / 8, c, c, 0.95f},
        {"just below -1/8: High", -0.125f - 0.02f / 8, c, c, 1.0f},
    };
    for (const Case& k : cases) {
        EXPECT_NEAR(WeightAt(e, k.x, k.y, k.z), k.weight, 2e-3f) << k.what;
    }
    EXPECT_EQ(e.GetEvaluatorType(), 8u);
    EXPECT_EQ(e.GetBumpStepDivisor(), 8.0f);
}

TEST(CheckerTextureTest, ColourAnswersBlendLinearCopiesScalarsTheEnteredColours)
{
    ObjectRef texture = NewTexture<CheckerTexture>();
    ASSERT_TRUE(texture->SetParameter(String("Low Color"), Variant::FromRgb(0.5f, 0.5f, 0.5f), nullptr));
    ProceduralTextureEvaluator& e = EvaluatorOf(texture);
    const float gamma = TextureSettings::Gamma();
    EXPECT_FLOAT_EQ(e.lowLinear[0], std::pow(0.5f, gamma));
    EXPECT_FLOAT_EQ(e.mid[1], 0.75f);
    EXPECT_FLOAT_EQ(e.midLinear[2], std::pow(0.75f, gamma));

    e.space = TextureCoordinates::Global;
    // Half-way through the band of an even cell: the plain mix of the linear colours.
    Spectrum colour, expected;
    e.EvaluateColorAt(0.005f / 8, 0.0625f, 0.0625f, colour, 1, nullptr);
    const float w = 0.5f;
    const float linear = e.lowLinear[0] * (1 - w) + 1.0f * w;
    const float mixed[3] = {linear, linear, linear};
    e.adjustments.Apply(mixed, expected);
    for (int i = 0; i < Spectrum::kBands; ++i) EXPECT_NEAR(colour.values[i], expected.values[i], 2e-3f);
    // Scalars are the mean of the entered colours, no luminance, no gamma.
    EXPECT_NEAR(e.EvaluateScalarAt(0.005f / 8, 0.0625f, 0.0625f, 1, nullptr), 0.75f, 2e-3f);
    float vector[3];
    e.EvaluateVectorAt(vector, 0.1875f, 0.0625f, 0.0625f, 1, nullptr);
    EXPECT_FLOAT_EQ(vector[0], 0.5f);
    EXPECT_FLOAT_EQ(e.GetAverageScalar(), 0.75f);

    // A colour of another type is refused and changes nothing.
    EXPECT_FALSE(texture->SetParameter(String("High Color"), Variant::FromReal(0.2f), nullptr));
    Variant value;
    ASSERT_TRUE(texture->GetParameter(String("High Color"), value, nullptr));
    EXPECT_EQ(value.GetRgb().red, 1.0f);
    EXPECT_FALSE(texture->SetParameter(String("high color"), Variant::FromRgb(0, 0, 0), nullptr));
    EXPECT_FALSE(texture->GetParameter(String("Colour"), value, nullptr));

    // The brightest colour by luminance; ties take the Low Color.
    texture->SetParameter(String("Low Color"), Variant::FromRgb(0, 1, 0), nullptr);
    texture->SetParameter(String("High Color"), Variant::FromRgb(1, 0, 0), nullptr);
    Spectrum brightest, low;
    e.GetBrightestColor(brightest);
    e.adjustments.Apply(e.lowLinear, low);
    for (int i = 0; i < Spectrum::kBands; ++i) EXPECT_EQ(brightest.values[i], low.values[i]);
}

TEST(CheckerTextureTest, TexturePointInTheThreeSpaces)
{
    ObjectRef texture = NewTexture<CheckerTexture>();
    ProceduralTextureEvaluator& e = EvaluatorOf(texture);
    ASSERT_TRUE(texture->SetParameter(String("Scale X"), Variant::FromReal(2.0f), nullptr));
    TextureProjectionArray projections;
    TextureProjection* entry = projections.At(0);
    entry->offset[0] = 0.125f;
    TextureCoordinates::UpdateTransformFlag(*entry);

    // Explicit points: the record's scale applies, not in the "UV" space;
    // the projection list applies in every space.
    e.space = TextureCoordinates::Global;
    EXPECT_EQ(WeightAt(e, 0.09375f, 0.0625f, 0.0625f), 0.0f);  // x scaled into the next cell
    e.space = TextureCoordinates::UV;
    EXPECT_EQ(WeightAt(e, 0.09375f, 0.0625f, 0.0625f), 1.0f);
    EXPECT_EQ(e.EvaluateScalarAt(0.09375f, 0.0625f, 0.0625f, 1, &projections), 0.0f);

    // Global and Local points of a shading point: object frame moved by one cell.
    ShadingPoint point;
    point.position[0] = point.position[1] = point.position[2] = 0.0625;
    point.objectFrame.origin[0] = 0.0625f;
    texture->SetParameter(String("Scale X"), Variant::FromReal(1.0f), nullptr);
    const float direction[3] = {0, 0, 1};
    e.space = TextureCoordinates::Global;
    EXPECT_EQ(e.EvaluateScalar(direction, point, 1), 1.0f);
    e.space = TextureCoordinates::Local;
    EXPECT_NEAR(e.EvaluateScalar(direction, point, 1), 0.0f, 1e-6f);  // x = 0: on the boundary, Low
}

TEST(GradientTextureTest, RampAtHandComputedPoints)
{
    ObjectRef texture = NewTexture<GradientTexture>();
    ProceduralTextureEvaluator& e = EvaluatorOf(texture);
    auto& gradient = static_cast<GradientEvaluator&>(e);
    e.space = TextureCoordinates::Global;
    struct Case {
        const char* what;
        float dx, dy, dz, x, y, z, weight;
    };
    const float root2 = std::sqrt(2.0f);
    const Case cases[] = {
        {"half a period", 1, 0, 0, 0.5f, 0, 0, 0.5f / 0.99f},
        {"99 % reaches High", 1, 0, 0, 0.99f, 0, 0, 1.0f},
        {"half-way back", 1, 0, 0, 0.995f, 0, 0, 0.5f},
        {"whole number: Low", 1, 0, 0, 2.0f, 0, 0, 0.0f},
        {"negative positions repeat", 1, 0, 0, -0.25f, 0, 0, 0.75f / 0.99f},
        {"direction length does not matter", 2, 0, 0, 0.5f, 0, 0, 0.5f / 0.99f},
        {"diagonal: one unit along it", 1, 1, 0, 0.5f * root2, 0, 0, 0.5f / 0.99f},
        {"diagonal repeats every root 2 along x", 1, 1, 0, root2, 0, 0, 0.0f},
        {"z direction", 0, 0, 3, 7, 9, 0.25f, 0.25f / 0.99f},
        {"zero direction gives the Low Color", 0, 0, 0, 0.5f, 0.5f, 0.5f, 0.0f},
    };
    for (const Case& k : cases) {
        gradient.direction[0] = k.dx, gradient.direction[1] = k.dy, gradient.direction[2] = k.dz;
        EXPECT_NEAR(WeightAt(e, k.x, k.y, k.z), k.weight, 2e-3f) << k.what;
    }
    EXPECT_EQ(e.GetEvaluatorType(), 11u);
    EXPECT_EQ(e.GetBumpStepDivisor(), 1.0f);
}

TEST(GradientTextureTest, DirectionParameters)
{
    ObjectRef texture = NewTexture<GradientTexture>();
    const StringArray names = texture->GetParameterNames(nullptr);
    const char* first[] = {"Low Color", "High Color", "Direction X", "Direction Y", "Direction Z", "Offset X"};
    ASSERT_GT(names.Count(), 6u);
    for (uint32_t i = 0; i < 6; ++i) EXPECT_TRUE(names[i].EqualsExact(first[i])) << i;

    EXPECT_TRUE(texture->SetParameter(String("Direction Y"), Variant::FromString(String("0.5")), nullptr));
    EXPECT_TRUE(texture->SetParameter(String("Direction Z"), Variant::FromBoolean(true), nullptr));
    Variant value;
    ASSERT_TRUE(texture->GetParameter(String("Direction Y"), value, nullptr));
    EXPECT_EQ(value.GetKind(), VariantKind::Real);
    EXPECT_EQ(value.RealValue(), 0.5f);
    ASSERT_TRUE(texture->GetParameter(String("Direction Z"), value, nullptr));
    EXPECT_EQ(value.RealValue(), 1.0f);
    EXPECT_FALSE(texture->SetParameter(String("Direction W"), Variant::FromReal(1), nullptr));
    EXPECT_FALSE(texture->GetParameter(String("Direction "), value, nullptr));
    EXPECT_FALSE(texture->SetParameter(String("direction x"), Variant::FromReal(1), nullptr));

    EXPECT_TRUE(texture->GetUiGroupName(0).EqualsExact("Gradient Options"));
    EXPECT_EQ(texture->GetUiGroupSize(0), 5u);
    EXPECT_TRUE(texture->GetUiItemName(0, 4).EqualsExact("Direction Z"));
    EXPECT_EQ(texture->GetUiItemFlags(0, 4).first, 1u);
}

TEST(ProceduralTextureTest, EditorGroupsOfTheCheckerTexture)
{
    ObjectRef texture = NewTexture<CheckerTexture>();
    ASSERT_EQ(texture->GetUiGroupCount(), 3u);
    EXPECT_EQ(EvaluatorOf(texture).coordinates.GetProjectionCode(), 1u);  // "UV"
    EXPECT_EQ(EvaluatorOf(texture).space, TextureCoordinates::Local);
    EXPECT_TRUE(texture->GetUiGroupName(0).EqualsExact("Checker Options"));
    EXPECT_EQ(texture->GetUiGroupSize(0), 2u);
    EXPECT_TRUE(texture->GetUiGroupName(1).EqualsExact("Coordinates"));
    EXPECT_EQ(texture->GetUiGroupSize(1), 9u);
    EXPECT_TRUE(texture->GetUiGroupName(2).EqualsExact("Tone Mapping"));
    EXPECT_EQ(texture->GetUiGroupSize(2), 11u);
    EXPECT_TRUE(texture->GetUiGroupName(3).IsEmpty());
    EXPECT_EQ(texture->GetUiGroupSize(3), 0u);
    // "Scale" is shown but not listed; "Projection Index" is listed but not shown.
    EXPECT_TRUE(texture->GetUiItemName(1, 3).EqualsExact("Scale"));
    EXPECT_EQ(texture->GetUiItemFlags(1, 3).first, 65u);
    EXPECT_EQ(texture->GetUiItemFlags(1, 0).first, 1u);
    bool listsIndex = false, listsScale = false;
    for (const String& name : texture->GetParameterNames(nullptr)) {
        listsIndex = listsIndex || name.EqualsExact("Projection Index");
        listsScale = listsScale || name.EqualsExact("Scale");
    }
    EXPECT_TRUE(listsIndex);
    EXPECT_FALSE(listsScale);
    EXPECT_EQ(texture->GetUiItemFlags(1, 8).first, 5u);  // "UV Channel" off in the "Local" space
    EvaluatorOf(texture).space = TextureCoordinates::UV;
    EXPECT_EQ(texture->GetUiItemFlags(1, 8).first, 1u);
    EXPECT_TRUE(texture->GetUiItemName(2, 0).EqualsExact(TextureAdjustments::NameAt(0).GetText()));
    EXPECT_EQ(texture->GetUiItemFlags(2, 0).first, TextureAdjustments::DisplayFlags(0));
    EXPECT_EQ(texture->GetUiItemFlags(0, 2).first, 0u);
    EXPECT_TRUE(texture->GetUiItemName(0, 2).IsEmpty());
    EXPECT_EQ(texture->GetParameterOptions(String("UV Channel"), nullptr).Count(), 8u);
}

TEST(ProceduralTextureTest, EvaluatorCopiesCloneAndSetFromEvaluator)
{
    ObjectRef checker = NewTexture<CheckerTexture>();
    ObjectRef other = NewTexture<CheckerTexture>();
    ObjectRef gradient = NewTexture<GradientTexture>();
    auto* texture = static_cast<ProceduralTexture*>(checker.Get());

    TextureEvaluator* standalone = texture->CreateEvaluator();
    ASSERT_NE(standalone, nullptr);
    EXPECT_EQ(standalone->GetCountWord(), RefCounted::kFirstReference);
    RefCounted* duplicate = texture->Evaluator().Duplicate();
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(duplicate->GetCountWord(), 0u);
    delete duplicate;

    // Later edits do not reach the standalone copy.
    checker->SetParameter(String("High Color"), Variant::FromRgb(0.25f, 0.25f, 0.25f), nullptr);
    EXPECT_EQ(static_cast<ProceduralTextureEvaluator*>(standalone)->high[0], 1.0f);
    standalone->ReleaseReference();

    // Another type is refused, every field kept.
    EXPECT_FALSE(texture->SetFromEvaluator(*static_cast<TextureObject*>(gradient.Get())->GetEvaluatorConst()));
    EXPECT_FALSE(texture->SetFromEvaluator(SharedNullEvaluator()));
    EXPECT_EQ(texture->Evaluator().high[0], 0.25f);

    auto* target = static_cast<ProceduralTexture*>(other.Get());
    ASSERT_TRUE(target->SetFromEvaluator(texture->Evaluator()));
    EXPECT_EQ(target->Evaluator().high[0], 0.25f);
    EXPECT_TRUE(target->SetFromEvaluator(target->Evaluator()));  // from itself
    EXPECT_EQ(target->Evaluator().high[0], 0.25f);

    static_cast<GradientEvaluator&>(static_cast<ProceduralTexture*>(gradient.Get())->Evaluator()).direction[1] = 3;
    ObjectRef copy;
    gradient->Clone(copy);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->GetClassName().EqualsExact("Gradient Texture"));
    Variant value;
    ASSERT_TRUE(copy->GetParameter(String("Direction Y"), value, nullptr));
    EXPECT_EQ(value.RealValue(), 3.0f);
    ObjectRef fresh = NewTexture<GradientTexture>();
    ASSERT_TRUE(static_cast<ProceduralTexture*>(fresh.Get())
                    ->SetFromEvaluator(static_cast<ProceduralTexture*>(gradient.Get())->Evaluator()));
    ASSERT_TRUE(fresh->GetParameter(String("Direction Y"), value, nullptr));
    EXPECT_EQ(value.RealValue(), 3.0f);
}

}  // namespace
}  // namespace mireo
