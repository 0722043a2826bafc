#include "scene/SkySettings.h"

#include <gtest/gtest.h>

#include <new>

namespace mireo {
namespace {

// An object of a given kind with one value, cloned with its value.
class KindedObject : public Object {
public:
    KindedObject(ObjectKind kind, int value) : value(value), kind_(kind) {}
    ObjectKind GetKind() const override { return kind_; }
    void Clone(ObjectRef& out) const override { out.ResetNew(new (std::nothrow) KindedObject(*this)); }
    int value;

private:
    ObjectKind kind_;
};

// A kind object that cannot be copied.
class Uncloneable : public Object {
public:
    ObjectKind GetKind() const override { return KindDisplay; }
};

ObjectRef Make(ObjectKind kind, int value = 0)
{
    ObjectRef reference;
    reference.InitNew(new KindedObject(kind, value));
    return reference;
}

TEST(SkySettingsTest, ChildrenAreStoredByKind)
{
    SkySettings sky;
    EXPECT_EQ(sky.GetKind(), 29);
    EXPECT_TRUE(sky.GetClassName() == "Sky Settings");
    const String name("anything");
    sky.SetChildByName(name, Make(KindLight), 0);
    sky.SetChildByName(name, Make(KindLight), 0);
    ObjectRef third = Make(KindLight);
    ObjectRef* slot = sky.SetChildByName(name, third, KindCamera);
    ASSERT_EQ(sky.SunLights().Count(), 3u);
    EXPECT_EQ(slot, &sky.SunLights()[2]);
    EXPECT_EQ(slot->Get(), third.Get());

    ObjectRef settings = Make(KindGlobalSettings);
    EXPECT_EQ(sky.SetChildByName(name, settings, 0), &sky.GlobalSettingsSlot());
    ObjectRef replacement = Make(KindGlobalSettings);
    EXPECT_EQ(sky.SetChildByName(name, replacement, 0), &sky.GlobalSettingsSlot());
    EXPECT_EQ(sky.GlobalSettingsSlot().Get(), replacement.Get());
    EXPECT_EQ(settings->GetCountWord(), 6u);
    ObjectRef display = Make(KindDisplay);
    EXPECT_EQ(sky.SetChildByName(name, display, 0), &sky.DisplaySlot());

    // Other kinds and the null object are not taken.
    for (ObjectKind kind : {KindCamera, KindModel, KindObject}) {
        ObjectRef other = Make(kind);
        EXPECT_EQ(sky.SetChildByName(name, other, kind), nullptr);
        EXPECT_EQ(other->GetCountWord(), 6u);
    }
    EXPECT_EQ(sky.SetChildByName(name, ObjectRef(), KindLight), nullptr);
    EXPECT_EQ(sky.SunLights().Count(), 3u);
}

TEST(SkySettingsTest, CloneSharesNoChild)
{
    ObjectRef source;
    source.InitNew(new SkySettings());
    auto& sky = static_cast<SkySettings&>(*source);
    sky.SetName("Dusk");
    ObjectRef light = Make(KindLight, 1);
    sky.SetChildByName(String(), light, 0);
    sky.SunLights().Append(ObjectRef());
    sky.SetChildByName(String(), Make(KindGlobalSettings, 2), 0);

    ObjectRef clone;
    sky.Clone(clone);
    ASSERT_FALSE(clone.IsEmpty());
    EXPECT_EQ(clone->GetCountWord(), 6u);
    auto& copy = static_cast<SkySettings&>(*clone);
    EXPECT_TRUE(copy.GetName() == "Dusk");
    ASSERT_EQ(copy.SunLights().Count(), 2u);
    ASSERT_NE(copy.SunLights()[0].Get(), light.Get());
    EXPECT_TRUE(copy.SunLights()[1].IsEmpty());
    EXPECT_NE(copy.GlobalSettingsSlot().Get(), sky.GlobalSettingsSlot().Get());
    EXPECT_TRUE(copy.DisplaySlot().IsEmpty());
    EXPECT_EQ(light->GetCountWord(), 10u);

    static_cast<KindedObject&>(*copy.SunLights()[0]).value = 5;
    EXPECT_EQ(static_cast<KindedObject&>(*light).value, 1);
}

TEST(SkySettingsTest, AnEmptyCloneLeavesTheSlotEmpty)
{
    SkySettings sky;
    ObjectRef display;
    display.InitNew(new Uncloneable());
    sky.SetChildByName(String(), display, 0);
    ObjectRef clone;
    sky.Clone(clone);
    ASSERT_FALSE(clone.IsEmpty());
    EXPECT_TRUE(static_cast<SkySettings&>(*clone).DisplaySlot().IsEmpty());
    EXPECT_EQ(display->GetCountWord(), 10u);
}

}  // namespace
}  // namespace mireo
