// A light's messages with the built-in registry as its "Linker": replacing
// and removing its emittance by emitter class, and grouping its child
// lights.

#include <gtest/gtest.h>

#include <string>

#include "core/object/ObjectStack.h"
#include "core/object/Variant.h"
#include "kernel/BuiltinModuleClasses.h"
#include "scene/Light.h"
#include "scene/OmniLight.h"
#include "scene/SceneGrouping.h"
#include "scene/SpotLight.h"

namespace mireo {
namespace {

std::string Text(const String& text) { return text.GetText(); }

// The root of a stack: answers "Linker" with a registry of the built-in classes.
class LinkerHolder : public Object {
public:
    LinkerHolder()
    {
        InstallBuiltinModuleClasses();
        BuiltinModuleTable::RegisterAll(registry);
    }
    bool GetParameterAt(const String& path, Variant& value, ObjectStack*) override
    {
        if (!(path == "Linker")) {
            return false;
        }
        value = Variant::FromDataPointer(&registry, false);
        return true;
    }
    ModuleRegistry registry{true};
};

Ref<Light> NewLight(const char* name, float x)
{
    Ref<Light> light;
    light.InitNew(new Light());
    light->SetName(String(name));
    light->frame.origin[0] = x;
    return light;
}

ObjectRefArray ListOf(std::initializer_list<Ref<Light>> lights)
{
    ObjectRefArray list;
    for (const Ref<Light>& light : lights) {
        list.Append(ObjectRef(light.Get()));
    }
    return list;
}

std::string Names(const ObjectRefArray& list)
{
    std::string out;
    for (const ObjectRef& slot : list) {
        out += Text(slot->GetName()) + ",";
    }
    return out;
}

TEST(LightMessages, EmitterClassesAreOfferedInRegistryOrder)
{
    LinkerHolder holder;
    ObjectStack stack(&holder);
    Ref<Light> light = NewLight("Lamp", 0.0f);
    light->emittance.InitNew(new OmniLight());

    StringArray classes;
    holder.registry.GetClassNames(classes, KindEmittance);
    ASSERT_GE(classes.Count(), 6u);
    const StringArray names = light->GetMessageNames(&stack);
    ASSERT_EQ(names.Count(), classes.Count() + 1);
    for (uint32_t i = 0; i < classes.Count(); ++i) {
        EXPECT_EQ(Text(names[i]), "./Omni Light/Set " + Text(classes[i]));
    }
    EXPECT_EQ(Text(names[0]), "./Omni Light/Set Omni Light");
    EXPECT_EQ(Text(names[names.Count() - 1]), "./Omni Light/Reset");
    EXPECT_EQ(Text(classes[5]), "Sky Portal Light");

    const StringArray alone = light->GetMessageNames(nullptr);
    ASSERT_EQ(alone.Count(), 1u);
    EXPECT_EQ(Text(alone[0]), "./Omni Light/Reset");
}

TEST(LightMessages, SetReplacesAndResetRemovesTheEmittance)
{
    LinkerHolder holder;
    ObjectStack stack(&holder);
    Ref<Light> light = NewLight("Lamp", 0.0f);
    light->emittance.InitNew(new OmniLight());
    light->emittance->SetParameter(String("Power"), Variant::FromReal(7.0f), nullptr);

    ASSERT_TRUE(light->Message(String("./Omni Light/Set Spot Light"), &stack));
    ASSERT_TRUE(light->emittance);
    EXPECT_EQ(Text(light->emittance->GetClassName()), "Spot Light");
    Variant power;
    ASSERT_TRUE(light->emittance->GetParameter(String("Power"), power, nullptr));
    EXPECT_EQ(power.RealValue(), SpotLight().power) << "a fresh module, nothing carried over";

    // The emittance's name is now "Spot Light".
    const ObjectRef spot = light->emittance;
    EXPECT_FALSE(light->Message(String("./Omni Light/Set Spot Light"), &stack));
    EXPECT_FALSE(light->Message(String("./Spot Light/Set No Such Light"), &stack));
    EXPECT_FALSE(light->Message(String("./Spot Light/Set Constant Texture"), &stack)) << "not an emitter class";
    EXPECT_FALSE(light->Message(String("./Spot Light/Set Omni Light"), nullptr)) << "no registry";
    EXPECT_FALSE(light->Message(String("./Spot Light/Remove"), &stack));
    EXPECT_FALSE(light->Message(String("Spot Light/Reset"), &stack));
    EXPECT_EQ(light->emittance.Get(), spot.Get());

    EXPECT_FALSE(light->Message(String("./Omni Light/Reset"), &stack));
    ASSERT_TRUE(light->Message(String("./Spot Light/Reset"), nullptr));
    EXPECT_FALSE(light->emittance);
    const StringArray names = light->GetMessageNames(nullptr);
    ASSERT_EQ(names.Count(), 1u);
    EXPECT_EQ(Text(names[0]), "./Object/Reset");

    // A labelled emittance goes by its label.
    ASSERT_TRUE(light->Message(String("./Emittance/Set IES Light"), &stack));
    ASSERT_TRUE(light->emittance);
    EXPECT_EQ(Text(light->emittance->GetClassName()), "IES Light");
    light->emittance->SetName(String("Bulb"));
    EXPECT_TRUE(light->Message(String("./Bulb/Set Omni Light"), &stack));
    EXPECT_EQ(Text(light->emittance->GetClassName()), "Omni Light");
}

TEST(LightMessages, GroupingKeepsPositionsAndOrder)
{
    Ref<Light> x = NewLight("X", 0.0f), a = NewLight("A", 2.0f), y = NewLight("Y", 9.0f), b = NewLight("B", 6.0f);
    a->frame.origin[2] = 1.0f;
    b->frame.origin[2] = 3.0f;
    ObjectRefArray list = ListOf({x, a, y, b});

    ASSERT_TRUE(GroupLights(String("Group $Pair$B$A"), list));
    EXPECT_EQ(Names(list), "X,Pair,Y,");
    const auto& pair = static_cast<const Light&>(*list[1]);
    EXPECT_EQ(Names(pair.childLights), "B,A,") << "message order";
    EXPECT_EQ(pair.frame.origin[0], 4.0f);
    EXPECT_EQ(pair.frame.origin[2], 2.0f);
    EXPECT_FALSE(pair.emittance);
    EXPECT_EQ(a->frame.origin[0], 2.0f) << "members keep their world frames";

    // A group member counts its whole subtree, not its own origin.
    static_cast<Light&>(*list[1]).frame.origin[0] = 100.0f;
    ASSERT_TRUE(GroupLights(String("Group $Outer$Pair$X"), list));
    const auto& outer = static_cast<const Light&>(*list[0]);
    EXPECT_EQ(outer.frame.origin[0], 3.0f);

    ASSERT_TRUE(UngroupLight(String("Ungroup $Outer"), list));
    ASSERT_TRUE(UngroupLight(String("Ungroup $Pair"), list));
    EXPECT_EQ(Names(list), "B,A,X,Y,");

    ASSERT_TRUE(GroupLights(String("Group $Empty"), list));
    EXPECT_EQ(Names(list), "B,A,X,Y,Empty,");
    EXPECT_EQ(static_cast<const Light&>(*list[4]).frame.origin[0], 0.0f);
    ASSERT_TRUE(UngroupLight(String("Ungroup $Empty"), list));
    EXPECT_EQ(Names(list), "B,A,X,Y,");

    // A light named twice joins once.
    ASSERT_TRUE(GroupLights(String("Group $Twice$A$A"), list));
    EXPECT_EQ(Names(list), "B,Twice,X,Y,");
    EXPECT_EQ(static_cast<const Light&>(*list[1]).childLights.Count(), 1u);
}

TEST(LightMessages, FailedGroupingLeavesTheListAsItWas)
{
    Ref<Light> x = NewLight("X", 0.0f), pair = NewLight("Pair", 1.0f);
    pair->childLights.Append(ObjectRef(NewLight("A", 2.0f).Get()));
    ObjectRefArray list = ListOf({x, pair});
    const char* const refused[] = {"Group $G$A$Missing", "Group $G$Missing", "Group ", "Group",
                                   "Ungroup $Pair$extra", "Ungroup ", "Ungroup $Nobody", "Ungroup $$Pair"};
    for (const char* text : refused) {
        const bool grouping = std::string(text).rfind("Group", 0) == 0;
        EXPECT_FALSE(grouping ? GroupLights(String(text), list) : UngroupLight(String(text), list)) << text;
        EXPECT_EQ(Names(list), "X,Pair,") << text;
    }
    EXPECT_EQ(pair->childLights.Count(), 1u);
}

TEST(LightMessages, LightGroupsItsOwnChildLightsByMessage)
{
    Ref<Light> parent = NewLight("Rig", 0.0f);
    for (const char* name : {"Key", "Fill", "Back"}) {
        parent->childLights.Append(ObjectRef(NewLight(name, name[0] == 'K' ? 1.0f : 3.0f).Get()));
    }
    ASSERT_TRUE(parent->Message(String("Group $Front$Key$Fill"), nullptr));
    EXPECT_EQ(Names(parent->childLights), "Front,Back,");
    EXPECT_EQ(static_cast<const Light&>(*parent->childLights[0]).frame.origin[0], 2.0f);
    EXPECT_FALSE(parent->Message(String("Group$Front$Key"), nullptr)) << "the blank belongs to the command";
    EXPECT_FALSE(parent->Message(String("Ungroup $Front$Back"), nullptr));
    ASSERT_TRUE(parent->Message(String("Ungroup $Front"), nullptr));
    EXPECT_EQ(Names(parent->childLights), "Key,Fill,Back,");
    EXPECT_FALSE(parent->Message(String("Regroup $X"), nullptr));
}

}  // namespace
}  // namespace mireo
