// The render settings object: its defaults, the interactive engine core
// chosen from the driver status, the channel block and copying.

#include "scene/RenderSettings.h"

#include <gtest/gtest.h>

#include "core/runtime/KernelSettings.h"

namespace mireo {

namespace {

// Sets the driver status for one test and restores it afterwards.
class DriverStatus {
public:
    DriverStatus(int32_t zivo, int32_t cpu) : saved_(GetEngineDriverStatus())
    {
        GetEngineDriverStatus().zivoStatus = zivo;
        GetEngineDriverStatus().cpuStatus = cpu;
    }
    ~DriverStatus() { GetEngineDriverStatus() = saved_; }

private:
    EngineDriverStatus saved_;
};

}  // namespace

TEST(RenderSettingsTest, InteractiveCoreFollowsTheDriversAtConstruction)
{
    const struct {
        int32_t zivo, cpu;
        int32_t interactive;
    } cases[] = {
        {1, 1, EngineCoreAdaptiveAmc}, {2, 2, EngineCoreAdaptiveAmc}, {0, 1, EngineCoreCorvexAo},
        {1, 0, EngineCoreCorvexAo},    {2, 0, EngineCoreCorvexAo},
    };
    for (const auto& c : cases) {
        DriverStatus status(c.zivo, c.cpu);
        RenderSettings settings;
        EXPECT_EQ(settings.interactiveEngineCore, c.interactive) << c.zivo << " " << c.cpu;
        EXPECT_EQ(settings.engineCore, EngineCoreUnbiasedMr1);
        // Drivers loaded later do not change an existing instance.
        GetEngineDriverStatus().cpuStatus = c.cpu == 0 ? 1 : 0;
        EXPECT_EQ(settings.interactiveEngineCore, c.interactive);
    }
}

TEST(RenderSettingsTest, DefaultsOfAFreshInstance)
{
    const RenderSettings settings;
    EXPECT_EQ(settings.GetKind(), KindRenderSettings);
    EXPECT_TRUE(settings.GetClassName() == "Render Settings");
    EXPECT_EQ(settings.supersampling, 0);
    EXPECT_EQ(settings.sampleLimit, 512);
    EXPECT_EQ(settings.threads, 0);
    EXPECT_EQ(settings.deviceMask, 3);
    EXPECT_EQ(settings.seed, -1);
    EXPECT_EQ(settings.priority, 1);
    EXPECT_EQ(settings.network, 0);
    EXPECT_EQ(settings.serverPort, 6200);
    EXPECT_TRUE(settings.serverAddress == "127.0.0.1");
    EXPECT_EQ(settings.irradiancePrepassLevel, 0x00010001u);
    EXPECT_EQ(settings.photonCacheLevel, 0);
    EXPECT_EQ(settings.bucketWidth, 64);
    EXPECT_EQ(settings.partsAcross, 8);
    EXPECT_EQ(settings.renderByParts, 0);
    for (uint32_t i = 0; i < RenderChannelCount; ++i) {
        EXPECT_EQ(settings.channels[i], i == ChannelColor ? 1 : 0) << i;
    }
}

TEST(RenderSettingsTest, ExtraChannelsAreTheOnesBetweenColourAndThePassSwitches)
{
    const struct {
        RenderChannel channel;
        bool extra;
    } cases[] = {
        {ChannelColor, false},     {ChannelSeparatePassesPerLight, false}, {ChannelInvertMaskChannel, false},
        {ChannelNormal, true},     {ChannelIrradiance, true},               {ChannelObjectId, true},
    };
    EXPECT_FALSE(RenderSettings().HasExtraChannels());
    for (const auto& c : cases) {
        RenderSettings settings;
        settings.channels[ChannelColor] = 0;
        settings.channels[c.channel] = 1;
        EXPECT_EQ(settings.HasExtraChannels(), c.extra) << c.channel;
    }
}

TEST(RenderSettingsTest, CopyingChannelsAndEveryMember)
{
    RenderSettings source;
    source.channels[ChannelColor] = 0;
    source.channels[ChannelDepth] = 1;
    source.sampleLimit = 9;
    RenderSettings target;
    target.CopyChannelsFrom(source);
    EXPECT_EQ(target.channels[ChannelColor], 0);
    EXPECT_EQ(target.channels[ChannelDepth], 1);
    EXPECT_EQ(target.sampleLimit, 512);

    // The part-rendering members and the label survive every copy.
    source.renderByParts = 1;
    source.partsAcross = 3;
    source.partsDown = 256;
    source.serverAddress = "10.0.0.2";
    source.SetName("Preset");
    RenderSettings copy(source);
    RenderSettings assigned;
    assigned.Assign(source);
    for (const RenderSettings* settings : {&copy, &assigned}) {
        EXPECT_EQ(settings->renderByParts, 1);
        EXPECT_EQ(settings->partsAcross, 3);
        EXPECT_EQ(settings->partsDown, 256);
        EXPECT_EQ(settings->sampleLimit, 9);
        EXPECT_TRUE(settings->serverAddress == "10.0.0.2");
        EXPECT_TRUE(settings->GetLabelConst() == "Preset");
    }
}

}  // namespace mireo
