#include <gtest/gtest.h>

#include <cmath>

#include "core/object/Emittance.h"
#include "core/object/ObjectStack.h"
#include "core/object/PositionModifier.h"
#include "core/object/TextureObject.h"
#include "core/object/Variant.h"
#include "core/object/Appearance.h"
#include "scene/Light.h"
#include "scene/OmniLight.h"
#include "scene/Scene.h"

namespace mireo {
namespace {

Ref<Light> NewLight(const char* name = "", float x = 0.0f)
{
    Ref<Light> light;
    light.InitNew(new Light());
    light->SetName(String(name));
    light->frame.origin[0] = x;
    return light;
}

ObjectRef NewOmni(float power = 100.0f)
{
    ObjectRef omni;
    omni.InitNew(new OmniLight());
    omni->SetParameter("Power", Variant::FromReal(power), nullptr);
    return omni;
}

Frame Translation(float x, float y, float z)
{
    Frame f;
    f.origin[0] = x, f.origin[1] = y, f.origin[2] = z;
    return f;
}

Frame Scaling(float s)
{
    Frame f;
    for (float* axis : {f.axisX, f.axisY, f.axisZ}) {
        for (int k = 0; k < 3; ++k) {
            axis[k] *= s;
        }
    }
    f.mode = FrameMode::Orthogonal;
    return f;
}

// Remembers the residue it is handed.
class RecordingMotion : public PositionModifier {
public:
    void ApplyTransform(const Frame& t) override { received = t; }
    Frame received;
};

TEST(LightNode, ChildrenSlotsAndKinds)
{
    Ref<Light> group = NewLight("group");
    EXPECT_EQ(group->GetChildCount(), 2u);
    Ref<Light> member = NewLight("member");
    ASSERT_NE(group->SetChildByName("anything", ObjectRef(member), KindLight), nullptr);
    EXPECT_EQ(group->GetChildCount(), 3u);
    EXPECT_EQ(group->GetChildSlot(2)->Get(), member.Get());
    EXPECT_EQ(group->GetChildSlot(3), nullptr);

    ObjectRef omni = NewOmni();
    EXPECT_EQ(group->SetChildByName("x", omni, KindEmittance), &group->emittance);
    ObjectRef motion;
    motion.InitNew(new PositionModifier());
    EXPECT_EQ(group->SetChildByName("x", motion, KindPositionModifier), &group->motion);
    EXPECT_EQ(group->SetChildByName("x", ObjectRef(), KindLight), nullptr);
    ObjectRef scene;
    scene.InitNew(new Scene());
    EXPECT_EQ(group->SetChildByName("x", scene, KindScene), nullptr);
    EXPECT_EQ(group->GetChildCount(), 3u);

    // "./#2/..." reaches the omni emittances of the group.
    member->emittance = NewOmni();
    ObjectRef texture;
    texture.InitNew(new TextureObject());
    EXPECT_EQ(group->SetChildByName("./#2/Color/", texture, KindTexture), nullptr);
    EXPECT_EQ(static_cast<OmniLight&>(*member->emittance).colorTexture.Get(), texture.Get());
    EXPECT_EQ(static_cast<OmniLight&>(*group->emittance).colorTexture.Get(), texture.Get());
}

TEST(LightNode, CloneIsDeepButSharesTheInterfaceAppearance)
{
    Ref<Light> group = NewLight("group");
    group->emittance = NewOmni(42.0f);
    group->interfaceAppearance.InitNew(new Appearance());
    group->minRays = 17;
    group->negativeLight = 1;
    Ref<Light> member = NewLight("member", 2.0f);
    group->childLights.Append(ObjectRef(member));
    ObjectRef copy;
    group->Clone(copy);
    ASSERT_TRUE(copy);
    Light& c = static_cast<Light&>(*copy);
    EXPECT_EQ(c.GetLabelConst(), "group");
    EXPECT_EQ(c.minRays, 17);
    EXPECT_EQ(c.negativeLight, 1);
    EXPECT_NE(c.emittance.Get(), group->emittance.Get());
    ASSERT_EQ(c.childLights.Count(), 1u);
    EXPECT_NE(c.childLights[0].Get(), member.Get());
    EXPECT_EQ(static_cast<Light&>(*c.childLights[0]).frame.origin[0], 2.0f);
    EXPECT_EQ(c.interfaceAppearance.Get(), group->interfaceAppearance.Get());
}

TEST(LightNode, TransformsKeepAxesRigid)
{
    Ref<Light> light = NewLight();
    auto* motion = new RecordingMotion();
    light->motion.InitNew(motion);
    light->Transform(Scaling(2.0f), false);
    EXPECT_EQ(light->frame.mode, FrameMode::Orthonormal);
    EXPECT_NEAR(light->frame.axisZ[2], 1.0f, 1e-6f);
    EXPECT_NEAR(light->focusDistance, 8.0f, 1e-5f);
    EXPECT_NEAR(motion->received.axisX[0], 2.0f, 1e-5f);

    light->Transform(Translation(1.0f, 0.0f, 0.0f), false);
    EXPECT_NEAR(light->focusDistance, 8.0f, 1e-5f);
    EXPECT_EQ(light->frame.origin[0], 1.0f);

    // A group moves alone, or with its members when recursive.
    Ref<Light> group = NewLight();
    group->childLights.Append(ObjectRef(NewLight("a", 0.0f)));
    group->Transform(Translation(0.0f, 3.0f, 0.0f), false);
    EXPECT_EQ(static_cast<Light&>(*group->childLights[0]).frame.origin[1], 0.0f);
    group->Transform(Translation(0.0f, 3.0f, 0.0f), true);
    EXPECT_EQ(static_cast<Light&>(*group->childLights[0]).frame.origin[1], 3.0f);
    EXPECT_EQ(group->frame.origin[1], 6.0f);
}

TEST(LightNode, BoundsLayersAndPower)
{
    Ref<Light> group = NewLight("g", 7.0f);
    Ref<Light> a = NewLight("a", 0.0f);
    Ref<Light> b = NewLight("b", 2.0f);
    group->childLights.Append(ObjectRef(a));
    group->childLights.Append(ObjectRef(b));
    float lo[3], hi[3];
    ASSERT_TRUE(group->GetBoundingBox(lo, hi, nullptr, -2));
    EXPECT_EQ(lo[0], 0.0f);
    EXPECT_EQ(hi[0], 2.0f);
    EXPECT_FALSE(group->GetBoundingBox(lo, hi, nullptr, 0));
    const Frame parent = Translation(0.0f, 0.0f, 5.0f);
    ASSERT_TRUE(a->GetBoundingBox(lo, hi, &parent, 0));
    EXPECT_EQ(lo[2], 5.0f);

    LayersChangedFlag = 0;
    EXPECT_EQ(group->SetLayer(37), 5u);
    EXPECT_EQ(b->layer & 31u, 5u);
    EXPECT_EQ(LayersChangedFlag, 1);
    a->layer = 1, b->layer = 3, group->layer = 0;
    EXPECT_EQ(group->GetLayerMask(), 11u);

    Ref<Light> lamp = NewLight();
    lamp->emittance = NewOmni(100.0f);
    ASSERT_TRUE(lamp->ScalePower(0.5f));
    Variant power;
    lamp->emittance->GetParameter("Power", power, nullptr);
    EXPECT_EQ(power.RealValue(), 50.0f);
    Ref<Light> bare = NewLight();
    EXPECT_FALSE(bare->ScalePower(0.5f));
    ASSERT_TRUE(bare->emittance);
    EXPECT_EQ(bare->emittance->GetClassName(), "Emittance");

    ObjectRefArray list;
    EXPECT_EQ(FindLightIndexByName("a", list), Light::kNoIndex);
    list.Append(ObjectRef(a));
    list.Append(ObjectRef(b));
    EXPECT_EQ(FindLightIndexByName("b", list), 1u);
    EXPECT_EQ(FindLightIndexByName("c", list), Light::kNoIndex);
}

TEST(LightParameters, FieldsByName)
{
    Ref<Light> light = NewLight();
    EXPECT_EQ(light->GetParameterNames(nullptr).Count(), 17u);
    ASSERT_TRUE(light->SetParameter("Shadow", Variant::FromBoolean(false), nullptr));
    EXPECT_EQ(light->shadow, 0);
    const std::pair<int32_t, int32_t> rays[] = {{0, 1}, {-5, 1}, {1, 1}, {500, 500}};
    for (const auto& [written, stored] : rays) {
        ASSERT_TRUE(light->SetParameter("Min Rays", Variant::FromInteger(written), nullptr));
        EXPECT_EQ(light->minRays, stored) << written;
    }
    ASSERT_TRUE(light->SetParameter("Max Rays", Variant::FromInteger(10), nullptr));
    EXPECT_EQ(light->maxRays, 10);
    EXPECT_EQ(light->minRays, 500);

    Ref<Light> child = NewLight();
    child->layer = 4;
    light->childLights.Append(ObjectRef(child));
    ASSERT_TRUE(light->SetParameter("Layer", Variant::FromInteger(33), nullptr));
    EXPECT_EQ(light->layer & 31u, 1u);
    EXPECT_EQ(child->layer, 4u);

    ASSERT_TRUE(light->SetParameter("Soft Shadow (m)", Variant::FromBoolean(true), nullptr));
    EXPECT_EQ(light->softShadow, 1);
    EXPECT_EQ(light->radius, 0.2f);
    ASSERT_TRUE(light->SetParameter("Soft Shadow (m)", Variant::FromReal(0.5f), nullptr));
    EXPECT_EQ(light->radius, 0.5f);
    EXPECT_EQ(light->softShadow, 1);

    ASSERT_TRUE(light->SetParameter("Sun", Variant::FromBoolean(true), nullptr));
    ASSERT_TRUE(light->SetParameter("Manual Sun", Variant::FromInteger(1), nullptr));
    EXPECT_EQ(light->sunFlags, 3);
    ASSERT_TRUE(light->SetParameter("Sun", Variant::FromBoolean(false), nullptr));
    EXPECT_EQ(light->sunFlags, 2);
    ASSERT_TRUE(light->SetParameter("Light Buffer Index", Variant::FromInteger(0x12345), nullptr));
    EXPECT_EQ(light->lightBufferIndex, 0x2345);

    Variant v;
    EXPECT_FALSE(light->GetParameter("Group Frame", v, nullptr));
    EXPECT_FALSE(light->GetParameter("Multiplier", v, nullptr));
    EXPECT_FALSE(light->SetParameter("Nonsense", Variant::FromInteger(1), nullptr));
    EXPECT_EQ(light->GetParameterHelp("Enabled", nullptr), "Toggle the light on and off.");
    EXPECT_EQ(light->GetParameterHelp("Nonsense", nullptr), "");

    // A scaled frame is made rigid.
    ASSERT_TRUE(light->SetParameter("Frame", Variant::FromTransform(Scaling(3.0f)), nullptr));
    EXPECT_EQ(light->frame.mode, FrameMode::Orthonormal);
    EXPECT_NEAR(light->frame.axisX[0], 1.0f, 1e-6f);
}

TEST(LightParameters, GroupFrameMovesTheMembers)
{
    Ref<Light> group = NewLight();
    Ref<Light> a = NewLight("a", 0.0f);
    Ref<Light> b = NewLight("b", 2.0f);
    Ref<Light> grandchild = NewLight("c", 5.0f);
    b->childLights.Append(ObjectRef(grandchild));
    group->childLights.Append(ObjectRef(a));
    group->childLights.Append(ObjectRef(b));
    ASSERT_TRUE(group->SetParameter("Frame", Variant::FromTransform(Translation(1.0f, 0.0f, 0.0f)), nullptr));
    EXPECT_EQ(a->frame.origin[0], 0.0f);
    ASSERT_TRUE(group->SetParameter("Group Frame", Variant::FromTransform(Translation(2.0f, 0.0f, 0.0f)), nullptr));
    EXPECT_EQ(group->frame.origin[0], 2.0f);
    EXPECT_EQ(a->frame.origin[0], 1.0f);
    EXPECT_EQ(b->frame.origin[0], 3.0f);
    EXPECT_EQ(grandchild->frame.origin[0], 6.0f);
}

TEST(LightParameters, EmitterTypePathsReachGroupMembers)
{
    Ref<Light> group = NewLight();
    Ref<Light> first = NewLight("first");
    Ref<Light> second = NewLight("second");
    first->emittance = NewOmni(10.0f);
    second->emittance = NewOmni(20.0f);
    group->childLights.Append(ObjectRef(first));
    group->childLights.Append(ObjectRef(second));
    Variant v;
    ASSERT_TRUE(group->GetParameterAt("./#2/Power", v, nullptr));
    EXPECT_EQ(v.RealValue(), 10.0f);
    ASSERT_TRUE(group->SetParameterAt("./#2/Power", Variant::FromReal(5.0f), nullptr));
    for (Light* l : {first.Get(), second.Get()}) {
        l->emittance->GetParameter("Power", v, nullptr);
        EXPECT_EQ(v.RealValue(), 5.0f);
    }
    EXPECT_FALSE(group->GetParameterAt("./#6/Power", v, nullptr));
    EXPECT_FALSE(group->SetParameterAt("./#6/Power", Variant::FromReal(1.0f), nullptr));
    const StringArray units = group->GetParameterOptionsAt("./#2/Unit", nullptr);
    EXPECT_EQ(units.Count(), 6u);
    EXPECT_EQ(group->GetParameterOptionsAt("./#6/Unit", nullptr).Count(), 0u);

    // A single light uses the plain paths under its emittance's name.
    ASSERT_TRUE(first->GetParameterAt("./Omni Light/Power", v, nullptr));
    EXPECT_EQ(v.RealValue(), 5.0f);
    EXPECT_EQ(first->GetParameterOptionsAt("./Omni Light/Unit", nullptr).Count(), 6u);
}

TEST(LightParameters, EditorLayout)
{
    Ref<Light> light = NewLight();
    light->emittance = NewOmni();
    const uint32_t omniGroups = light->emittance->GetUiGroupCount();
    EXPECT_EQ(light->GetUiGroupCount(), 1 + omniGroups);
    EXPECT_EQ(light->GetUiGroupName(0), "General");
    EXPECT_EQ(light->GetUiGroupSize(0), 7u);
    EXPECT_EQ(light->GetUiItemName(0, 2), "Soft Shadow (m)");
    EXPECT_EQ(light->GetUiItemFlags(0, 2).first, 13u);
    EXPECT_EQ(light->GetUiItemName(1, 1), "./Omni Light/Power");
    EXPECT_EQ(light->GetUiItemName(1, 0), "./Omni Light/Color/Null Texture");
    EXPECT_EQ(light->GetUiItemFlags(1, 1).second, 0x100000u);

    light->sunFlags = Light::kSunBit;
    EXPECT_EQ(light->GetUiGroupSize(0), 9u);
    EXPECT_EQ(light->GetUiItemName(0, 2), "Manual Sun");
    EXPECT_EQ(light->GetUiItemName(0, 4), "Radius Multiplier");
    EXPECT_EQ(light->GetUiItemFlags(0, 3).first, 85u);
    EXPECT_EQ(light->GetUiItemFlags(1, 1).first, 3u | 0x44u);

    // A group shows one set of emittance groups per emitter type, by type path.
    Ref<Light> group = NewLight();
    for (int i = 0; i < 2; ++i) {
        Ref<Light> member = NewLight();
        member->emittance = NewOmni();
        group->childLights.Append(ObjectRef(member));
    }
    EXPECT_EQ(group->GetUiGroupCount(), 1 + omniGroups);
    EXPECT_EQ(group->GetUiItemName(1, 1), "./#2/Power");
}

TEST(LightParameters, InterfaceAppearanceNeedsAScene)
{
    Ref<Light> light = NewLight();
    light->interfaceAppearance.InitNew(new Appearance());
    EXPECT_FALSE(light->SetParameter("Interface Appearance", Variant::FromText(""), nullptr));
    EXPECT_TRUE(light->interfaceAppearance);

    Ref<Scene> scene;
    scene.InitNew(new Scene());
    ObjectRef wood;
    wood.InitNew(new Appearance());
    wood->SetName("Wood");
    scene->appearanceProxies.Append(wood);
    // A stack rooted at an object that answers "Scene".
    struct SceneHolder : Object {
        Object* scene = nullptr;
        bool GetParameter(const String& name, Variant& value, ObjectStack*) override
        {
            if (name != "Scene") {
                return false;
            }
            value = Variant::FromDataPointer(scene, false);
            return true;
        }
    } holder;
    holder.scene = scene.Get();
    ObjectStack stack(&holder);
    ASSERT_TRUE(light->SetParameter("Interface Appearance", Variant::FromText("Wood"), &stack));
    EXPECT_EQ(light->interfaceAppearance.Get(), wood.Get());
    Variant v;
    ASSERT_TRUE(light->GetParameter("Interface Appearance", v, nullptr));
    EXPECT_EQ(v.GetString(), "Wood");
    EXPECT_FALSE(light->SetParameter("Interface Appearance", Variant::FromText("Stone"), &stack));
    EXPECT_EQ(light->interfaceAppearance.Get(), wood.Get());
    ASSERT_TRUE(light->SetParameter("Interface Appearance", Variant::FromText(""), &stack));
    EXPECT_FALSE(light->interfaceAppearance);
}

}  // namespace
}  // namespace mireo
