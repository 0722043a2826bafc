#include <gtest/gtest.h>

#include "core/foundation/Spectrum.h"
#include "core/runtime/PluginTextureFunctions.h"
#include "core/object/TextureProjection.h"
#include "shading/ConstantEvaluator.h"
#include "core/object/ShadingPoint.h"
#include "core/object/Shape.h"
#include "tests/plugins/TemplatePluginHost.h"

namespace mireo {
namespace {

// A shape whose map channels hold one coordinate pair each.
class ChannelShape : public Shape {
public:
    void GetUV(float out[2], const SurfaceParameters&, uint32_t channel, float* area) const override
    {
        out[0] = channels[channel][0];
        out[1] = channels[channel][1];
        if (area != nullptr) *area = 0.0f;
    }
    float channels[2][2] = {{0.25f, 0.75f}, {0.5f, 0.5f}};
};

class TemplateTextureTest : public testing::Test {
protected:
    void SetUp() override
    {
        state = &host.Load("texture");
        texture = host.Make();
        ASSERT_TRUE(texture);
        ASSERT_TRUE(Set("Mode", Variant::FromInteger(0)));
    }

    TemplateTexture& Texture() { return static_cast<TemplateTexture&>(*texture); }
    const TemplateTextureEvaluator& Evaluator() { return Texture().Evaluator(); }
    bool Set(const char* name, const Variant& value) { return texture->SetParameter(name, value, nullptr); }

    void ExpectPoint(float x, float y, float z)
    {
        EXPECT_FLOAT_EQ(state->point[0], x);
        EXPECT_FLOAT_EQ(state->point[1], y);
        EXPECT_FLOAT_EQ(state->point[2], z);
    }

