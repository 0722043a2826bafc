#include "kernel/ExrConfiguration.h"

#include <gtest/gtest.h>

#include <string>

#include "core/object/Variant.h"

namespace mireo {
namespace {

// Restores the process-wide defaults a test changes.
class ExrConfigurationTest : public testing::Test {
protected:
    ~ExrConfigurationTest() override { ExrOutputDefaults::Global() = saved_; }

private:
    ExrOutputDefaults saved_ = ExrOutputDefaults::Global();
};

int32_t IntegerOf(ExrConfiguration& configuration, const char* name)
{
    Variant value;
    EXPECT_TRUE(configuration.GetParameter(String(name), value, nullptr)) << name;
    int32_t result = -1;
    value.GetInteger(result);
    return result;
}

bool BooleanOf(ExrConfiguration& configuration, const char* name)
{
    Variant value;
    EXPECT_TRUE(configuration.GetParameter(String(name), value, nullptr)) << name;
    EXPECT_EQ(value.GetKind(), VariantKind::Boolean);
    return value.BooleanValue() != 0;
}

TEST_F(ExrConfigurationTest, NewConfigurationDefaults)
{
    ExrConfiguration configuration;
    EXPECT_EQ(configuration.GetKind(), KindInterface);
    EXPECT_EQ(std::string(configuration.GetClassName().GetText()), "EXR Configuration");
    const StringArray names = configuration.GetParameterNames(nullptr);
    ASSERT_EQ(names.Count(), 25u);
    EXPECT_EQ(std::string(names[0].GetText()), "Main Bits");
    EXPECT_EQ(std::string(names[22].GetText()), "Self Illumination Bits");
    EXPECT_EQ(std::string(names[23].GetText()), "Force RGB");
    EXPECT_EQ(std::string(names[24].GetText()), "Save Multi Layered");
    for (uint32_t i = 0; i < 23; ++i) {
        const std::string name = names[i].GetText();
        const bool wide = name == "Depth Bits" || name == "Position Bits" || name == "UV Bits";
        EXPECT_EQ(IntegerOf(configuration, name.c_str()), wide ? 32 : 16) << name;
    }
    EXPECT_FALSE(BooleanOf(configuration, "Force RGB"));
    EXPECT_TRUE(BooleanOf(configuration, "Save Multi Layered"));
}

struct DepthCase {
    Variant value;
    int32_t stored;
};

TEST_F(ExrConfigurationTest, DepthsKeepTheLowEightBits)
{
    const DepthCase cases[] = {
        {Variant::FromInteger(288), 32},
        {Variant::FromInteger(256), 0},
        {Variant::FromText("no number"), 0},
        {Variant::FromReal(32.7f), 32},
        {Variant::FromRgb(1, 2, 3), 0},
    };
    for (const DepthCase& c : cases) {
        ExrConfiguration configuration;
        EXPECT_TRUE(configuration.SetParameter(String("Main Bits"), c.value, nullptr));
        EXPECT_EQ(IntegerOf(configuration, "Main Bits"), c.stored);
    }
}

TEST_F(ExrConfigurationTest, SwitchesAndUnknownNames)
{
    ExrConfiguration configuration;
    EXPECT_TRUE(configuration.SetParameter(String("Save Multi Layered"), Variant::FromBoolean(false), nullptr));
    EXPECT_FALSE(BooleanOf(configuration, "Save Multi Layered"));
    EXPECT_EQ(configuration.flags, 0u);
    EXPECT_TRUE(configuration.SetParameter(String("Force RGB"), Variant::FromInteger(1), nullptr));
    EXPECT_TRUE(BooleanOf(configuration, "Force RGB"));
    EXPECT_FALSE(configuration.SetParameter(String("Mip Mapping"), Variant::FromBoolean(true), nullptr));
    EXPECT_FALSE(configuration.SetParameter(String("main bits"), Variant::FromInteger(32), nullptr));
    Variant untouched = Variant::FromInteger(7);
    EXPECT_FALSE(configuration.GetParameter(String("Commit"), untouched, nullptr));
    EXPECT_EQ(untouched.IntegerValue(), 7);
}

TEST_F(ExrConfigurationTest, CommitAndTheDefaultsCopies)
{
    ExrConfiguration configuration;
    configuration.channelBits[1] = 32;
    configuration.forceRgb = 1;
    configuration.flags = 0;
    EXPECT_TRUE(configuration.SetParameter(String("Commit"), Variant(), nullptr));
    const ExrOutputDefaults& defaults = ExrOutputDefaults::Global();
    EXPECT_EQ(defaults.channelBits[1], 32);
    EXPECT_EQ(defaults.forceRgb, 1);
    EXPECT_EQ(defaults.flags, 0u);

    ExrConfiguration loaded;
    loaded.LoadDefaults();
    EXPECT_EQ(loaded.channelBits[1], 32);
    EXPECT_EQ(loaded.flags, 0u);

    ExrConfiguration assigned;
    assigned.SetName(String("old"));
    configuration.SetName(String("new"));
    assigned.Assign(configuration);
    EXPECT_EQ(std::string(assigned.GetLabel().GetText()), "new");
    EXPECT_EQ(assigned.GetRevisionCounter(), 1u);
    EXPECT_EQ(assigned.forceRgb, 1);
}

}  // namespace
}  // namespace mireo
