#include "shading/NormalMapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/object/ShadingPoint.h"
#include "core/object/SharedNullObjects.h"
#include "core/object/TextureEvaluator.h"
#include "core/object/TextureObject.h"
#include "core/object/Variant.h"
#include "shading/BumpMapping.h"
#include "shading/ConstantTexture.h"

namespace mireo {
namespace {

std::string Text(const String& s) { return s.GetText(); }

// A varying texture whose vector value is the same everywhere.
class FixedVectorEvaluator : public TextureEvaluator {
public:
    void EvaluateVector(float out[3], const float direction[3], const ShadingPoint&, uint32_t code) const override
    {
        lastCode = code;
        for (int k = 0; k < 3; ++k) defaultSeen[k] = direction[k];
        for (int k = 0; k < 3; ++k) out[k] = value[k];
    }
    bool IsConstant() const override { return false; }
    float value[3] = {0.0f, 0.0f, 1.0f};
    mutable uint32_t lastCode = 0;
    mutable float defaultSeen[3] = {0.0f, 0.0f, 0.0f};
};

class FixedVectorTexture : public TextureObject {
public:
    FixedVectorTexture(float x, float y, float z) { evaluator.value[0] = x, evaluator.value[1] = y, evaluator.value[2] = z; }
    TextureEvaluator* GetEvaluator() override { return &evaluator; }
    void Clone(ObjectRef& out) const override { out.ResetNew(new FixedVectorTexture(*this)); }
    FixedVectorEvaluator evaluator;
};

ObjectRef Vector(float x, float y, float z)
{
    ObjectRef texture;
    texture.InitNew(new FixedVectorTexture(x, y, z));
    return texture;
}

float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void ExpectOrthonormalRightHanded(const ShadingPoint& p)
{
    EXPECT_NEAR(Dot(p.normal, p.normal), 1.0f, 1e-5f);
    EXPECT_NEAR(Dot(p.tangent, p.tangent), 1.0f, 1e-5f);
    EXPECT_NEAR(Dot(p.tangent, p.normal), 0.0f, 1e-5f);
    const float* n = p.normal;
    const float* u = p.tangent;
    const float cross[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p.bitangent[k], cross[k], 1e-5f);
}

TEST(NormalMappingTest, TextureVectorReplacesTheNormalOnTheOldSide)
{
    const float s = std::sqrt(0.5f);
    struct Case {
        const char* what;
        float value[3];
        float oldNormal[3];
        float expected[3];
    };
    const float k = 1.0f / std::sqrt(1.5f);
    const float e = 1.0f / std::sqrt(3.0f);
    const Case cases[] = {
        // The value is a world direction: no colour decoding, no tangent frame.
        {"colour (0.5, 0.5, 1)", {0.5f, 0.5f, 1.0f}, {0, 0, 1}, {0.5f * k, 0.5f * k, k}},
        {"same on a tilted surface", {0.5f, 0.5f, 1.0f}, {s, 0, s}, {0.5f * k, 0.5f * k, k}},
        {"flipped to the old side", {0.5f, 0.5f, 1.0f}, {0, 0, -1}, {-0.5f * k, -0.5f * k, -k}},
        {"grey scalar", {0.3f, 0.3f, 0.3f}, {0, 0, 1}, {e, e, e}},
        {"tilt along x", {1.0f, 0.0f, 1.0f}, {0, 0, 1}, {s, 0, s}},
        {"unnormalised", {0.0f, 4.0f, 0.0f}, {0, 1, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        NormalMapping map;
        map.texture = Vector(c.value[0], c.value[1], c.value[2]);
        EXPECT_FALSE(map.IsEmpty());
        ShadingPoint point;
        SetShadingNormal(point, c.oldNormal);
        ASSERT_TRUE(map.ModifyIntersection(point)) << c.what;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(point.normal[i], c.expected[i], 1e-5f) << c.what << " " << i;
        EXPECT_GE(Dot(point.normal, c.oldNormal), 0.0f) << c.what;
        EXPECT_NE(point.cacheFlags & IntersectionModifier::kNormalPerturbed, 0) << c.what;
        ExpectOrthonormalRightHanded(point);
        const auto& evaluator = static_cast<FixedVectorTexture&>(*map.texture).evaluator;
        EXPECT_EQ(evaluator.lastCode, 9u);
        EXPECT_EQ(evaluator.defaultSeen[2], 1.0f);
    }
}

TEST(NormalMappingTest, UnusableTexturesLeaveTheHitUntouched)
{
    ObjectRef plain;
    plain.InitNew(new TextureObject());
    ObjectRef constant;
    constant.InitNew(new ConstantTexture(0.5f, 0.5f, 1.0f));
    struct Case {
        const char* what;
        ObjectRef texture;
        bool empty;
    };
    const Case cases[] = {
        {"empty link", ObjectRef(), true},
        {"plain texture base", plain, true},
        {"constant texture", constant, true},
        {"zero vector", Vector(0.0f, 0.0f, 0.0f), false},
        {"NaN vector", Vector(std::nanf(""), 0.0f, 1.0f), false},
        {"infinite vector", Vector(INFINITY, 0.0f, 1.0f), false},
    };
    for (const Case& c : cases) {
        NormalMapping map;
        map.texture = c.texture;
        EXPECT_EQ(map.IsEmpty(), c.empty) << c.what;
        ShadingPoint point;
        point.tangent[0] = 0.0f, point.tangent[1] = 1.0f;  // a frame the rebuild would change
        point.bitangent[0] = -1.0f, point.bitangent[1] = 0.0f;
        EXPECT_FALSE(map.ModifyIntersection(point)) << c.what;
        EXPECT_EQ(point.normal[2], 1.0f) << c.what;
        EXPECT_EQ(point.tangent[1], 1.0f) << c.what;
        EXPECT_EQ(point.bitangent[0], -1.0f) << c.what;
        EXPECT_EQ(point.cacheFlags, 0) << c.what;
        ObjectRef duplicate;
        map.Duplicate(duplicate);
        EXPECT_EQ(bool(duplicate), !c.empty) << c.what;
    }
}

TEST(NormalMappingTest, LinkParametersAndLayout)
{
    NormalMapping map;
    EXPECT_EQ(map.GetKind(), KindIntersectionModifier);
    EXPECT_EQ(Text(map.GetClassName()), "Normal Mapping");
    EXPECT_EQ(Text(map.GetRevision()), "$Revision: 948 $");
    EXPECT_EQ(map.GetParameterNames(nullptr).Count(), 0u);
    Variant value;
    EXPECT_FALSE(map.GetParameter(String("Strength"), value, nullptr));
    EXPECT_FALSE(map.SetParameter(String("Strength"), Variant::FromReal(1.0f), nullptr));

    EXPECT_EQ(Text(map.GetChildName(0)), "./Texture/" + Text(SharedNullTexture().GetName()));
    const ObjectRef texture = Vector(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(map.SetChildByName(String("./Texture/"), texture, KindTexture), &map.texture);
    EXPECT_EQ(map.GetTextureLinkCount(), 1u);
    EXPECT_EQ(map.GetTextureLink(0), &map.texture);
    EXPECT_EQ(map.GetTextureLink(1), nullptr);
    int32_t usage = 0;
    EXPECT_EQ(map.GetSelectedTextureLink(&usage), &map.texture);
    EXPECT_EQ(usage, 9);

    map.SetName(String("Dents"));
    ObjectRef copy;
    map.Clone(copy);
    ASSERT_TRUE(copy);
    const auto& c = dynamic_cast<const NormalMapping&>(*copy);
    EXPECT_EQ(Text(c.GetLabelConst()), "Dents");
    ASSERT_TRUE(c.texture);
    EXPECT_NE(c.texture.Get(), map.texture.Get());

    EXPECT_EQ(map.GetUiGroupCount(), 1u);
    EXPECT_EQ(Text(map.GetUiGroupName(0)), "Dents");
    EXPECT_EQ(map.GetUiGroupSize(0), 1u);
    EXPECT_EQ(map.GetUiItemFlags(0, 0).first, 2u);
    EXPECT_EQ(Text(map.GetUiItemName(0, 0)), Text(map.GetChildName(0)));
    EXPECT_EQ(map.GetUiItemFlags(0, 1).first, 0u);
    EXPECT_EQ(map.GetUiGroupSize(1), 0u);
    EXPECT_EQ(Text(map.GetUiItemName(1, 0)), "");
}

}  // namespace
}  // namespace mireo
