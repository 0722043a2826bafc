#include "shading/BumpMapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <string>

#include "core/object/ShadingPoint.h"
#include "core/object/SharedNullObjects.h"
#include "core/object/TextureEvaluator.h"
#include "core/object/TextureObject.h"
#include "core/object/Variant.h"
#include "shading/ConstantTexture.h"
#include "shading/MatteMaterial.h"

namespace mireo {
namespace {

std::string Text(const String& s) { return s.GetText(); }

// The bump gradient of the height h(u, v) = slopeU u + slopeV v: the same
// (-slopeU, -slopeV, 1) at every hit.
class LinearRampEvaluator : public TextureEvaluator {
public:
    LinearRampEvaluator(float slopeU, float slopeV) : slopeU_(slopeU), slopeV_(slopeV) {}
    void EvaluateNormal(float out[3], const ShadingPoint&, uint32_t code) const override
    {
        lastCode = code;
        out[0] = -slopeU_, out[1] = -slopeV_, out[2] = 1.0f;
    }
    bool IsConstant() const override { return false; }
    mutable uint32_t lastCode = 0;

private:
    float slopeU_;
    float slopeV_;
};

class LinearRampTexture : public TextureObject {
public:
    LinearRampTexture(float slopeU, float slopeV) : evaluator(slopeU, slopeV) {}
    TextureEvaluator* GetEvaluator() override { return &evaluator; }
    void Clone(ObjectRef& out) const override { out.ResetNew(new LinearRampTexture(*this)); }
    LinearRampEvaluator evaluator;
};

ObjectRef Ramp(float slopeU, float slopeV = 0.0f)
{
    ObjectRef texture;
    texture.InitNew(new LinearRampTexture(slopeU, slopeV));
    return texture;
}

BumpMapping WithTexture(const ObjectRef& texture, float strength)
{
    BumpMapping bump;
    bump.texture = texture;
    bump.strength = strength;
    return bump;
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

TEST(BumpMappingTest, LinearRampTiltsTheNormalAgainstTheSlope)
{
    struct Case {
        float slopeU;
        float slopeV;
        float strength;
    };
    const Case cases[] = {{0.5f, 0.0f, 1.0f}, {0.5f, 0.0f, 2.0f}, {0.0f, 1.0f, 1.0f}, {-3.0f, 0.25f, 0.5f}};
    for (const Case& c : cases) {
        const ObjectRef ramp = Ramp(c.slopeU, c.slopeV);
        const BumpMapping bump = WithTexture(ramp, c.strength);
        ShadingPoint point;  // frame (x, y, z), u along x
        ASSERT_TRUE(bump.ModifyIntersection(point));
        const float x = -c.slopeU * c.strength, y = -c.slopeV * c.strength;
        const float length = std::sqrt(x * x + y * y + 1.0f);
        EXPECT_NEAR(point.normal[0], x / length, 1e-5f) << c.slopeU << " " << c.strength;
        EXPECT_NEAR(point.normal[1], y / length, 1e-5f) << c.slopeV << " " << c.strength;
        EXPECT_NEAR(point.normal[2], 1.0f / length, 1e-5f);
        EXPECT_NE(point.cacheFlags & IntersectionModifier::kNormalPerturbed, 0);
        ExpectOrthonormalRightHanded(point);
        EXPECT_EQ(static_cast<LinearRampTexture&>(*ramp).evaluator.lastCode, 9u);
    }
}

TEST(BumpMappingTest, NothingChangesWithoutStrengthOrTexture)
{
    ObjectRef plain;
    plain.InitNew(new TextureObject());
    struct Case {
        const char* what;
        ObjectRef texture;
        float strength;
        bool empty;
    };
    const Case cases[] = {
        {"strength 0", Ramp(0.5f), 0.0f, true},
        {"negative strength", Ramp(0.5f), -1.0f, false},
        {"NaN strength", Ramp(0.5f), std::nanf(""), false},
        {"empty link", ObjectRef(), 1.0f, true},
        {"plain texture base", plain, 1.0f, true},
    };
    for (const Case& c : cases) {
        const BumpMapping bump = WithTexture(c.texture, c.strength);
        EXPECT_EQ(bump.IsEmpty(), c.empty) << c.what;
        ShadingPoint point;
        EXPECT_FALSE(bump.ModifyIntersection(point)) << c.what;
        EXPECT_EQ(point.normal[2], 1.0f) << c.what;
        EXPECT_EQ(point.tangent[0], 1.0f) << c.what;
        EXPECT_EQ(point.cacheFlags, 0) << c.what;
        ObjectRef duplicate;
        bump.Duplicate(duplicate);
        EXPECT_EQ(bool(duplicate), !c.empty) << c.what;
    }
}

TEST(BumpMappingTest, ConstantTextureKeepsTheNormalButRebuildsTheFrame)
{
    ObjectRef constant;
    constant.InitNew(new ConstantTexture(0.5f, 0.5f, 0.5f));
    const BumpMapping bump = WithTexture(constant, 1.0f);
    EXPECT_TRUE(bump.IsEmpty());
    ShadingPoint point;
    const float s = std::sqrt(0.5f);
    const float tilted[3] = {s, 0.0f, s};
    SetShadingNormal(point, tilted);
    point.tangent[0] = 0.0f, point.tangent[1] = 1.0f, point.tangent[2] = 0.0f;  // a stale tangent
    EXPECT_TRUE(bump.ModifyIntersection(point));
    EXPECT_NEAR(point.normal[0], s, 1e-5f);
    EXPECT_NEAR(point.normal[2], s, 1e-5f);
    EXPECT_NE(point.cacheFlags & IntersectionModifier::kNormalPerturbed, 0);
    ExpectOrthonormalRightHanded(point);
}

TEST(BumpMappingTest, SteepTiltStaysInTheOldHemisphere)
{
    // A gradient whose z part points below the surface.
    class Downward : public TextureEvaluator {
    public:
        void EvaluateNormal(float out[3], const ShadingPoint&, uint32_t) const override
        {
            out[0] = 0.2f, out[1] = 0.0f, out[2] = -1.0f;
        }
    };
    class DownwardTexture : public TextureObject {
    public:
        TextureEvaluator* GetEvaluator() override { return &evaluator; }
        Downward evaluator;
    };
    ObjectRef texture;
    texture.InitNew(new DownwardTexture());
    const BumpMapping bump = WithTexture(texture, 1.0f);
    ShadingPoint point;
    ASSERT_TRUE(bump.ModifyIntersection(point));
    EXPECT_GT(point.normal[2], 0.0f);
    ExpectOrthonormalRightHanded(point);
}

TEST(BumpMappingTest, FrameRebuildDependsOnTheNormalAlone)
{
    const float s = std::sqrt(0.5f);
    const float normals[][3] = {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}, {s, s, 0}, {0.6f, 0.0f, -0.8f}, {0.48f, 0.6f, 0.64f}};
    for (const auto& n : normals) {
        ShadingPoint point;
        SetShadingNormal(point, n);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(point.normal[k], n[k]);
        ExpectOrthonormalRightHanded(point);
    }
}

TEST(BumpMappingTest, ParametersLinkAndLayout)
{
    BumpMapping bump;
    EXPECT_EQ(bump.GetKind(), KindIntersectionModifier);
    EXPECT_EQ(Text(bump.GetClassName()), "Bump Mapping");
    EXPECT_EQ(Text(bump.GetRevision()), "$Revision: 948 $");
    EXPECT_EQ(bump.strength, 1.0f);

    struct RealCase {
        Variant value;
        float stored;
    };
    const RealCase reals[] = {{Variant::FromText("0.25"), 0.25f}, {Variant::FromText("steep"), 0.0f},
                              {Variant::FromInteger(-2), -2.0f},  {Variant::FromReal(0.0f), 0.0f}};
    for (const RealCase& c : reals) {
        bump.strength = 7.0f;
        EXPECT_TRUE(bump.SetParameter(String("Strength"), c.value, nullptr));
        EXPECT_FLOAT_EQ(bump.strength, c.stored);
        Variant back;
        ASSERT_TRUE(bump.GetParameter(String("Strength"), back, nullptr));
        EXPECT_EQ(back.GetKind(), VariantKind::Real);
        EXPECT_FLOAT_EQ(back.RealValue(), c.stored);
    }
    EXPECT_FALSE(bump.SetParameter(String("Threshold"), Variant::FromReal(1.0f), nullptr));

    EXPECT_EQ(bump.GetChildCount(), 1u);
    EXPECT_EQ(Text(bump.GetChildName(0)), "./Texture/" + Text(SharedNullTexture().GetName()));
    ObjectRef matte;
    matte.InitNew(new MatteMaterial(ObjectRef(), ObjectRef(), 0.0f));
    EXPECT_EQ(bump.SetChildByName(String("./Texture/"), matte, KindTexture), nullptr);
    const ObjectRef ramp = Ramp(0.5f);
    EXPECT_EQ(bump.SetChildByName(String("./Texture/"), ramp, KindTexture), &bump.texture);
    EXPECT_EQ(bump.GetTextureLink(0), &bump.texture);
    int32_t usage = 0;
    EXPECT_EQ(bump.GetSelectedTextureLink(&usage), &bump.texture);
    EXPECT_EQ(usage, 9);

    bump.strength = 1.0f;
    ObjectRef copy;
    bump.Clone(copy);
    ASSERT_TRUE(copy);
    const auto& c = dynamic_cast<const BumpMapping&>(*copy);
    EXPECT_EQ(c.strength, 1.0f);
    ASSERT_TRUE(c.texture);
    EXPECT_NE(c.texture.Get(), bump.texture.Get());

    EXPECT_EQ(bump.SetChildByName(String("./Texture/"), ObjectRef(), KindTexture), &bump.texture);
    EXPECT_FALSE(bump.texture);

    EXPECT_EQ(Text(bump.GetUiGroupName(0)), "Bump Mapping");
    EXPECT_EQ(bump.GetUiGroupSize(0), 2u);
    EXPECT_EQ(bump.GetUiItemFlags(0, 0).first, 2u);
    EXPECT_EQ(bump.GetUiItemFlags(0, 1).first, 1u);
    EXPECT_EQ(bump.GetUiItemFlags(0, 2).first, 0u);
    EXPECT_EQ(Text(bump.GetUiItemName(0, 1)), "Strength");
    EXPECT_EQ(Text(bump.GetUiItemName(1, 0)), "");
}

}  // namespace
}  // namespace mireo
