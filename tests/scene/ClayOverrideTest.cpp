#include "scene/ClayOverride.h"

#include <gtest/gtest.h>

#include "core/object/MaterialObject.h"
#include "core/object/BSDF.h"
#include "tests/scene/SceneTestObjects.h"

namespace mireo {
namespace {

// A material with a BSDF of its own and a "./Diffuse/" child slot.
class TestMaterial : public MaterialObject {
public:
    const BSDF* GetBsdfSlotConst() const override { return &bsdf; }
    BSDF* GetBsdfSlot() override { return &bsdf; }
    void Clone(ObjectRef& out) const override
    {
        auto* copy = new TestMaterial();
        copy->bsdf.componentFlags = bsdf.componentFlags;
        copy->diffuse = diffuse;
        out.InitNew(copy);
    }
    ObjectRef* SetChildByName(const String& name, const ObjectRef& reference, ObjectKind kind) override
    {
        (void)kind;
        if (!(name == "./Diffuse/")) {
            return nullptr;
        }
        diffuse = reference;
        return &diffuse;
    }

    BSDF bsdf;
    ObjectRef diffuse;
};

void MakeTestMaterial(ObjectRef& out) { out.InitNew(new TestMaterial()); }
void MakeTestTexture(ObjectRef& out, const float rgb[3])
{
    out.InitNew(new Object());
    out->SetName(String(rgb[0] == ClayOverride::kRepaintGrey ? "repaint" : "clay"));
}

class ClayOverrideTest : public testing::Test {
protected:
    void SetUp() override
    {
        ClayOverride::makeBasicMaterial = &MakeTestMaterial;
        ClayOverride::makeConstantTexture = &MakeTestTexture;
    }
    void TearDown() override
    {
        ClayOverride::makeBasicMaterial = nullptr;
        ClayOverride::makeConstantTexture = nullptr;
    }

    static ObjectRef AppearanceWith(uint32_t bsdfFlags, bool repaintable)
    {
        ObjectRef appearance = MakeNamed<Appearance>(nullptr);
        AsAppearance(appearance).material.InitNew(new TestMaterial());
        static_cast<TestMaterial&>(*AsAppearance(appearance).material).bsdf.componentFlags = bsdfFlags;
        AsAppearance(appearance).repaintable = repaintable ? 1 : 0;
        return appearance;
    }
};

TEST_F(ClayOverrideTest, SetKeepsTheClayMaterialWhileTheReflectanceStays)
{
    ClayOverride clay;
    clay.Set(0.5f, 0.0f, false);
    ASSERT_TRUE(clay.material);
    EXPECT_EQ(Text(static_cast<TestMaterial&>(*clay.material).diffuse->GetName()), "clay");
    const ObjectRef first = clay.material;
    clay.Set(0.5f, 0.0f, false);
    EXPECT_EQ(clay.material, first);
    clay.Set(0.25f, 0.0f, true);
    EXPECT_NE(clay.material, first);
    EXPECT_TRUE(clay.repaintTexture);
    clay.Reset();
    EXPECT_FALSE(clay.active);
    EXPECT_FALSE(clay.material);
    EXPECT_FALSE(clay.repaintTexture);
    EXPECT_EQ(clay.reflectance, 0.5f);
    EXPECT_EQ(clay.transmissionMask, 208u);
}

TEST_F(ClayOverrideTest, ApplySharesTheClayAndLeavesTransmittersAlone)
{
    ClayOverride clay;
    clay.Set(0.5f, 0.0f, false);
    ObjectRef diffuse = AppearanceWith(0x1, false);
    ObjectRef other = AppearanceWith(0x1, false);
    ObjectRef glass = AppearanceWith(0x80, false);
    ObjectRef bare = MakeNamed<Appearance>(nullptr);
    ObjectRef empty;
    EXPECT_TRUE(clay.Apply(diffuse));
    EXPECT_TRUE(clay.Apply(other));
    EXPECT_EQ(AsAppearance(diffuse).renderMaterial, clay.material);
    EXPECT_EQ(AsAppearance(other).renderMaterial, clay.material);
    EXPECT_FALSE(clay.Apply(glass));
    EXPECT_FALSE(clay.Apply(bare));
    EXPECT_FALSE(clay.Apply(empty));
    EXPECT_TRUE(empty);  // an empty slot receives a default appearance
    EXPECT_EQ(clay.appliedCount, 2);
}

TEST_F(ClayOverrideTest, RepaintModeRepaintsACopyOfRepaintableMaterialsOnly)
{
    ClayOverride clay;
    clay.Set(0.5f, 0.0f, true);
    ObjectRef plain = AppearanceWith(0x1, false);
    ObjectRef repaintable = AppearanceWith(0x1, true);
    EXPECT_FALSE(clay.Apply(plain));
    EXPECT_FALSE(AsAppearance(plain).renderMaterial);
    EXPECT_TRUE(clay.Apply(repaintable));
    const ObjectRef& copy = AsAppearance(repaintable).renderMaterial;
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, AsAppearance(repaintable).material);
    EXPECT_EQ(static_cast<TestMaterial&>(*copy).diffuse, clay.repaintTexture);
    EXPECT_FALSE(static_cast<TestMaterial&>(*AsAppearance(repaintable).material).diffuse);
}

}  // namespace
}  // namespace mireo
