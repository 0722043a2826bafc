#include "shading/LegacyMaterialConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "core/object/MaterialObject.h"
#include "core/object/Variant.h"
#include "shading/BasicMaterial.h"
#include "shading/ConstantEvaluator.h"
#include "shading/ConstantTexture.h"
#include "shading/GlossyMaterial.h"
#include "shading/PhysicallyLayeredMaterial.h"
#include "shading/ThinFilmMaterial.h"

namespace mireo {
namespace {

// A classic material: its BSDF answers a texture for each listed component.
class LegacyMaterial : public MaterialObject {
public:
    class Bsdf : public BSDF {
    public:
        uint32_t GetType() const override { return type; }
        void GetTexture(Ref<TextureEvaluator>& out, uint32_t code) const override
        {
            auto it = textures.find(code);
            if (it == textures.end()) {
                out.Release();
            } else {
                out = it->second;
            }
        }
        uint32_t type = 13;
        std::map<uint32_t, Ref<TextureEvaluator>> textures;
    } bsdf;
    std::map<std::string, Variant> parameters;

    const BSDF* GetBsdfSlotConst() const override { return &bsdf; }
    BSDF* GetBsdfSlot() override { return &bsdf; }
    bool GetParameter(const String& name, Variant& value, ObjectStack*) override
    {
        auto it = parameters.find(name.GetText());
        if (it == parameters.end()) return false;
        value = it->second;
        return true;
    }
    LegacyMaterial& With(uint32_t component, float grey)
    {
        bsdf.textures[component] = MakeRef<ConstantEvaluator>(grey, grey, grey);
        return *this;
    }
};

struct Legacy {
    ObjectRef reference;
    LegacyMaterial& material;
    Legacy() : reference(New()), material(static_cast<LegacyMaterial&>(*reference)) {}
    static ObjectRef New()
    {
        ObjectRef r;
        r.InitNew(new LegacyMaterial());
        return r;
    }
};

ObjectRef Bump()
{
    ObjectRef t;
    t.InitNew(new ConstantTexture(0.5f, 0.5f, 0.5f));
    return t;
}

std::string ClassOf(const ObjectRef& r) { return r ? r->GetClassName().GetText() : ""; }
std::string Text(const String& s) { return s.GetText() != nullptr ? s.GetText() : ""; }

TEST(LegacyMaterialConversionTest, LayeredModelMembership)
{
    struct Case {
        uint32_t type;
        bool layered;
    };
    const Case cases[] = {{0, true}, {5, false}, {6, true}, {9, true}, {10, false}, {16, true},
                          {19, true}, {20, true}, {23, false}, {26, false}, {27, false}, {70, false}};
    for (const Case& c : cases) {
        LegacyMaterial::Bsdf bsdf;
        bsdf.type = c.type;
        EXPECT_EQ(IsLayeredModelBsdf(&bsdf), c.layered) << c.type;
    }
    EXPECT_TRUE(IsLayeredModelBsdf(nullptr));
    PhysicallyLayeredMaterial layered;
    EXPECT_TRUE(IsLayeredModelBsdf(layered.GetBsdfSlotConst()));
    Legacy whitted;
    layered.SetChildByName(String("Substrate"), whitted.reference, AnyKind);
    EXPECT_FALSE(IsLayeredModelBsdf(layered.GetBsdfSlotConst()));
}

TEST(LegacyMaterialConversionTest, DiffuseAndGlossyBecomeBasic)
{
    Legacy legacy;
    legacy.material.With(kDiffuseReflection, 0.6f).With(kGlossyReflection, 0.3f);
    legacy.material.parameters["Index of Refraction"] = Variant::FromReal(1.0f);
    legacy.material.parameters["Specular Sampling"] = Variant::FromBoolean(true);
    ObjectRef out;
    bool ok = false;
    String log;
    ConvertLegacyMaterial(out, legacy.reference, Bump(), 2.0f, true, nullptr, &log, ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(ClassOf(out), "Basic Material");
    auto& basic = static_cast<BasicMaterial&>(*out);
    EXPECT_NEAR(basic.coat.roughness, 0.2147301f, 1e-6f);
    EXPECT_EQ(basic.coat.ior, 1.5f);  // index 1 becomes 1.5
    EXPECT_EQ(basic.coat.traceReflections, 1);
    EXPECT_TRUE(basic.links[0]);  // reflectance 0 from the glossy texture
    EXPECT_TRUE(basic.links[1]);  // white at grazing incidence
    EXPECT_TRUE(basic.links[6]);  // diffuse
    EXPECT_TRUE(basic.links[5]);  // the bump
    EXPECT_EQ(basic.coat.bumpStrength, 2.0f);
    EXPECT_EQ(basic.coat.normalMapping, 1);
    EXPECT_TRUE(log.IsEmpty());
}

TEST(LegacyMaterialConversionTest, GlossyThinFilmAndDegenerate)
{
    // Mirror only, index 0: glossy, roughness 0, both flags, extinction 5.
    Legacy mirror;
    mirror.material.With(kSpecularReflection, 0.9f);
    mirror.material.parameters["Index of Refraction"] = Variant::FromReal(0.0f);
    ObjectRef out;
    bool ok = false;
    ConvertLegacyMaterial(out, mirror.reference, ObjectRef(), 1.0f, false, nullptr, nullptr, ok);
    ASSERT_EQ(ClassOf(out), "Glossy Material");
    auto& glossy = static_cast<GlossyMaterial&>(*out);
    EXPECT_EQ(glossy.roughness, 0.0f);
    EXPECT_EQ(glossy.roughnessTr, 0.0f);
    EXPECT_EQ(glossy.traceReflections, 1);
    EXPECT_EQ(glossy.traceRefractions, 1);
    EXPECT_EQ(glossy.ior, 1.5f);
    EXPECT_EQ(glossy.extinction, 5.0f);

    // Glossy and mirror: warning, ok false, glossy kept.
    Legacy both;
    both.material.With(kGlossyReflection, 0.3f).With(kSpecularReflection, 0.9f);
    String log;
    ConvertLegacyMaterial(out, both.reference, ObjectRef(), 1.0f, false, nullptr, &log, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Text(log), "[warning: double specularity has been defined - keeping first] ");

    // Pass-through only with a bump: thin film, warning, ok stays true.
    Legacy film;
    film.material.With(kPassThrough, 0.8f);
    log = String();
    ConvertLegacyMaterial(out, film.reference, Bump(), 1.0f, false, nullptr, &log, ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(ClassOf(out), "Thin Film Material");
    EXPECT_EQ(static_cast<ThinFilmMaterial&>(*out).ior, 1.52f);
    EXPECT_TRUE(static_cast<ThinFilmMaterial&>(*out).transmittance);
    EXPECT_EQ(Text(log), "[warning: dropping bump map - not supported by thin-film material] ");

    // Nothing at all: degenerated.
    Legacy empty;
    log = String();
    ConvertLegacyMaterial(out, empty.reference, ObjectRef(), 1.0f, false, nullptr, &log, ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(out);
    EXPECT_EQ(Text(log), "[warning: material has been degenerated] ");

    // Snell (type 10): roughness 0 whatever the shininess.
    Legacy snell;
    snell.material.bsdf.type = 10;
    snell.material.With(kGlossyReflection, 0.5f);
    snell.material.parameters["Shininess"] = Variant::FromReal(3.0f);
    ConvertLegacyMaterial(out, snell.reference, ObjectRef(), 1.0f, false, nullptr, nullptr, ok);
    ASSERT_EQ(ClassOf(out), "Glossy Material");
    EXPECT_EQ(static_cast<GlossyMaterial&>(*out).roughness, 0.0f);
    EXPECT_EQ(static_cast<GlossyMaterial&>(*out).traceReflections, 1);
}

TEST(LegacyMaterialConversionTest, TransmissionOverDiffuseBecomesLayered)
{
    Legacy legacy;
    legacy.material.With(kGlossyTransmission, 0.7f).With(kDiffuseReflection, 0.4f);
    ObjectRef out;
    bool ok = false;
    ConvertLegacyMaterial(out, legacy.reference, Bump(), 1.0f, false, nullptr, nullptr, ok);
    ASSERT_EQ(ClassOf(out), "Physically Layered Material");
    auto& layered = static_cast<PhysicallyLayeredMaterial&>(*out);
    ASSERT_EQ(layered.LayerCount(), 2u);
    EXPECT_EQ(layered.Coatings(), 0u);
    EXPECT_EQ(ClassOf(*layered.GetSubMaterialSlot(0)), "Glossy Material");
    EXPECT_EQ(ClassOf(*layered.GetSubMaterialSlot(1)), "Basic Material");
    EXPECT_FALSE(static_cast<GlossyMaterial&>(**layered.GetSubMaterialSlot(0)).links[3]);  // no bump
    EXPECT_TRUE(static_cast<BasicMaterial&>(**layered.GetSubMaterialSlot(1)).links[5]);    // the bump

    // A matte (diffuse and translucent only): Basic with roughness 0.1, index 1.5.
    Legacy matte;
    matte.material.bsdf.type = 5;
    matte.material.With(kDiffuseReflection, 0.4f).With(kDiffuseTransmission, 0.2f);
    ConvertLegacyMaterial(out, matte.reference, ObjectRef(), 1.0f, false, nullptr, nullptr, ok);
    ASSERT_EQ(ClassOf(out), "Basic Material");
    auto& basic = static_cast<BasicMaterial&>(*out);
    EXPECT_EQ(basic.coat.roughness, 0.1f);
    EXPECT_EQ(basic.coat.ior, 1.5f);
    EXPECT_TRUE(basic.links[8]);
    EXPECT_FALSE(basic.links[0]);

    // A black diffuse colour gives no Diffuse link.
    Legacy black;
    black.material.With(kDiffuseReflection, 0.0f).With(kGlossyReflection, 0.5f);
    ConvertLegacyMaterial(out, black.reference, ObjectRef(), 1.0f, false, nullptr, nullptr, ok);
    ASSERT_EQ(ClassOf(out), "Glossy Material");  // no diffuse part is left
}

TEST(LegacyMaterialConversionTest, LayersOfALayeredMaterialConvertInPlace)
{
    ObjectRef layeredRef;
    layeredRef.InitNew(new PhysicallyLayeredMaterial());
    auto& layered = static_cast<PhysicallyLayeredMaterial&>(*layeredRef);
    Legacy whitted;
    whitted.material.With(kSpecularReflection, 0.9f);
    layered.SetChildByName(String("Substrate"), whitted.reference, AnyKind);
    ObjectRef out;
    bool ok = false;
    ConvertLegacyMaterial(out, layeredRef, ObjectRef(), 1.0f, false, nullptr, nullptr, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(out.Get(), layeredRef.Get());
    EXPECT_EQ(ClassOf(*layered.GetSubMaterialSlot(0)), "Glossy Material");
    EXPECT_TRUE(IsLayeredModelBsdf(layered.GetBsdfSlotConst()));

    // Already in the layered model: the same material.
    ObjectRef basic;
    basic.InitNew(new BasicMaterial());
    ConvertLegacyMaterial(out, basic, ObjectRef(), 1.0f, false, nullptr, nullptr, ok);
    EXPECT_EQ(out.Get(), basic.Get());
    // AttachBumpMap: nothing without a texture; a bare material for an empty slot.
    ObjectRef none;
    EXPECT_FALSE(AttachBumpMap(none, ObjectRef(), 1.0f, false));
    EXPECT_FALSE(none);
}

}  // namespace
}  // namespace mireo
