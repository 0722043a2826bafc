#include <gtest/gtest.h>

#include "core/object/Variant.h"
#include "shading/BasicMaterial.h"
#include "shading/ConstantTexture.h"
#include "shading/GlossyCoatingMaterial.h"

namespace mireo {
namespace {

ObjectRef Constant(float v)
{
    ObjectRef texture;
    texture.InitNew(new ConstantTexture(v, v, v));
    return texture;
}

TEST(GlossyCoatingMaterialTest, ParametersAndLinksBuildTheCoat)
{
    ObjectRef reference;
    reference.InitNew(new GlossyCoatingMaterial());
    auto& material = static_cast<GlossyCoatingMaterial&>(*reference);
    EXPECT_EQ(material.GetKind(), KindMaterial);
    EXPECT_TRUE(material.GetClassName() == "Glossy Coating Material");
    EXPECT_TRUE(material.SetParameter(String("Roughness"), Variant::FromReal(0.0f), nullptr));
    EXPECT_TRUE(material.SetParameter(String("Thickness"), Variant::FromReal(20.0f), nullptr));
    EXPECT_TRUE(material.SetParameter(String("Coating Absorption"), Variant::FromBoolean(true), nullptr));
    EXPECT_FALSE(material.SetParameter(String("Diffuse"), Variant::FromReal(1.0f), nullptr));

    const char* links[] = {"./Reflectance 0/", "./Reflectance 90/", "./Roughness Map/", "./Anisotropy Map/",
                           "./Rotation Map/",  "./Bump Map/",       "./Thickness Map/", "./Absorption Map/"};
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(material.SetChildByName(String(links[i]), Constant(0.5f), KindTexture), &material.links[i])
            << links[i];
    }
    material.RebuildRenderObjects();
    const BasicCoatBSDF& coat = material;
    EXPECT_TRUE(coat.reflectance0Map);
    EXPECT_TRUE(coat.absorptionMap);
    EXPECT_EQ(coat.thickness, 20.0f);
    EXPECT_EQ(material.GetBsdfSlot()->GetType(), 20u);
    // The anisotropy map keeps a smooth request glossy.
    EXPECT_EQ(material.GetBsdfSlot()->UpdateFlags(0x4000) & 0x28u, 0x8u);
    EXPECT_EQ(material.GetBsdfSlot()->GetFlags(0) & 0x2000u, 0x2000u);

    // An emptied link leaves the coat without that evaluator.
    material.SetChildByName(String("./Reflectance 0/"), ObjectRef(), KindTexture);
    material.RebuildRenderObjects();
    EXPECT_FALSE(coat.reflectance0Map);

    // The clone keeps settings and links.
    ObjectRef copy;
    material.Clone(copy);
    ASSERT_TRUE(copy);
    auto& clone = static_cast<GlossyCoatingMaterial&>(*copy);
    EXPECT_EQ(clone.thickness, 20.0f);
    // Linked textures are cloned, not shared.
    ASSERT_TRUE(clone.links[1]);
    EXPECT_NE(clone.links[1].Get(), material.links[1].Get());
    EXPECT_TRUE(clone.links[1]->GetClassName() == "Constant Texture");
}

TEST(GlossyCoatingMaterialTest, DeletingThroughTheBsdfDestroysTheMaterial)
{
    auto* material = new GlossyCoatingMaterial();
    material->links[0] = Constant(1.0f);
    material->RebuildRenderObjects();
    BSDF* bsdf = material->GetBsdfSlot();
    delete bsdf;  // ASan reports a partial destruction or a leak
}

TEST(BasicMaterialTest, CoatParametersAndLinks)
{
    BasicMaterial material;
    EXPECT_TRUE(material.SetParameter(String("Index of Refraction"), Variant::FromReal(1.33f), nullptr));
    EXPECT_TRUE(material.SetParameter(String("Trace Reflections"), Variant::FromBoolean(false), nullptr));
    EXPECT_FALSE(material.SetParameter(String("Thickness"), Variant::FromReal(3.0f), nullptr));
    EXPECT_EQ(material.coat.ior, 1.33f);
    EXPECT_EQ(material.coat.traceReflections, 0);
    EXPECT_EQ(material.SetChildByName(String("./Reflectance/"), Constant(1.0f), KindTexture), &material.links[0]);
    EXPECT_EQ(material.SetChildByName(String("./Bump Map/"), Constant(1.0f), KindTexture), &material.links[5]);
    EXPECT_EQ(material.SetChildByName(String("./Diffuse/"), Constant(1.0f), KindTexture), &material.links[6]);
    EXPECT_EQ(material.SetChildByName(String("./Translucent/"), Constant(1.0f), KindTexture), &material.links[8]);
    material.RebuildRenderObjects();
    EXPECT_TRUE(material.coat.reflectance0Map);
    EXPECT_TRUE(material.coat.bumpMap);
    EXPECT_TRUE(material.coat.reflectance90Map);  // "./Reflectance/" fills grazing incidence with white
    EXPECT_FALSE(material.coat.rotationMap);
    Variant value;
    ASSERT_TRUE(material.GetParameter(String("Index of Refraction"), value, nullptr));
    EXPECT_EQ(value.RealValue(), 1.33f);
}

}  // namespace
}  // namespace mireo
