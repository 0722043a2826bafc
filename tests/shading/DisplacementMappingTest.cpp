#include "shading/DisplacementMapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/object/SharedNullObjects.h"
#include "core/object/TextureEvaluator.h"
#include "core/object/TextureObject.h"
#include "core/object/Variant.h"
#include "shading/ConstantTexture.h"
#include "shading/DisplacedFrame.h"

namespace mireo {
namespace {

std::string Text(const String& s) { return s.GetText(); }

class VaryingTexture : public TextureObject {
public:
    class Evaluator : public TextureEvaluator {
    public:
        bool IsConstant() const override { return false; }
    };
    TextureEvaluator* GetEvaluator() override { return &evaluator; }
    void Clone(ObjectRef& out) const override { out.ResetNew(new VaryingTexture()); }
    Evaluator evaluator;
};

ObjectRef Make(Object* object)
{
    ObjectRef ref;
    ref.InitNew(object);
    return ref;
}

TEST(DisplacementMappingTest, DefaultsAndWhatTheAcceleratorsRead)
{
    DisplacementMapping d;
    EXPECT_EQ(d.GetKind(), KindShapeModifier);
    EXPECT_EQ(Text(d.GetClassName()), "Displacement Mapping");
    EXPECT_EQ(Text(d.GetRevision()), "$Revision: 1248 $");
    EXPECT_TRUE(d.IsEmpty());
    EXPECT_EQ(d.GetDisplacementTexture(), nullptr);
    float scale = 0.0f, offset = 0.0f;
    ASSERT_TRUE(d.GetHeightOffset(scale, offset));
    EXPECT_FLOAT_EQ(scale, 0.02f);
    EXPECT_FLOAT_EQ(offset, -0.01f);
    EXPECT_EQ(d.GetSubdivisionSegments(), 4u);
    EXPECT_TRUE(d.UsesTightBounds());
    EXPECT_FALSE(d.UsesMeshSmoothing());
    EXPECT_TRUE(d.UsesNormalSmoothing());
    EXPECT_TRUE(d.NeedsTangentFrames());
    EXPECT_EQ(d.GetSubdivisionCount(), 0u);

    d.center = 0.0f;
    ASSERT_TRUE(d.GetHeightOffset(scale, offset));
    EXPECT_EQ(offset, 0.0f);
    EXPECT_TRUE(std::signbit(offset));

    struct Case {
        int32_t subdivision;
        uint32_t segments;
    };
    // Outside the editor's range the power is held to 0..12.
    for (const Case c : {Case{0, 1}, Case{2, 4}, Case{12, 4096}, Case{13, 4096}, Case{40, 4096}, Case{-3, 1}}) {
        d.subdivision = c.subdivision;
        EXPECT_EQ(d.GetSubdivisionSegments(), c.segments) << c.subdivision;
    }
}

TEST(DisplacementMappingTest, EmptinessFollowsTextureHeightAndMeshSmoothing)
{
    ObjectRef plain = Make(new TextureObject());
    ObjectRef constant = Make(new ConstantTexture(0.7f, 0.7f, 0.7f));
    struct Case {
        const char* what;
        ObjectRef texture;
        float height;
        bool meshSmoothing;
        bool empty;
        bool evaluator;
    };
    const Case cases[] = {
        {"no texture", ObjectRef(), 0.02f, false, true, false},
        {"mesh smoothing alone", ObjectRef(), 0.02f, true, false, false},
        {"plain texture base", plain, 0.02f, false, true, false},
        {"constant texture", constant, 0.02f, false, true, true},
        {"varying texture", Make(new VaryingTexture()), 0.02f, false, false, true},
        {"height 0", Make(new VaryingTexture()), 0.0f, false, true, true},
        {"height 0 with smoothing", Make(new VaryingTexture()), 0.0f, true, false, true},
        {"NaN height", Make(new VaryingTexture()), std::nanf(""), false, false, true},
    };
    for (const Case& c : cases) {
        DisplacementMapping d;
        d.texture = c.texture;
        d.height = c.height;
        d.meshSmoothing = c.meshSmoothing ? 1 : 0;
        EXPECT_EQ(d.IsEmpty(), c.empty) << c.what;
        EXPECT_EQ(d.GetDisplacementTexture() != nullptr, c.evaluator) << c.what;
        ObjectRef duplicate;
        d.Duplicate(duplicate);
        EXPECT_EQ(bool(duplicate), !c.empty) << c.what;
    }
}

TEST(DisplacementMappingTest, ParametersAndTheirConversions)
{
    DisplacementMapping d;
    const StringArray names = d.GetParameterNames(nullptr);
    const char* expected[] = {"Subdivision", "Height", "Center", "Tight Bounds", "Mesh Smoothing", "Normal Smoothing"};
    ASSERT_EQ(names.Count(), 6u);
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(Text(names[i]), expected[i]);

    ASSERT_TRUE(d.SetParameter(String("Height (cm)"), Variant::FromReal(5.0f), nullptr));
    Variant value;
    ASSERT_TRUE(d.GetParameter(String("Height"), value, nullptr));
    EXPECT_FLOAT_EQ(value.RealValue(), 0.05f);
    ASSERT_TRUE(d.GetParameter(String("Height (cm)"), value, nullptr));
    EXPECT_FLOAT_EQ(value.RealValue(), 5.0f);

    struct BoolCase {
        const char* name;
        Variant value;
        bool stored;
    };
    const BoolCase booleans[] = {
        {"Tight Bounds", Variant::FromText("2"), true},     {"Tight Bounds", Variant::FromText("0"), false},
        {"Mesh Smoothing", Variant::FromText("yes"), false}, {"Mesh Smoothing", Variant::FromInteger(3), true},
        {"Normal Smoothing", Variant::FromReal(0.0f), false}, {"Normal Smoothing", Variant::FromBoolean(true), true},
        {"Smooth", Variant::FromBoolean(false), false},
    };
    for (const BoolCase& c : booleans) {
        ASSERT_TRUE(d.SetParameter(String(c.name), c.value, nullptr)) << c.name;
        const char* readName = std::string(c.name) == "Smooth" ? "Normal Smoothing" : c.name;
        ASSERT_TRUE(d.GetParameter(String(readName), value, nullptr));
        EXPECT_EQ(value.GetKind(), VariantKind::Boolean);
        EXPECT_EQ(value.BooleanValue() != 0, c.stored) << c.name;
    }
    EXPECT_FALSE(d.GetParameter(String("Smooth"), value, nullptr));  // an old name for writing only

    ASSERT_TRUE(d.SetParameter(String("Subdivision"), Variant::FromInteger(20), nullptr));
    EXPECT_EQ(d.subdivision, 20);  // stored as given
    ASSERT_TRUE(d.GetParameter(String("Subdivision"), value, nullptr));
    EXPECT_EQ(value.GetKind(), VariantKind::Integer);
    ASSERT_TRUE(d.SetParameter(String("Center"), Variant::FromText("abc"), nullptr));
    EXPECT_EQ(d.center, 0.0f);
    EXPECT_FALSE(d.SetParameter(String("Strength"), Variant::FromReal(1.0f), nullptr));
    EXPECT_FALSE(d.GetParameter(String("Thickness"), value, nullptr));

    float minimum = -1, maximum = -1, step = -1;
    ASSERT_TRUE(d.GetParameterRange(String("Subdivision"), minimum, maximum, step, nullptr));
    EXPECT_EQ(minimum, 0.0f);
    EXPECT_EQ(maximum, 12.0f);
    EXPECT_EQ(step, 1.0f);
    EXPECT_FALSE(d.GetParameterRange(String("Height"), minimum, maximum, step, nullptr));
}

TEST(DisplacementMappingTest, LinkCloneAndLayout)
{
    DisplacementMapping d;
    int32_t usage = 0;
    EXPECT_EQ(d.GetSelectedTextureLink(&usage), &d.texture);  // also when empty
    EXPECT_EQ(usage, 526);
    EXPECT_EQ(Text(d.GetChildName(0)), "./Texture/" + Text(SharedNullTexture().GetName()));
    const ObjectRef texture = Make(new VaryingTexture());
    EXPECT_EQ(d.SetChildByName(String("./Texture/"), texture, KindTexture), &d.texture);
    EXPECT_EQ(d.SetChildByName(String("./Bump/"), texture, KindTexture), nullptr);
    EXPECT_EQ(d.GetTextureLink(0), &d.texture);
    EXPECT_EQ(d.GetTextureLink(1), nullptr);

    d.height = 0.3f, d.center = 0.1f, d.subdivision = 5, d.meshSmoothing = 1, d.normalSmoothing = 0, d.tightBounds = 0;
    ObjectRef copy;
    d.Clone(copy);
    ASSERT_TRUE(copy);
    auto& c = dynamic_cast<DisplacementMapping&>(*copy);
    EXPECT_EQ(c.height, 0.3f);
    EXPECT_EQ(c.center, 0.1f);
    EXPECT_EQ(c.subdivision, 5);
    EXPECT_EQ(c.meshSmoothing, 1);
    EXPECT_EQ(c.normalSmoothing, 0);
    EXPECT_EQ(c.tightBounds, 0);
    ASSERT_TRUE(c.texture);
    EXPECT_NE(c.texture.Get(), d.texture.Get());
    c.texture.Release();
    EXPECT_TRUE(d.texture);

    d.SetName(String("Bricks"));
    EXPECT_EQ(Text(d.GetUiGroupName(0)), "Displacement");
    ASSERT_EQ(d.GetUiGroupSize(0), 6u);
    const char* items[] = {nullptr, "Subdivision", "Height (cm)", "Center", "Normal Smoothing", "Tight Bounds"};
    EXPECT_EQ(Text(d.GetUiItemName(0, 0)), Text(d.GetChildName(0)));
    EXPECT_EQ(d.GetUiItemFlags(0, 0).first, 514u);
    for (uint32_t i = 1; i < 6; ++i) {
        EXPECT_EQ(Text(d.GetUiItemName(0, i)), items[i]);
        EXPECT_EQ(d.GetUiItemFlags(0, i).first, 1u);
        EXPECT_EQ(d.GetUiItemFlags(0, i).second, 0x20000800u);
    }
    EXPECT_EQ(d.GetUiItemFlags(0, 6).first, 0u);
    EXPECT_EQ(Text(d.GetUiItemName(0, 6)), "");
    EXPECT_EQ(d.GetUiGroupSize(1), 0u);
}

TEST(DisplacedFrameTest, BarycentricWeightsAndMicroTriangles)
{
    float b[3];
    ParameterBarycentric(SurfaceParameters{0.25f, 0.5f, 0, 0}, b);
    EXPECT_FLOAT_EQ(b[0], 0.5f);
    EXPECT_FLOAT_EQ(b[1], 0.25f);
    EXPECT_FLOAT_EQ(b[2], 0.25f);
    ParameterBarycentric(SurfaceParameters{0.2f, 0.3f, 0, 1}, b);
    EXPECT_FLOAT_EQ(b[0], 0.5f);
    EXPECT_FLOAT_EQ(b[1], 0.2f);
    EXPECT_FLOAT_EQ(b[2], 0.3f);

    struct Case {
        float b[3];
        uint32_t n;
        float corners[3][2];
    };
    const Case cases[] = {
        {{0.2f, 0.5f, 0.3f}, 1, {{0, 0}, {1, 0}, {0, 1}}},                    // one segment: the face itself
        {{0.3f, 0.3f, 0.4f}, 4, {{0.25f, 0.25f}, {0.5f, 0.25f}, {0.25f, 0.5f}}},  // upward
        {{0.1f, 0.45f, 0.45f}, 4, {{0.5f, 0.5f}, {0.25f, 0.5f}, {0.5f, 0.25f}}},  // downward
    };
    for (const Case& c : cases) {
        float corners[3][2];
        FindMicroTriangle(c.b, c.n, corners);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(corners[i][0], c.corners[i][0]) << c.n << " corner " << i;
            EXPECT_FLOAT_EQ(corners[i][1], c.corners[i][1]) << c.n << " corner " << i;
        }
    }
}

TEST(DisplacedFrameTest, NormalsThroughFramesAndFrameBuilders)
{
    const float tiny[3] = {1e-39f, 0.0f, 0.0f};
    float out[3];
    NormalizeVector(tiny, out);
    EXPECT_EQ(out[0], 1e-39f);  // too short to divide: unchanged

    Frame stretched;
    stretched.axisX[0] = 2.0f;  // x doubled
    stretched.mode = FrameMode::Orthogonal;
    const float s = std::sqrt(0.5f);
    const float n[3] = {s, 0.0f, s};
    TransformNormal(stretched, n, out);
    // The plane x + z = 0 becomes x / 2 + z = 0: normal (1, 0, 2) / sqrt(5).
    EXPECT_NEAR(out[0], 1.0f / std::sqrt(5.0f), 1e-6f);
    EXPECT_NEAR(out[2], 2.0f / std::sqrt(5.0f), 1e-6f);

    const float origin[3] = {1, 2, 3};
    const float normal[3] = {0, 0, 3};
    const float tangent[3] = {1, 0, 1};
    const Frame f = FrameFromNormalAndTangent(normal, tangent, origin);
    EXPECT_EQ(f.mode, FrameMode::Orthonormal);
    EXPECT_FLOAT_EQ(f.axisZ[2], 1.0f);
    EXPECT_FLOAT_EQ(f.axisX[0], 1.0f);
    EXPECT_FLOAT_EQ(f.axisY[1], 1.0f);
    EXPECT_EQ(f.origin[1], 2.0f);
    const float a[3] = {2, 0, 0};
    const float bb[3] = {1, 1, 0};
    const Frame g = FrameFromTwoAxes(origin, a, bb);
    EXPECT_FLOAT_EQ(g.axisX[0], 1.0f);
    EXPECT_FLOAT_EQ(g.axisY[1], 1.0f);
    EXPECT_FLOAT_EQ(g.axisZ[2], 1.0f);
}

}  // namespace
}  // namespace mireo
