#include "shading/PhysicallyLayeredMaterial.h"

#include <gtest/gtest.h>

#include "core/object/Variant.h"
#include "shading/ConstantTexture.h"
#include "shading/MatteMaterial.h"

namespace mireo {
namespace {

// A layer material that is its own BSDF and, when it is destroyed, notes
// how many layer records the watched material still holds.
class ProbeMaterial : public MaterialObject, public BSDF {
public:
    ~ProbeMaterial() override
    {
        ++destroyed;
        if (watched != nullptr) recordsAtDestruction = int(watched->layers.Count());
    }
    const BSDF* GetBsdfSlotConst() const override { return static_cast<const BSDF*>(this); }
    BSDF* GetBsdfSlot() override { return static_cast<BSDF*>(this); }

    static inline int destroyed = 0;
    static inline int recordsAtDestruction = -1;
    static inline const PhysicallyLayeredBSDF* watched = nullptr;
};

ObjectRef NewProbe()
{
    ObjectRef probe;
    probe.InitNew(new ProbeMaterial());
    return probe;
}

ObjectRef NewMaterial()
{
    ObjectRef material;
    material.InitNew(new PhysicallyLayeredMaterial());
    return material;
}

// The layer list holds the last references: the layers go after the records
// that point into them (a record released after its layer would be a use
// after free), and references on the BSDF part never free the material.
TEST(PhysicallyLayeredMaterialTest, TeardownEmptiesRecordsBeforeLayersGo)
{
    ProbeMaterial::destroyed = 0;
    ProbeMaterial::recordsAtDestruction = -1;
    {
        ObjectRef held = NewMaterial();
        auto& material = static_cast<PhysicallyLayeredMaterial&>(*held);
        ProbeMaterial::watched = &material;
        ASSERT_NE(material.SetChildByName(String("Coating"), NewProbe(), KindMaterial), nullptr);
        ASSERT_NE(material.SetChildByName(String("Base"), NewProbe(), KindMaterial), nullptr);
        ObjectRef weight;
        weight.InitNew(new ConstantTexture(0.5f, 0.5f, 0.5f));
        ASSERT_NE(material.SetChildByName(String("./Weight Map #1/"), weight, KindTexture), nullptr);
        material.RebuildRenderObjects();
        ASSERT_EQ(material.layers.Count(), 2u);
        EXPECT_TRUE(material.layers[0].layer);
        EXPECT_TRUE(material.layers[1].weightMap);
        // Counted references on the BSDF part, however many, free nothing.
        for (int i = 0; i < 3; ++i) {
            Ref<BSDF> part;
            part.Assign(material.GetBsdfSlot());
            Ref<BSDF> again = part;
        }
        EXPECT_EQ(material.GetClassName(), String("Physically Layered Material"));
        EXPECT_EQ(ProbeMaterial::destroyed, 0);
    }
    EXPECT_EQ(ProbeMaterial::destroyed, 2);
    EXPECT_EQ(ProbeMaterial::recordsAtDestruction, 0);
    ProbeMaterial::watched = nullptr;

    // Never prepared: nothing but the lists to release.
    ObjectRef bare = NewMaterial();
    bare.Release();
}

// Replacing a layer lets the record drop the old layer's BSDF first; the
// material itself is refused as its own layer.
TEST(PhysicallyLayeredMaterialTest, LayersByPathAndSelfReference)
{
    ProbeMaterial::watched = nullptr;
    ObjectRef held = NewMaterial();
    auto& material = static_cast<PhysicallyLayeredMaterial&>(*held);
    ASSERT_NE(material.SetChildByName(String("Substrate"), NewProbe(), KindMaterial), nullptr);
    ObjectRef matte;
    matte.InitNew(new MatteMaterial());
    ASSERT_NE(material.SetChildByName(String("./Layer #0/"), matte, KindMaterial), nullptr);
    EXPECT_EQ(material.layers[0].layer.Get(), static_cast<MaterialObject&>(*matte).GetBsdfSlot());
    EXPECT_EQ(material.SetChildByName(String("./Layer #1/"), matte, KindMaterial), nullptr);
    EXPECT_EQ(material.SetChildByName(String("Stack"), held, KindMaterial), nullptr);
    EXPECT_FALSE(material.SetLayer(0, held));
    EXPECT_EQ(material.LayerCount(), 1u);
    ObjectRef notMaterial;
    notMaterial.InitNew(new ConstantTexture(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(material.SetChildByName(String("./Layer #0/"), notMaterial, KindTexture), nullptr);
    EXPECT_EQ(material.SetChildByName(String("./Weight Map #0/"), matte, KindMaterial), nullptr);
}

// Counts clamp to the layers and keep their sum within them; weights are
// stored as given; a clone shares the layers and copies the records.
TEST(PhysicallyLayeredMaterialTest, CountsWeightsAndClone)
{
    ObjectRef held = NewMaterial();
    auto& material = static_cast<PhysicallyLayeredMaterial&>(*held);
    for (const char* name : {"Coating", "Stack", "Base", "Base"}) {
        ObjectRef matte;
        matte.InitNew(new MatteMaterial());
        ASSERT_NE(material.SetChildByName(String(name), matte, KindMaterial), nullptr) << name;
    }
    EXPECT_EQ(material.Coatings(), 1u);
    EXPECT_EQ(material.Stacks(), 1u);
    struct Case {
        const char* name;
        int32_t value;
        uint32_t coatings, stacks;
    } cases[] = {
        {"Coatings", 9, 4, 0}, {"Stacks", 2, 2, 2}, {"Coatings", 1, 1, 2}, {"Stacks", -3, 1, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(material.SetParameter(String(c.name), Variant::FromInteger(c.value), nullptr));
        EXPECT_EQ(material.Coatings(), c.coatings) << c.name << c.value;
        EXPECT_EQ(material.Stacks(), c.stacks) << c.name << c.value;
    }
    ASSERT_TRUE(material.SetParameter(String("./Weight #2"), Variant::FromReal(3.5f), nullptr));
    Variant value;
    ASSERT_TRUE(material.GetParameter(String("./Weight #2"), value, nullptr));
    float weight = 0.0f;
    ASSERT_TRUE(value.GetReal(weight));
    EXPECT_EQ(weight, 3.5f);
    EXPECT_FALSE(material.SetParameter(String("./Weight #4"), Variant::FromReal(1.0f), nullptr));
    EXPECT_FALSE(material.SetParameter(String("./Weight #x"), Variant::FromReal(1.0f), nullptr));

    ObjectRef copy;
    material.Clone(copy);
    ASSERT_TRUE(copy);
    auto& clone = static_cast<PhysicallyLayeredMaterial&>(*copy);
    ASSERT_EQ(clone.layers.Count(), 4u);
    EXPECT_EQ(clone.layers[2].weight, 3.5f);
    EXPECT_EQ(clone.layers[0].layer.Get(), material.layers[0].layer.Get());
    EXPECT_EQ(clone.Coatings(), 1u);
    held.Release();
    // The clone keeps its layers alive on its own.
    clone.UpdateFlags(0);
    EXPECT_NE(clone.componentFlags & 0x40000u, 0u);
}

}  // namespace
}  // namespace mireo