    TemplatePluginHost host;
    TemplatePluginState* state = nullptr;
    ObjectRef texture;
    ShadingPoint point;
    const float direction[3] = {0.0f, 1.0f, 0.0f};
};

TEST_F(TemplateTextureTest, PluginClassIsATextureWithTheCoordinateGroup)
{
    EXPECT_EQ(host.registry.GetClassKind(host.classIndex), uint32_t(KindTexture));
    EXPECT_EQ(host.registry.CreateObjectByName("Template Texture", KindTexture), nullptr);
    EXPECT_EQ(texture->GetKind(), KindTexture);
    EXPECT_EQ(texture->GetClassName(), "Test Checker");
    EXPECT_EQ(texture->GetRevision(), "$Revision: 7 $");
    EXPECT_EQ(texture->GetDescription(), "");
    EXPECT_EQ(Texts(texture->GetParameterNames(nullptr)),
              (std::vector<std::string>{"Enabled", "Count", "Size", "Label", "Path", "Tint", "Refresh", "Data", "Odd",
                                        "Mode", "Offset X", "Offset Y", "Offset Z", "Scale X", "Scale Y", "Scale Z",
                                        "Projection", "UV Channel", "Projection Index"}));
    EXPECT_EQ(Evaluator().GetEvaluatorType(), 10000u);
    EXPECT_EQ(texture->GetName(), "Test Checker");

    // Editor: the plug-in's group, then "Coordinates".
    ASSERT_EQ(texture->GetUiGroupCount(), 2u);
    EXPECT_EQ(texture->GetUiGroupName(0), "Pattern");
    EXPECT_EQ(texture->GetUiGroupName(1), "Coordinates");
    EXPECT_EQ(texture->GetUiGroupSize(0), 5u);
    EXPECT_EQ(texture->GetUiGroupSize(1), 9u);
    const char* pattern[] = {"Size", "", "", "Mode", ""};
    const uint32_t patternFlags[] = {1, 2, 0, 1, 2};
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(texture->GetUiItemName(0, i), pattern[i]) << i;
        EXPECT_EQ(texture->GetUiItemFlags(0, i).first, patternFlags[i]) << i;
    }
    const char* coordinates[] = {"Offset X", "Offset Y", "Offset Z", "Scale", "Scale X",
                                 "Scale Y",  "Scale Z",  "Projection", "UV Channel", ""};
    const uint32_t coordinateFlags[] = {1, 1, 1, 65, 65, 65, 65, 1, 5, 0};
    for (uint32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(texture->GetUiItemName(1, i), coordinates[i]) << i;
        EXPECT_EQ(texture->GetUiItemFlags(1, i).first, coordinateFlags[i]) << i;
        EXPECT_EQ(texture->GetUiItemFlags(1, i).second, 0u);
    }
    ASSERT_TRUE(Set("Projection", Variant::FromText("UV")));
    EXPECT_EQ(texture->GetUiItemFlags(1, 8).first, 1u);
}

TEST_F(TemplateTextureTest, ParametersGoToTheCoordinatesFirstThenToThePlugin)
{
    Variant value;
    ASSERT_TRUE(texture->GetParameter("Projection", value, nullptr));
    EXPECT_EQ(value.GetString(), "Local");
    EXPECT_TRUE(Set("Offset Y", Variant::FromReal(2.0f)));
    ASSERT_TRUE(texture->GetParameter("Offset Y", value, nullptr));
    EXPECT_EQ(value.RealValue(), 2.0f);
    EXPECT_FALSE(Set("Projection", Variant::FromText("Spherical")));

    ASSERT_TRUE(texture->GetParameter("Tint", value, nullptr));
    EXPECT_EQ(value.GetKind(), VariantKind::Rgb);
    EXPECT_EQ(value.GetRgb().green, 0.5f);
    EXPECT_TRUE(Set("Tint", Variant::FromText("0.1 0.2 0.3")));
    EXPECT_FLOAT_EQ(state->lastColor[2], 0.3f);
    EXPECT_TRUE(Set("Tint", Variant::FromInteger(4)));
    EXPECT_EQ(state->lastColor[0], 0.0f);

    EXPECT_FALSE(texture->GetParameter("Nothing", value, nullptr));
    EXPECT_FALSE(Set("Nothing", Variant::FromInteger(1)));
    EXPECT_EQ(texture->GetParameterHelp("Size", nullptr), "Pattern size");
    EXPECT_EQ(texture->GetParameterHelp("Offset X", nullptr), "");
    EXPECT_EQ(Texts(texture->GetParameterOptions("UV Channel", nullptr)),
              (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(Texts(texture->GetParameterOptions("Projection", nullptr)),
              (std::vector<std::string>{"Global", "Local", "UV"}));
    EXPECT_EQ(Texts(texture->GetParameterOptions("Mode", nullptr)), (std::vector<std::string>{"Flat", "", "Round"}));
    EXPECT_TRUE(texture->GetParameterOptions("Nothing", nullptr).IsEmpty());
}

TEST_F(TemplateTextureTest, LocalPointThroughTheModelFrameAndTheTransform)
{
    Frame model = Frame::Identity;
    model.origin[0] = 1.0f;
    point.objectFrame = model;
    point.position[0] = 1.0;
    point.position[1] = 2.0;
    point.position[2] = 3.0;
    ASSERT_TRUE(Set("Offset X", Variant::FromReal(1.0f)));
    ASSERT_TRUE(Set("Scale Y", Variant::FromReal(2.0f)));

    float vector[3];
    Evaluator().EvaluateVector(vector, direction, point, 0);
    ExpectPoint(1.0f, 4.0f, 3.0f);
    EXPECT_EQ(state->lastTextureCall, 3);
    EXPECT_EQ(state->shadingPoint, &point);
    EXPECT_FALSE(state->hadUV);
    EXPECT_EQ(state->direction[1], 1.0f);
    EXPECT_EQ(state->evaluator, &Evaluator());
    EXPECT_EQ(vector[1], 8.0f);
    EXPECT_FLOAT_EQ(Evaluator().EvaluateScalar(direction, point, 0), (2.0f + 8.0f + 6.0f) / 3.0f);

    // A valid cache stands for the mapped position.
    point.cacheFlags = ShadingPoint::kLocalPositionValid;
    point.localPosition[0] = 5.0f;
    point.localPosition[1] = 0.0f;
    point.localPosition[2] = 0.0f;
    Evaluator().EvaluateVector(vector, direction, point, 0);
    ExpectPoint(6.0f, 0.0f, 0.0f);

    ASSERT_TRUE(Set("Projection", Variant::FromText("Global")));
    Evaluator().EvaluateVector(vector, direction, point, 0);
    ExpectPoint(2.0f, 4.0f, 3.0f);
}

TEST_F(TemplateTextureTest, UVSpaceTakesTheSurfaceCoordinatesAndOffsetZ)
{
    const ChannelShape shape;
    point.shape = &shape;
    ASSERT_TRUE(Set("Projection", Variant::FromText("UV")));
    ASSERT_TRUE(Set("Offset Z", Variant::FromReal(0.5f)));
    ASSERT_TRUE(Set("Offset X", Variant::FromReal(9.0f)));
    Spectrum color;
    Evaluator().EvaluateColor(direction, point, color, 0);
    EXPECT_EQ(state->lastTextureCall, 1);
    // The record's own offset applies to the surface coordinates.
    ExpectPoint(9.25f, 0.75f, 0.5f);

    // At given coordinates the texture's own transform is not applied in UV space.
    float vector[3];
    Evaluator().EvaluateVectorAt(vector, 0.5f, 0.25f, 0.0f, 0, nullptr);
    ExpectPoint(0.5f, 0.25f, 0.0f);
    EXPECT_EQ(state->shadingPoint, nullptr);
    ASSERT_TRUE(state->hadUV);
    EXPECT_EQ(state->uv[1], 0.25f);
    EXPECT_EQ(state->direction[2], 1.0f);

    // The plug-in's own UV read: channel 0 of the shading point.
    const TextureContext context{direction, &point, nullptr, vector, vector, nullptr};
    EXPECT_EQ(state->functions->GetUV(&context).y, 0.75f);
}

TEST_F(TemplateTextureTest, ModelProjectionEntryAppliesItsOwnTransform)
{
    TextureProjectionArray projections;
    TextureProjection entry;
    entry.projectionFrame.mode = FrameMode::Identity;
    entry.offset[2] = 1.0f;
    entry.codeWord |= TextureProjection::kChangedBit;
    projections.Append(entry);
    ASSERT_TRUE(Set("Projection", Variant::FromText("Global")));

    float vector[3];
    Evaluator().EvaluateVectorAt(vector, 1.0f, 2.0f, 3.0f, 0, &projections);
    ExpectPoint(1.0f, 2.0f, 4.0f);

    ASSERT_TRUE(Set("Projection Index", Variant::FromInteger(1)));
    Evaluator().EvaluateVectorAt(vector, 1.0f, 2.0f, 3.0f, 0, &projections);
    ExpectPoint(1.0f, 2.0f, 3.0f);
}

TEST_F(TemplateTextureTest, RgbAnswerBecomesTheBasisDecomposition)
{
    ASSERT_TRUE(Set("Projection", Variant::FromText("Global")));
    Spectrum color;
    Evaluator().EvaluateColorAt(1.0f, 1.0f, 1.0f, color, 0, nullptr);
    for (int i = 0; i < Spectrum::kBands; ++i) {
        EXPECT_FLOAT_EQ(color.values[i], color.basis->white[i]);
    }
    Evaluator().EvaluateColorAt(0.2f, 0.5f, 0.5f, color, 0, nullptr);
    const float* cyan = color.basis->BasisRow(SpectrumBasis::Cyan);
    for (int i = 0; i < Spectrum::kBands; ++i) {
        EXPECT_NEAR(color.values[i], 0.2f * color.basis->white[i] + 0.3f * cyan[i], 1e-6f);
    }
}

TEST_F(TemplateTextureTest, VectorFallsBackToTheColourAndNormalToTheBase)
{
    ASSERT_TRUE(Set("Projection", Variant::FromText("Global")));
    point.position[0] = 3.0;
    ASSERT_TRUE(Set("Mode", Variant::FromInteger(1)));
    EXPECT_FLOAT_EQ(Evaluator().EvaluateScalar(direction, point, 0), 1.0f);
    EXPECT_EQ(state->lastTextureCall, 1);

    float normal[3];
    Evaluator().EvaluateNormal(normal, point, 0);
    EXPECT_EQ(state->lastTextureCall, 2);
    EXPECT_EQ(state->resultBefore[2], 1.0f);
    EXPECT_EQ(normal[2], 1.0f);
    ASSERT_TRUE(Set("Mode", Variant::FromInteger(2)));
    Evaluator().EvaluateNormal(normal, point, 0);
    EXPECT_EQ(normal[1], 1.0f);
    EXPECT_EQ(normal[2], 0.0f);

    // The accessors read the shading point of the context.
    const TextureContext context{direction, &point, nullptr, normal, normal, nullptr};
    EXPECT_EQ(state->functions->GetPosition(&context).x, 3.0f);
}

TEST_F(TemplateTextureTest, AccessorsAnswerDefaultsForAMissingContext)
{
    const PluginTextureFunctions& functions = *state->functions;
    EXPECT_EQ(functions.GetTexturePoint(nullptr).z, 0.0f);
    EXPECT_EQ(functions.GetPosition(nullptr).x, 0.0f);
    EXPECT_EQ(functions.GetNormal(nullptr).z, 1.0f);
    EXPECT_EQ(functions.GetUV(nullptr).x, 0.0f);
    float du[3] = {0.0f, 0.0f, 0.0f};
    functions.GetDerivatives(nullptr, du, nullptr);
    EXPECT_EQ(du[0], 1.0f);
    functions.GetTangentFrame(nullptr, nullptr, du);
    EXPECT_EQ(du[1], 1.0f);
    functions.SetResult0(nullptr, 1.0f, 2.0f, 3.0f);
    const TextureContext context{direction, &point, nullptr, du, nullptr, nullptr};
    functions.SetResult1(&context, 1.0f, 2.0f, 3.0f);
    float position[3];
    functions.GetDerivatives(&context, position, nullptr);
    EXPECT_EQ(position[0], 1.0f);
}

TEST_F(TemplateTextureTest, TextureWithoutTemplateIsEmpty)
{
    ObjectRef bare;
    bare.InitNew(TemplateTexture::Create(nullptr));
    ASSERT_TRUE(bare);
    auto& empty = static_cast<TemplateTexture&>(*bare);
    EXPECT_EQ(empty.GetClassName(), "");
    EXPECT_EQ(empty.GetParameterNames(nullptr).Count(), 9u);
    EXPECT_EQ(empty.GetUiGroupCount(), 1u);
    EXPECT_EQ(empty.GetUiGroupName(0), "Coordinates");
    EXPECT_EQ(empty.GetUiGroupSize(0), 9u);
    EXPECT_FALSE(empty.Evaluator().IsZero());
    EXPECT_FALSE(empty.Evaluator().IsConstant());
    Spectrum color(1.0f, &SpectralBandTable);
    empty.Evaluator().EvaluateColorAt(1.0f, 1.0f, 1.0f, color, 0, nullptr);
    EXPECT_EQ(color.values[3], 0.0f);
    EXPECT_FALSE(empty.SetParameter("Size", Variant::FromReal(1.0f), nullptr));
    EXPECT_NE(empty.Evaluator().GetHandle(), nullptr);
}

TEST_F(TemplateTextureTest, CloneOwnsACopyOfTheTemplate)
{
    texture->SetName("oak");
    ASSERT_TRUE(Set("Offset X", Variant::FromReal(3.0f)));
    const int32_t live = state->liveObjects;
    const int32_t destroyed = state->destroyCalls;
    {
        ObjectRef copy;
        texture->Clone(copy);
        ASSERT_TRUE(copy);
        EXPECT_EQ(state->liveObjects, live + 1);
        EXPECT_EQ(copy->GetLabelConst(), "oak");
        Variant value;
        ASSERT_TRUE(copy->GetParameter("Offset X", value, nullptr));
        EXPECT_EQ(value.RealValue(), 3.0f);
        ASSERT_TRUE(copy->SetParameter("Count", Variant::FromInteger(9), nullptr));
        ASSERT_TRUE(texture->GetParameter("Count", value, nullptr));
        EXPECT_EQ(value.IntegerValue(), 4);
    }
    EXPECT_EQ(state->liveObjects, live);
    EXPECT_EQ(state->destroyCalls, destroyed + 1);
}

TEST_F(TemplateTextureTest, EvaluatorsShareTheTemplateButNotLaterSettings)
{
    Ref<TextureEvaluator> evaluator;
    Texture().CreateEvaluator(evaluator);
    ASSERT_TRUE(evaluator);
    EXPECT_EQ(static_cast<TemplateTextureEvaluator&>(*evaluator).GetHandle(), Evaluator().GetHandle());
    ASSERT_TRUE(Set("Mode", Variant::FromInteger(1)));
    ASSERT_TRUE(Set("Projection", Variant::FromText("Global")));
    float vector[3];
    evaluator->EvaluateVectorAt(vector, 1.0f, 1.0f, 1.0f, 0, nullptr);
    // The template's new mode reaches it (no vector: the colour answers)...
    EXPECT_EQ(state->lastTextureCall, 1);
    EXPECT_EQ(vector[0], 1.0f);
    // ...the texture's new space does not.
    EXPECT_EQ(static_cast<TemplateTextureEvaluator&>(*evaluator).space, TextureCoordinates::Local);

    // The template lives while an evaluator holds it.
    const int32_t destroyed = state->destroyCalls;
    texture.Release();
    EXPECT_EQ(state->destroyCalls, destroyed);
    evaluator.Release();
    EXPECT_EQ(state->destroyCalls, destroyed + 1);
}

TEST_F(TemplateTextureTest, AssignFromEvaluatorTakesSettingsAndTemplate)
{
    ConstantEvaluator constant(1.0f, 1.0f, 1.0f);
    EXPECT_FALSE(Texture().SetFromEvaluator(constant));

    ObjectRef other = host.Make();
    ASSERT_TRUE(other->SetParameter("Offset X", Variant::FromReal(7.0f), nullptr));
    auto& source = static_cast<TemplateTexture&>(*other);
    const int32_t live = state->liveObjects;
    ASSERT_TRUE(Texture().SetFromEvaluator(source.Evaluator()));
    EXPECT_EQ(state->liveObjects, live - 1);
    EXPECT_EQ(Evaluator().GetHandle(), source.Evaluator().GetHandle());
    Variant value;
    ASSERT_TRUE(texture->GetParameter("Offset X", value, nullptr));
    EXPECT_EQ(value.RealValue(), 7.0f);
}

}  // namespace
}  // namespace mireo
