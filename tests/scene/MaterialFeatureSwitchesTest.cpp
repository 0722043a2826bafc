#include <gtest/gtest.h>

#include <string>

#include "core/object/Variant.h"
#include "scene/MaterialFeatureSwitches.h"

namespace mireo {
namespace {

bool Read(MaterialFeatureSwitches& switches, const char* name, bool& out)
{
    Variant v;
    if (!switches.GetParameter(name, v, nullptr)) {
        return false;
    }
    out = v.BooleanValue() != 0;
    return true;
}

TEST(MaterialFeatureSwitches, SwitchesByPathWithTruthValues)
{
    MaterialFeatureSwitches switches;
    EXPECT_EQ(std::string(switches.GetClassName().GetText()), "Object");
    for (uint32_t i = 0; i < MaterialFeatureSwitches::FeatureCount; ++i) {
        bool on = true;
        ASSERT_TRUE(Read(switches, MaterialFeatureSwitches::PathOf(i), on));
        EXPECT_FALSE(on);
    }
    struct Case {
        const char* name;
        Variant value;
        bool accepted;
        bool readBack;
    };
    const Case cases[] = {
        {"./Medium/Enable", Variant::FromText("1"), true, true},
        {"./Medium/Enable", Variant::FromText("yes"), true, false},
        {"./Emittance/Enable", Variant::FromBoolean(true), true, true},
        {"./Shape Modifier/Enable", Variant::FromReal(0.5f), true, true},
        {"./Shape Modifier/Enable", Variant::FromInteger(0), true, false},
        {"./Acceptance Modifier/Enable", Variant::FromRgb(1, 1, 1), true, false},
        {"./Intersection Modifier/Enable", Variant::FromInteger(7), true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(switches.SetParameter(c.name, c.value, nullptr), c.accepted) << c.name;
        bool on = !c.readBack;
        ASSERT_TRUE(Read(switches, c.name, on)) << c.name;
        EXPECT_EQ(on, c.readBack) << c.name;
    }
    // Names match only whole.
    bool on = false;
    for (const char* name : {"Medium", "./Medium/Enable ", "./medium/Enable", "./Medium/Enabled"}) {
        EXPECT_FALSE(Read(switches, name, on)) << name;
        EXPECT_FALSE(switches.SetParameter(name, Variant::FromBoolean(true), nullptr)) << name;
    }
}

TEST(MaterialFeatureSwitches, EditorItems)
{
    MaterialFeatureSwitches switches;
    EXPECT_EQ(switches.GetUiGroupCount(), 0u);
    EXPECT_EQ(switches.GetUiGroupSize(0), 5u);
    EXPECT_EQ(switches.GetUiGroupSize(1), 0u);
    const uint32_t flags[5] = {65, 65, 65, 0, 65};
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(switches.GetUiItemFlags(0, i).first, flags[i]) << i;
        EXPECT_EQ(switches.GetUiItemFlags(0, i).second, 0u);
        EXPECT_EQ(std::string(switches.GetUiItemName(0, i).GetText()), MaterialFeatureSwitches::PathOf(i));
    }
    EXPECT_TRUE(switches.GetUiItemName(1, 0).IsEmpty());
    EXPECT_TRUE(switches.GetUiItemName(0, 5).IsEmpty());
}

}  // namespace
}  // namespace mireo
