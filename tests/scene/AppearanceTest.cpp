#include "core/object/Appearance.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/object/Camera.h"
#include "core/object/Emittance.h"
#include "core/object/MaterialObject.h"
#include "core/object/MediumObject.h"
#include "core/object/ShapeModifier.h"
#include "core/object/Variant.h"
#include "shading/AlphaMaterial.h"
#include "shading/BasicMaterial.h"
#include "shading/ConstantTexture.h"
#include "core/object/ShadingPoint.h"

namespace mireo {
namespace {

template <class T, class... Args>
ObjectRef New(Args&&... args)
{
    ObjectRef reference;
    reference.InitNew(new T(std::forward<Args>(args)...));
    return reference;
}

std::string Text(const String& s) { return s.GetText() != nullptr ? s.GetText() : ""; }

// A medium that has an effect.
class ThickMedium : public MediumObject {
public:
    bool IsEmpty() const override { return false; }
    bool HasNoEffect() const override { return false; }
    void Clone(ObjectRef& out) const override { out.InitNew(new ThickMedium()); }
};

// A scattering material whose BSDF asks for an interior and reports an extinction.
class InteriorMaterial : public MaterialObject {
public:
    class Bsdf : public BSDF {
    public:
        uint32_t GetType() const override { return 5; }
        bool NeedsInteriorMedium() const override { return true; }
        bool GetExtinction(float& value, Ref<SpectralFunction>&) const override
        {
            value = 0.25f;
            return true;
        }
    } bsdf;
    const BSDF* GetBsdfSlotConst() const override { return &bsdf; }
    BSDF* GetBsdfSlot() override { return &bsdf; }
    void Clone(ObjectRef& out) const override { out.InitNew(new InteriorMaterial()); }
};

TEST(AppearanceTest, ChildrenAndTheirNames)
{
    Appearance a;
    EXPECT_EQ(a.GetKind(), KindAppearance);
    EXPECT_EQ(a.GetChildCount(), 7u);
    EXPECT_EQ(Text(a.GetChildName(0)), "Null Material");
    EXPECT_EQ(Text(a.GetChildName(5)), "Null Shape Modifier");
    EXPECT_EQ(Text(a.GetChildName(6)), "./Dirt Map/Null Texture");
    EXPECT_EQ(Text(a.GetChildName(7)), "");
    EXPECT_EQ(a.GetChildSlot(7), nullptr);

    const uint32_t revision = a.GetRevisionCounter();
    EXPECT_EQ(a.SetChildByName(String("./Material/"), New<Camera>(), KindMaterial), nullptr);
    EXPECT_EQ(a.SetChildByName(String("./Material/"), ObjectRef(), KindMaterial), nullptr);
    EXPECT_EQ(a.GetRevisionCounter(), revision);
    // The kind chooses the slot, whatever the name.
    EXPECT_EQ(a.SetChildByName(String("./Material/"), New<ConstantTexture>(1.0f, 1.0f, 1.0f), KindMaterial),
              &a.dirtMap);
    EXPECT_EQ(a.GetRevisionCounter(), revision + 1);
    EXPECT_EQ(Text(a.GetChildName(6)), "./Dirt Map/Constant Texture");
    EXPECT_EQ(a.SetChildByName(String(), New<ShapeModifier>(), AnyKind), &a.shapeModifier);
}

TEST(AppearanceTest, ResetCloneAndCopies)
{
    Appearance a;
    a.SetName(String("Wood"));
    a.dirt = 0.3f;
    a.emitterMinRays = 3;
    a.tracingDepth = 4;
    a.shadowCatcher = 1;
    a.material = New<BasicMaterial>();
    a.medium = New<ThickMedium>();
    a.SetDescription(String("oak"));
    a.room = String("Kitchen");
    a.PrepareForRender(-1.0f, 0, false);
    ASSERT_TRUE(a.renderMaterial);

    ObjectRef copy;
    a.Clone(copy);
    auto& clone = static_cast<Appearance&>(*copy);
    EXPECT_EQ(clone.GetRevisionCounter(), a.GetRevisionCounter());
    EXPECT_EQ(Text(clone.GetLabelConst()), "Wood");
    EXPECT_TRUE(clone.material);
    EXPECT_NE(clone.material.Get(), a.material.Get());  // deep
    EXPECT_FALSE(clone.renderMaterial);
    EXPECT_EQ(clone.prepared, 0);
    EXPECT_EQ(clone.dirt, 0.3f);
    EXPECT_EQ(Text(clone.room), "Kitchen");
    EXPECT_EQ(Text(clone.GetDescription()), "oak");

    // Settings only.
    Appearance other;
    other.SetDescription(String("kept"));
    other.CopySettings(a);
    EXPECT_EQ(other.tracingDepth, 4);
    EXPECT_EQ(other.shadowCatcher, 1);
    EXPECT_EQ(Text(other.GetDescription()), "kept");
    EXPECT_FALSE(other.material);

    // Parts: an all-false selection empties every child.
    AppearancePartSelection none;
    clone.CopyParts(a, none);
    for (uint32_t i = 0; i < 7; ++i) EXPECT_FALSE(*clone.GetChildSlot(i));
    AppearancePartSelection materialOnly;
    materialOnly.parts[0] = true;
    clone.CopyParts(a, materialOnly);
    EXPECT_TRUE(clone.material);
    EXPECT_FALSE(clone.medium);

    const uint32_t revision = a.GetRevisionCounter();
    a.Reset();
    EXPECT_EQ(a.GetRevisionCounter(), revision + 1);
    EXPECT_EQ(Text(a.GetLabelConst()), "Wood");
    EXPECT_FALSE(a.material);
    EXPECT_FALSE(a.renderMaterial);
    EXPECT_EQ(a.dirt, 1.0f);
    EXPECT_EQ(a.emitterMinRays, 8);
    EXPECT_EQ(a.emitterMaxRays, 100);
    EXPECT_EQ(a.tracingDepth, Appearance::kDefault);
    EXPECT_EQ(a.twoSided, 1);
    EXPECT_EQ(a.globalPhotons, 1);
    EXPECT_EQ(a.shadowCatcher, 0);
    EXPECT_TRUE(a.GetDescription().IsEmpty());
}

TEST(AppearanceTest, SelectedPart)
{
    Appearance a;
    struct Case {
        ObjectKind kind;
        bool accepted;
        uint8_t part;
    };
    const Case cases[] = {{KindAcceptanceModifier, true, 3}, {KindIntersectionModifier, true, 4},
                          {KindTexture, false, 4},            {KindMaterial, true, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(a.SetSelectedPart(c.kind), c.accepted);
        EXPECT_EQ(a.selectedPart, c.part);
    }
    int32_t usage = -1;
    const ObjectRef* texture = a.GetSelectedPartTexture(&usage);
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(*texture);
}

TEST(AppearanceTest, ParametersReadAndWritten)
{
    Appearance a;
    EXPECT_EQ(a.GetParameterNames(nullptr).Count(), 19u);
    Variant v;
    ASSERT_TRUE(a.GetParameter(String("Tracing Depth"), v, nullptr));
    EXPECT_EQ(Text(v.GetString()), "Default");
    EXPECT_EQ(a.GetParameterType(String("Tracing Depth"), nullptr), 4);

    struct Case {
        const char* name;
        Variant value;
        bool accepted;
    };
    const Case cases[] = {
        {"Tracing Depth", Variant::FromInteger(8), true},
        {"Min Blurred Subdivs", Variant::FromInteger(8), false},
        {"Min Blurred Subdivs", Variant::FromInteger(-1), false},
        {"Max Blurred Subdivs", Variant::FromInteger(7), true},
        {"Shadow-Only", Variant::FromBoolean(true), true},
        {"Dirt", Variant::FromBoolean(true), true},  // sets Active Dirt
        {"Dirt", Variant::FromReal(0.5f), true},
        {"Emitter Max Rays", Variant::FromInteger(70000), true},
        {"Room", Variant::FromText("Default"), true},
        {"Preview", Variant::FromReal(1.0f), false},
        {"Colour", Variant::FromReal(1.0f), false},
    };
    for (const Case& c : cases) {
        const uint32_t revision = a.GetRevisionCounter();
        EXPECT_EQ(a.SetParameter(String(c.name), c.value, nullptr), c.accepted) << c.name;
        EXPECT_EQ(a.GetRevisionCounter(), revision + (c.accepted ? 1u : 0u)) << c.name;
    }
    EXPECT_EQ(a.tracingDepth, 8);
    EXPECT_EQ(a.GetParameterType(String("Tracing Depth"), nullptr), 2);
    EXPECT_EQ(a.minBlurredSubdivs, Appearance::kDefault);
    EXPECT_EQ(a.maxBlurredSubdivs, 7);
    EXPECT_EQ(a.shadowCatcher, 1);
    EXPECT_FALSE(a.GetParameter(String("Shadow-Only"), v, nullptr));
    EXPECT_EQ(a.activeDirt, 1);
    EXPECT_EQ(a.dirt, 0.5f);
    EXPECT_EQ(a.emitterMaxRays, 4464);
    ASSERT_TRUE(a.GetParameter(String("Room"), v, nullptr));
    EXPECT_EQ(Text(v.GetString()), "Default");
    // -1 is "Default" for the tracing depth; "default" is no number: 0.
    a.SetParameter(String("Tracing Depth"), Variant::FromInteger(-1), nullptr);
    EXPECT_EQ(a.tracingDepth, Appearance::kDefault);
    a.SetParameter(String("Min Blurred Subdivs"), Variant::FromText("default"), nullptr);
    EXPECT_EQ(a.minBlurredSubdivs, 0);

    // The preview is listed while it has pixels.
    RgbPixelBuffer image;
    image.pixels.Reserve(4);
    image.pixels.SetCount(4);
    image.rows = image.columns = 2;
    ASSERT_TRUE(a.SetParameter(String("Preview"), Variant::FromDataPointer(&image, true), nullptr));
    EXPECT_EQ(a.GetParameterNames(nullptr).Count(), 20u);
    EXPECT_EQ(a.GetParameterType(String("Preview"), nullptr), 2004);
    a.Reset();
    EXPECT_EQ(a.GetParameterNames(nullptr).Count(), 19u);

    EXPECT_EQ(a.GetParameterOptions(String("Max Blurred Subdivs"), nullptr).Count(), 9u);
    EXPECT_EQ(a.GetParameterOptions(String("Tracing Depth"), nullptr).Count(), 16u);
    const StringArray rooms = a.GetParameterOptions(String("Room"), nullptr);
    ASSERT_EQ(rooms.Count(), 1u + Appearance::RoomNameList().Count());
    EXPECT_EQ(Text(rooms[0]), "Default");
    EXPECT_EQ(a.GetParameterOptions(String("Dirt"), nullptr).Count(), 0u);

    EXPECT_EQ(a.GetUiItemFlags(0, 3).first, 1039u);
    a.activeDirt = 1;
    EXPECT_EQ(a.GetUiItemFlags(0, 3).first, 1035u);
    EXPECT_EQ(Text(a.GetUiItemName(0, 5)), "./Dirt Map/Null Texture");
    EXPECT_EQ(Text(a.GetUiItemName(1, 0)), "");
    EXPECT_EQ(Text(a.GetUiGroupName(0)), "General");
}

TEST(AppearanceTest, RenderPreparation)
{
    // No children: prepared, no render copies.
    Appearance bare;
    bare.PrepareForRender(-1.0f, 0x80, false);
    EXPECT_EQ(bare.prepared, 1);
    EXPECT_FALSE(bare.renderMaterial);
    EXPECT_FALSE(bare.renderMedium);

    // A medium without a material: a clear alpha material; a medium without
    // effect: neither.
    Appearance glass;
    glass.medium = New<ThickMedium>();
    glass.PrepareForRender(-1.0f, 0, false);
    ASSERT_TRUE(glass.renderMaterial);
    EXPECT_EQ(static_cast<MaterialObject&>(*glass.renderMaterial).GetBsdfSlotConst()->GetType(), 26u);
    EXPECT_TRUE(glass.renderMedium);
    glass.medium = New<MediumObject>();
    glass.PrepareForRender(-1.0f, 0, false);
    EXPECT_FALSE(glass.renderMaterial);
    EXPECT_FALSE(glass.renderMedium);

    // An alpha wrapper around a basic material is removed; without a base
    // there is no render material.
    Appearance wrapped;
    wrapped.material = New<AlphaMaterial>(New<BasicMaterial>(), ObjectRef());
    wrapped.PrepareForRender(-1.0f, 0, false);
    ASSERT_TRUE(wrapped.renderMaterial);
    EXPECT_EQ(static_cast<MaterialObject&>(*wrapped.renderMaterial).GetBsdfSlotConst()->GetType(), 16u);
    wrapped.material = New<AlphaMaterial>(ObjectRef(), ObjectRef());
    wrapped.PrepareForRender(-1.0f, 0, false);
    EXPECT_FALSE(wrapped.renderMaterial);

    // Two-sided with a material that needs an interior: an absorbing medium.
    Appearance inside;
    inside.material = New<InteriorMaterial>();
    inside.PrepareForRender(-1.0f, 0, false);
    ASSERT_TRUE(inside.renderMedium);
    const auto& medium = static_cast<const MediumObject&>(*inside.renderMedium);
    EXPECT_EQ(medium.GetAbsorptionCoefficient(), 0.25f);
    EXPECT_FALSE(medium.IsEmpty());
    inside.twoSided = 0;
    inside.PrepareForRender(-1.0f, 0, false);
    EXPECT_FALSE(inside.renderMedium);

    // Keep: the caller's render material stays; the child is not copied.
    Appearance kept;
    kept.material = New<BasicMaterial>();
    ObjectRef placed = New<BasicMaterial>();
    kept.renderMaterial = placed;
    kept.PrepareForRender(-1.0f, 0, true);
    EXPECT_EQ(kept.renderMaterial.Get(), placed.Get());
    kept.ReleaseRenderData(false);
    EXPECT_TRUE(kept.renderMaterial);
    kept.ReleaseRenderData(true);
    EXPECT_FALSE(kept.renderMaterial);
}

TEST(AppearanceTest, FeatureMaskAndDirt)
{
    Appearance a;
    a.emittance = New<Emittance>();
    a.shadowCatcher = 1;
    a.repaintable = 1;
    AppearancePartSelection none;
    EXPECT_EQ(a.GetFeatureMask(none), 16u | 64u);
    AppearancePartSelection all;
    for (bool& p : all.parts) p = true;
    EXPECT_EQ(a.GetFeatureMask(all), 4u | 16u | 64u);
    a.medium = New<MediumObject>();  // has no effect
    EXPECT_EQ(a.GetFeatureMask(all) & 8u, 0u);
    a.medium = New<ThickMedium>();
    EXPECT_EQ(a.GetFeatureMask(all) & 8u, 8u);
    EXPECT_EQ(Appearance::FeatureMaskToDisplayFlags(0x7F), 0x800F0000u);
    EXPECT_EQ(Appearance::FeatureMaskToDisplayFlags(0x40), 0u);

    a.dirt = 0.4f;
    a.activeDirt = 0;
    const float direction[3] = {0.0f, 0.0f, 1.0f};
    const ShadingPoint point;
    EXPECT_EQ(a.EvaluateDirt(direction, point), 0.4f);  // no map: Dirt, whatever Active Dirt says
}

}  // namespace
}  // namespace mireo
