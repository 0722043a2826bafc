#include <gtest/gtest.h>

#include "core/object/Appearance.h"
#include "core/object/Model.h"
#include "core/object/Variant.h"
#include "scene/GlobalSettings.h"
#include "scene/InterfaceObjects.h"
#include "scene/RenderSettings.h"
#include "scene/SkySettings.h"

namespace mireo {
namespace {

TEST(InterfaceObjectsTest, EnsureFillsOnlyEmptySlots)
{
    ObjectRef appearance;
    EnsureAppearance(appearance);
    ASSERT_TRUE(static_cast<bool>(appearance));
    EXPECT_EQ(appearance->GetKind(), KindAppearance);
    EXPECT_EQ(appearance->GetCountWord(), 6u);
    Object* held = appearance.Get();
    EnsureAppearance(appearance);
    EXPECT_EQ(appearance.Get(), held);

    ObjectRef model;
    EnsureModel(model);
    ASSERT_TRUE(static_cast<bool>(model));
    EXPECT_EQ(model->GetKind(), KindModel);
    EXPECT_EQ(model->GetCountWord(), 6u);
    held = model.Get();
    EnsureModel(model);
    EXPECT_EQ(model.Get(), held);
}

TEST(InterfaceObjectsTest, NewModelSwitches)
{
    Model model;
    const struct {
        const char* name;
        bool on;
    } switches[] = {{"Enabled", true},          {"Visible", true},           {"Shadow Caster", true},
                    {"Shadow Receiver", true},  {"Caustics Transmitter", true}, {"Caustics Receiver", true},
                    {"Shadow Tight", true},     {"Swapped YZ", false}};
    for (const auto& s : switches) {
        Variant value;
        ASSERT_TRUE(model.GetParameter(String(s.name), value, nullptr)) << s.name;
        EXPECT_EQ(value.BooleanValue() != 0, s.on) << s.name;
    }
    for (const char* name : {"Layer", "Level Of Detail"}) {
        Variant value;
        ASSERT_TRUE(model.GetParameter(String(name), value, nullptr)) << name;
        EXPECT_EQ(value.IntegerValue(), 0) << name;
    }
}

TEST(InterfaceObjectsTest, AssignCopiesSettingsAndRaisesTheStamp)
{
    RenderSettings source;
    source.GetLabel() = String("Final");
    source.seed = 42;
    source.serverAddress = String("10.0.0.2");
    RenderSettings target;
    target.SetRevisionCounter(5);
    target.Assign(source);
    EXPECT_STREQ(target.GetLabelConst().GetText(), "Final");
    EXPECT_EQ(target.seed, 42);
    EXPECT_STREQ(target.serverAddress.GetText(), "10.0.0.2");
    EXPECT_EQ(target.GetRevisionCounter(), 6u);

    // Onto itself: nothing changes but the stamp.
    target.Assign(target);
    EXPECT_STREQ(target.GetLabelConst().GetText(), "Final");
    EXPECT_EQ(target.seed, 42);
    EXPECT_EQ(target.GetRevisionCounter(), 7u);
    EXPECT_STREQ(target.GetClassName().GetText(), "Render Settings");
}

TEST(InterfaceObjectsTest, SkySettingsChildren)
{
    SkySettings sky;
    EXPECT_STREQ(sky.GetClassName().GetText(), "Sky Settings");
    EXPECT_EQ(sky.GetChildCount(), 2u);
    EXPECT_EQ(sky.GetChildSlot(0), &sky.GlobalSettingsSlot());
    EXPECT_EQ(sky.GetChildSlot(1), &sky.DisplaySlot());
    EXPECT_EQ(sky.GetChildSlot(2), nullptr);

    ObjectRef settings;
    settings.InitNew(new GlobalSettings());
    ASSERT_NE(sky.SetChildByName(String(), settings, KindGlobalSettings), nullptr);
    ASSERT_TRUE(sky.SunLights().Append(ObjectRef()));
    EXPECT_EQ(sky.GetChildCount(), 3u);
    EXPECT_EQ(sky.GetChildSlot(0), &sky.SunLights()[0]);
    EXPECT_EQ(sky.GetChildSlot(1)->Get(), settings.Get());
    EXPECT_EQ(sky.GetChildSlot(2), &sky.DisplaySlot());
    EXPECT_EQ(sky.GetChildSlot(3), nullptr);
}

}  // namespace
}  // namespace mireo
