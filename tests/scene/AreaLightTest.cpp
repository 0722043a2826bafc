// The material editor's "Area Light": a Diffuse and an IES part behind one
// switch, the appearance's emitter settings beside them, and the plain
// light its duplicate hands on.

#include <gtest/gtest.h>

#include <string>

#include "core/object/Appearance.h"
#include "core/object/Variant.h"
#include "scene/AreaLight.h"
#include "shading/ConstantTexture.h"

namespace mireo {
namespace {

std::string Text(const String& text) { return text.GetText(); }

float RealOf(Object& object, const char* name)
{
    Variant value;
    EXPECT_TRUE(object.GetParameter(String(name), value, nullptr)) << name;
    float out = -1.0f;
    value.GetReal(out);
    return out;
}

// An appearance slot whose Area Light the editor made.
struct Edited {
    ObjectRef appearance;
    AreaLight* light = nullptr;
    Edited() { light = &EnsureAreaLight(appearance); }
    ~Edited()
    {
        // The light refers back to the appearance that holds it.
        light->ReleaseReferences();
    }
    Appearance& Settings() { return static_cast<Appearance&>(*appearance); }
};

TEST(AreaLight, NewOneFromAnAppearanceWithoutALight)
{
    Edited edited;
    AreaLight& light = *edited.light;
    ASSERT_TRUE(edited.appearance);
    EXPECT_EQ(edited.Settings().emittance.Get(), &light);
    EXPECT_EQ(light.appearance.Get(), edited.appearance.Get());
    EXPECT_EQ(Text(light.GetClassName()), "Area Light");
    EXPECT_EQ(Text(light.GetRevision()), "");
    EXPECT_FALSE(light.IsEmpty());
    EXPECT_FALSE(light.iesMode);
    EXPECT_EQ(RealOf(light, "Power"), 100.0f);
    ASSERT_EQ(light.GetChildCount(), 1u);
    EXPECT_EQ(Text(light.GetChildName(0)), "./Color/Constant Texture");
    EXPECT_EQ(Text(light.GetChildName(5)), "./Color/Constant Texture");
    EXPECT_EQ(light.diffusePart.colorTexture.Get(), light.iesPart.colorTexture.Get()) << "one shared white texture";

    ObjectRef copy;
    light.Duplicate(copy);
    ASSERT_TRUE(copy);
    EXPECT_EQ(Text(copy->GetClassName()), "Diffuse Light");
    Variant colour;
    ASSERT_TRUE(static_cast<DiffuseLight&>(*copy).colorTexture);
    ASSERT_TRUE(static_cast<DiffuseLight&>(*copy).colorTexture->GetParameter(String("Color"), colour, nullptr));
    EXPECT_EQ(colour.GetRgb().green, 1.0f);

    // Made again, the editor keeps it.
    EXPECT_EQ(&EnsureAreaLight(edited.appearance), &light);
    ObjectRef nothing;
    light.Clone(nothing);
    EXPECT_FALSE(nothing);
}

TEST(AreaLight, ModeSwitchKeepsEachPartsSettings)
{
    Edited edited;
    AreaLight& light = *edited.light;
    ASSERT_TRUE(light.SetParameter(String("Power"), Variant::FromReal(40.0f), nullptr));
    ASSERT_TRUE(light.SetParameter(String("Multiplier"), Variant::FromReal(3.0f), nullptr));
    ASSERT_TRUE(light.SetParameter(String("IES File"), Variant::FromBoolean(true), nullptr));
    EXPECT_TRUE(light.iesMode);
    EXPECT_EQ(light.GetEmitterConst(), light.iesPart.GetEmitterConst());
    EXPECT_EQ(RealOf(light, "Power"), 40.0f) << "the diffuse part answers first";

    ObjectRef ies;
    light.Duplicate(ies);
    ASSERT_TRUE(ies);
    EXPECT_EQ(Text(ies->GetClassName()), "IES Light");
    EXPECT_EQ(static_cast<IesLight&>(*ies).multiplier, 3.0f);
    EXPECT_NE(ies.Get(), static_cast<Object*>(&light.iesPart));

    ASSERT_TRUE(light.SetParameter(String("IES File"), Variant::FromBoolean(false), nullptr));
    ObjectRef diffuse;
    light.Duplicate(diffuse);
    ASSERT_TRUE(diffuse);
    EXPECT_EQ(Text(diffuse->GetClassName()), "Diffuse Light");
    EXPECT_EQ(static_cast<DiffuseLight&>(*diffuse).power, 40.0f);
    EXPECT_EQ(light.GetEmitterConst(), light.diffusePart.GetEmitterConst());

    // A file name goes to the IES part without switching the mode.
    light.SetParameter(String("IES File"), Variant::FromText("/no/such/lamp.ies"), nullptr);
    EXPECT_FALSE(light.iesMode);
    EXPECT_EQ(Text(light.iesPart.iesFile), "/no/such/lamp.ies");
    Variant file;
    ASSERT_TRUE(light.GetParameter(String("IES File"), file, nullptr));
    EXPECT_EQ(Text(file.GetFileName()), "/no/such/lamp.ies");
}

TEST(AreaLight, AmbientEmitterStandsForALevelAndAFlag)
{
    Edited edited;
    AreaLight& light = *edited.light;
    Appearance& settings = edited.Settings();
    settings.ambientEmitter = 0;
    struct Case {
        Variant written;
        float level;
        bool flag;
    };
    const Case cases[] = {
        {Variant::FromReal(0.5f), 0.5f, false},  {Variant::FromBoolean(true), 0.5f, true},
        {Variant::FromInteger(2), 2.0f, true},   {Variant::FromText("0.25"), 0.25f, true},
        {Variant::FromText("dim"), 0.0f, true},  {Variant::FromBoolean(false), 0.0f, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(light.SetParameter(String("Ambient Emitter"), c.written, nullptr));
        EXPECT_EQ(settings.ambientLevel, c.level);
        EXPECT_EQ(settings.ambientEmitter != 0, c.flag);
        EXPECT_EQ(RealOf(light, "Ambient Emitter"), c.level);
        EXPECT_EQ(light.GetUiItemFlags(0, 8).first, c.flag ? 41u : 45u);
    }
    // Other appearance settings pass through; unknown names fail everywhere.
    ASSERT_TRUE(light.SetParameter(String("Passive Emitter"), Variant::FromBoolean(true), nullptr));
    EXPECT_NE(settings.passiveEmitter, 0);
    EXPECT_EQ(light.GetUiItemFlags(0, 9).first, 1061u);
    EXPECT_EQ(light.GetUiItemFlags(0, 12).first, 1029u);
    EXPECT_FALSE(light.SetParameter(String("No Such Setting"), Variant::FromReal(1.0f), nullptr));
    Variant value;
    EXPECT_FALSE(light.GetParameter(String("No Such Setting"), value, nullptr));
}

TEST(AreaLight, EditorItemsFollowModeAndUnit)
{
    Edited edited;
    AreaLight& light = *edited.light;
    EXPECT_EQ(light.GetUiGroupCount(), 1u);
    EXPECT_EQ(Text(light.GetUiGroupName(3)), "Emittance");
    EXPECT_EQ(light.GetUiGroupSize(0), 14u);
    const char* const names[] = {"./Color/Constant Texture", "Power", "Power", "Unit", "Efficacy", "IES File",
                                 "Multiplier", "Passive Emitter", "Ambient Emitter", "Emitter Accuracy",
                                 "Emitter Min Rays", "Emitter Max Rays", "Global Photons", "Caustic Photons"};
    const uint32_t diffuseFlags[] = {2, 3, 1, 1, 1, 13, 5, 1, 45, 1057, 1025, 1025, 1025, 1025};
    const uint32_t iesFlags[] = {2, 7, 5, 5, 5, 9, 1, 1, 45, 1057, 1025, 1025, 1025, 1025};
    for (uint32_t i = 0; i < 14; ++i) {
        EXPECT_EQ(Text(light.GetUiItemName(0, i)), names[i]) << i;
        EXPECT_EQ(light.GetUiItemFlags(0, i).first, diffuseFlags[i]) << i;
        EXPECT_EQ(light.GetUiItemFlags(0, i).second, 0u) << i;
    }
    EXPECT_EQ(Text(light.GetUiItemName(0, 14)), "");
    ASSERT_TRUE(light.SetParameter(String("Unit"), Variant::FromText("Lumens"), nullptr));
    EXPECT_EQ(light.GetUiItemFlags(0, 4).first, 5u);
    ASSERT_TRUE(light.SetParameter(String("Unit"), Variant::FromText("Watts"), nullptr));
    EXPECT_EQ(light.GetUiItemFlags(0, 4).first, 1u);
    light.iesMode = true;
    for (uint32_t i = 0; i < 14; ++i) {
        EXPECT_EQ(light.GetUiItemFlags(0, i).first, iesFlags[i]) << i;
    }
    EXPECT_EQ(light.GetParameterOptions(String("Unit"), nullptr).Count(),
              light.diffusePart.GetParameterOptions(String("Unit"), nullptr).Count());
}

TEST(AreaLight, BuiltFromTheAppearancesLight)
{
    // A Diffuse Light goes to the diffuse part and lends its colour to the IES part.
    ObjectRef appearance;
    appearance.InitNew(new Appearance());
    auto* diffuse = new DiffuseLight();
    diffuse->SetName(String("Panel"));
    diffuse->power = 12.0f;
    ObjectRef red;
    red.InitNew(new ConstantTexture(1.0f, 0.0f, 0.0f));
    diffuse->SetChildByName(String("./Color/"), red, KindTexture);
    static_cast<Appearance&>(*appearance).emittance.InitNew(diffuse);
    AreaLight& fromDiffuse = EnsureAreaLight(appearance);
    EXPECT_FALSE(fromDiffuse.iesMode);
    EXPECT_EQ(fromDiffuse.diffusePart.power, 12.0f);
    EXPECT_EQ(Text(fromDiffuse.diffusePart.GetLabelConst()), "Panel");
    EXPECT_EQ(fromDiffuse.iesPart.colorTexture.Get(), red.Get());
    fromDiffuse.ReleaseReferences();

    // An IES Light goes to the IES part and sets IES mode.
    auto* ies = new IesLight();
    ies->multiplier = 2.0f;
    ies->SetChildByName(String("./Color/"), red, KindTexture);
    static_cast<Appearance&>(*appearance).emittance.ResetNew(ies);
    AreaLight& fromIes = EnsureAreaLight(appearance);
    EXPECT_TRUE(fromIes.iesMode);
    EXPECT_EQ(fromIes.iesPart.multiplier, 2.0f);
    EXPECT_EQ(fromIes.diffusePart.colorTexture.Get(), red.Get());
    fromIes.ReleaseReferences();
}

// The edited appearance's render copy gets no emitter from an Area Light:
// its clone is nothing; the part in use reaches other appearances by duplicate.
TEST(AreaLight, RendersNothingItselfAndDuplicatesSeparately)
{
    Edited edited;
    AreaLight& light = *edited.light;
    edited.Settings().PrepareForRender(1.0f, 0, false);
    EXPECT_FALSE(edited.Settings().renderEmittance);
    ObjectRef copy;
    light.Duplicate(copy);
    ASSERT_TRUE(copy);
    static_cast<DiffuseLight&>(*copy).power = 1.0f;
    EXPECT_EQ(light.diffusePart.power, 100.0f);
}

}  // namespace
}  // namespace mireo
