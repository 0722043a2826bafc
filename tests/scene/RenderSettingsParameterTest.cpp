// Render settings by name: the parameter list, text forms, aliases, names of
// earlier versions and the refusals that leave the object unchanged.

#include "scene/RenderSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "core/object/Variant.h"
#include "scene/Scene.h"
#include "tests/scene/SceneTestObjects.h"

namespace mireo {

namespace {

Variant Text(const char* text) { return Variant::FromText(text); }
Variant Int(int32_t value) { return Variant::FromInteger(value); }
Variant Real(float value) { return Variant::FromReal(value); }
Variant Bool(bool value) { return Variant::FromBoolean(value); }

bool Set(RenderSettings& s, const char* name, const Variant& value)
{
    return s.SetParameter(String(name), value, nullptr);
}

// The value read as its text ("<fail>" when reading fails).
std::string Read(RenderSettings& s, const char* name)
{
    Variant value;
    if (!s.GetParameter(String(name), value, nullptr)) {
        return "<fail>";
    }
    String text;
    if (value.GetKind() == VariantKind::String) {
        return value.GetString().GetText();
    }
    return value.ToString(text, true).GetText();
}

int32_t ReadInt(RenderSettings& s, const char* name)
{
    Variant value;
    EXPECT_TRUE(s.GetParameter(String(name), value, nullptr)) << name;
    EXPECT_EQ(value.GetKind(), VariantKind::Integer) << name;
    return value.IntegerValue();
}

}  // namespace

TEST(RenderSettingsParameterTest, ListHoldsEveryNameInOrderAndEachReads)
{
    RenderSettings s;
    const StringArray names = s.GetParameterNames(nullptr);
    ASSERT_EQ(names.Count(), 141u);
    EXPECT_STREQ(names[0].GetText(), "Engine Core");
    EXPECT_STREQ(names[1].GetText(), "./Interactive/Engine Core");
    EXPECT_STREQ(names[42].GetText(), "Leak Compensation");
    EXPECT_STREQ(names[100].GetText(), "./Channels/Color");
    EXPECT_STREQ(names[123].GetText(), "./Channels/Invert Mask Channel");
    EXPECT_STREQ(names[140].GetText(), "Bucket Resolution");
    for (const String& name : names) {
        Variant value;
        EXPECT_TRUE(s.GetParameter(name, value, nullptr)) << name.GetText();
        EXPECT_FALSE(value.IsEmpty()) << name.GetText();
    }
}

TEST(RenderSettingsParameterTest, TextParametersWriteAndReadBack)
{
    const struct {
        const char* name;
        Variant written;
        bool accepted;
        const char* readBack;
    } cases[] = {
        {"Supersampling", Text("3x3"), true, "High"},
        {"Supersampling", Text("0x0"), true, "Auto"},
        {"Supersampling", Text("8x8"), true, "8x8"},
        {"Supersampling", Text("4x4 pixels"), true, "4x4"},
        {"Supersampling", Text("Normal"), true, "Normal"},
        {"Supersampling", Text("2x4"), false, "Auto"},
        {"Supersampling", Int(2), false, "Auto"},
        {"Time Limit", Text("1d 2h"), true, "1d 2h 0m 0s"},
        {"Time Limit", Text("0"), true, "0"},
        {"Time Limit", Int(90), true, "1m 30s"},
        {"Time Limit", Text("90"), true, "1h 30m 0s"},
        {"Time Limit", Real(5.0f), false, "0"},
        {"Threads", Text("max"), true, "Max"},
        {"Threads", Text("8 cores"), true, "8"},
        {"Threads", Text("cores"), false, "Max"},
        {"Seed", Text("Auto"), true, "Auto"},
        {"Seed", Text(" -7x"), true, "-7"},
        {"Seed", Text("none"), false, "Auto"},
        {"./Photon Mapping/Cache Level", Text("1/8"), true, "1/8"},
        {"./Photon Mapping/Cache Level", Text("2/8"), true, "1/4"},
        {"./Photon Mapping/Cache Level", Text("None"), true, "None"},
        {"./Photon Mapping/Cache Level", Text("0/4"), true, "None"},
        {"./Photon Mapping/Cache Level", Int(3), true, "1/6"},
        {"./IrrCache/Prepass Level", Text("8/1"), true, "8/1"},
        {"./IrrCache/Prepass Level", Text("0/5"), true, "None"},
        {"./IrrCache/Prepass Level", Int(3), true, "1/4"},
        {"./IrrCache/Prepass Level", Int(-1), true, "None"},
        {"Device Mask", Text("CPU+GPU"), true, "GPU+CPU"},
        {"Device Mask", Text("GPU"), true, "GPU"},
        {"Device Mask", Text("gpu"), false, "GPU+CPU"},
        {"Device Mask", Int(1), false, "GPU+CPU"},
        {"Bucket Resolution", Text("32x16"), true, "32x16"},
        {"Bucket Resolution", Int(32), false, "64x64"},
        {"Bucket Resolution", Text("32"), false, "64x64"},
        {"Priority", Text("Lower"), true, "Lower"},
        {"Priority", Text("High"), false, "Low"},
        {"Network", Text("Pure Server"), true, "Pure Server"},
        {"Network", Int(2), false, "None"},
        {"Server Address", Text("10.0.0.2"), true, "10.0.0.2"},
        {"Server Address", Int(10), false, "127.0.0.1"},
        {"Engine Core", Text("Unbiased (BPT)"), true, "Unbiased (BPT)"},
        {"Engine Core", Text("unbiased (bpt)"), false, "Unbiased (MR1)"},
        {"./Interactive/Engine Core", Text("Corvex (MC)"), true, "Corvex (MC)"},
    };
    for (const auto& c : cases) {
        RenderSettings s;
        s.interactiveEngineCore = EngineCoreAdaptiveAmc;
        EXPECT_EQ(Set(s, c.name, c.written), c.accepted) << c.name << " " << c.readBack;
        EXPECT_EQ(Read(s, c.name), c.readBack) << c.name;
    }
}

TEST(RenderSettingsParameterTest, RefusedWritesLeaveTheObjectUnchanged)
{
    RenderSettings s;
    s.interactiveEngineCore = EngineCoreAdaptiveAmc;
    RenderSettings before = s;
    const struct {
        const char* name;
        Variant value;
    } refused[] = {
        {"./Interactive/Engine Core", Text("Unbiased (MR1)")},
        {"Max Samples", Int(0)},
        {"Engine Class", Text("Fast")},
        {"./Unbiased/Engine Core", Text("Corvex (AO)")},
        {"./Interactive GPU/Engine Core", Int(7)},
        {"engine core", Text("Unbiased (MR2)")},
        {"Engine Core ", Text("Unbiased (MR2)")},
        {"No Such Name", Int(1)},
        {"Time (min) ", Int(1)},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(Set(s, c.name, c.value)) << c.name;
    }
    for (const String& name : s.GetParameterNames(nullptr)) {
        EXPECT_EQ(Read(s, name.GetText()), Read(before, name.GetText())) << name.GetText();
    }
    Variant untouched = Int(42);
    EXPECT_FALSE(s.GetParameter(String("motion blur"), untouched, nullptr));
    EXPECT_FALSE(s.GetParameter(String("Time (min)"), untouched, nullptr));
    EXPECT_EQ(untouched.IntegerValue(), 42);
}

TEST(RenderSettingsParameterTest, StoredValuesOutsideTheirTablesFailToRead)
{
    const struct {
        const char* name;
        void (*corrupt)(RenderSettings&);
    } cases[] = {
        {"Engine Core", [](RenderSettings& s) { s.engineCore = 9; }},
        {"./Interactive/Engine Core", [](RenderSettings& s) { s.interactiveEngineCore = EngineCoreUnbiasedBpt; }},
        {"Priority", [](RenderSettings& s) { s.priority = 3; }},
        {"Network", [](RenderSettings& s) { s.network = -1; }},
        {"Device Mask", [](RenderSettings& s) { s.deviceMask = 4; }},
    };
    for (const auto& c : cases) {
        RenderSettings s;
        c.corrupt(s);
        EXPECT_EQ(Read(s, c.name), "<fail>") << c.name;
    }
}

TEST(RenderSettingsParameterTest, PlainMembersConvertAndStoreZeroForUnconvertibleValues)
{
    RenderSettings s;
    EXPECT_TRUE(Set(s, "Sample Limit", Text("many")));
    EXPECT_EQ(s.sampleLimit, 0);
    EXPECT_TRUE(Set(s, "Sample Limit", Real(300.7f)));
    EXPECT_EQ(s.sampleLimit, 300);
    EXPECT_TRUE(Set(s, "Max Contrast", Text("0.5")));
    EXPECT_FLOAT_EQ(s.maxContrast, 0.5f);
    EXPECT_TRUE(Set(s, "Motion Blur", Int(0)));
    EXPECT_EQ(s.motionBlur, 0);
    EXPECT_TRUE(Set(s, "./Ambient Occlusion/Low Color", Variant::FromRgb(0.25f, 0.5f, 1.0f)));
    EXPECT_FLOAT_EQ(s.ambientOcclusionLowColor.green, 0.5f);
    EXPECT_TRUE(Set(s, "./Ambient Occlusion/High Color", Int(3)));
    EXPECT_FLOAT_EQ(s.ambientOcclusionHighColor.red, 0.0f);
    EXPECT_TRUE(Set(s, "./Channels/Direct Lighting (DL)", Bool(true)));
    EXPECT_EQ(s.channels[ChannelDirect], 1);
    EXPECT_EQ(Read(s, "./Channels/Direct"), Read(s, "./Channels/Direct Lighting (DL)"));
    EXPECT_TRUE(Set(s, "Field Photons", Int(1234)));
    EXPECT_EQ(s.fieldDensity, 1234);
    EXPECT_EQ(ReadInt(s, "Field Photons"), 1234);
}

TEST(RenderSettingsParameterTest, TimeLimitAliasesInSecondsAndMinutes)
{
    RenderSettings s;
    EXPECT_TRUE(Set(s, "Time Limit (sec)", Int(119)));
    EXPECT_EQ(ReadInt(s, "Time Limit (sec)"), 119);
    EXPECT_EQ(ReadInt(s, "Time Limit (min)"), 1);
    EXPECT_TRUE(Set(s, "Time (min)", Int(3)));
    EXPECT_EQ(s.timeLimit, 180);
    EXPECT_TRUE(Set(s, "Time Limit (min)", Text("2")));
    EXPECT_EQ(Read(s, "Time Limit"), "2m");
}

TEST(RenderSettingsParameterTest, NamesOfEarlierVersions)
{
    RenderSettings s;
    EXPECT_TRUE(Set(s, "Max Samples", Int(256)));
    EXPECT_EQ(s.sampleLimit, 256);
    EXPECT_TRUE(Set(s, "Tracing Depth", Int(9)));
    EXPECT_EQ(s.progressiveTracingDepth, 9);
    EXPECT_EQ(s.biasedTracingDepth, 9);
    EXPECT_TRUE(Set(s, "Glossy Depth", Int(4)));
    EXPECT_EQ(s.progressiveGlossyDepth, 4);
    EXPECT_EQ(s.biasedGlossyDepth, 4);
    EXPECT_TRUE(Set(s, "Caustics", Bool(true)));
    EXPECT_EQ(s.caustics, 1);
    EXPECT_EQ(s.progressiveCaustics, 1);

    s.subsurfaceScattering = 1;
    EXPECT_TRUE(Set(s, "./Global Illumination/Enable", Bool(true)));
    EXPECT_EQ(s.subsurfaceScattering, 1);
    EXPECT_TRUE(Set(s, "./Global Illumination/Enable", Bool(false)));
    EXPECT_EQ(s.photonMapping, 0);
    EXPECT_EQ(s.gathering, 0);
    EXPECT_EQ(s.subsurfaceScattering, 0);
    EXPECT_TRUE(Set(s, "./Global Illumination/Enable", Bool(true)));
    EXPECT_EQ(s.photonMapping, 1);
    EXPECT_EQ(s.gathering, 1);
    EXPECT_EQ(s.subsurfaceScattering, 0);

    EXPECT_TRUE(Set(s, "Engine Class", Text("Interactive")));
    EXPECT_EQ(s.engineCore, EngineCoreCorvexAo);
    EXPECT_TRUE(Set(s, "./Interactive GPU/Engine Core", Text("Corvex (MC)")));
    EXPECT_EQ(s.engineCore, EngineCoreCorvexMc);
    EXPECT_EQ(s.interactiveEngineCore, EngineCoreCorvexMc);

    s.engineCore = EngineCoreAdaptiveBsd;
    EXPECT_TRUE(Set(s, "./Unbiased/Engine Core", Text("Unbiased (MR2)")));
    EXPECT_EQ(s.engineCore, EngineCoreAdaptiveBsd);
    s.engineCore = EngineCoreUnbiasedMr1;
    EXPECT_TRUE(Set(s, "./Unbiased/Engine Core", Text("Unbiased (MR2)")));
    EXPECT_EQ(s.engineCore, EngineCoreUnbiasedMr2);
}

TEST(RenderSettingsParameterTest, IgnoredNamesAcceptWritesAndKeepTheirValueThroughCopies)
{
    RenderSettings s;
    EXPECT_TRUE(Set(s, "./Gathering/Tracing Depth", Int(7)));
    EXPECT_EQ(ReadInt(s, "./Gathering/Tracing Depth"), 0);
    EXPECT_TRUE(Set(s, "Global Radius", Real(2.0f)));
    EXPECT_EQ(s.globalRadius, 0.0f);

    RenderSettings source;
    source.gatherTracingDepth = 5;
    source.sampleLimit = 77;
    source.timeLimit = 3600;
    source.seed = 12;
    source.irradiancePrepassLevel = (2u << 16) | 3u;
    source.channels[ChannelGi] = 1;
    s.CopyParametersFrom(source, nullptr);
    EXPECT_EQ(s.gatherTracingDepth, 0);
    EXPECT_EQ(s.sampleLimit, 77);
    EXPECT_EQ(s.timeLimit, 3600);
    EXPECT_EQ(s.seed, 12);
    EXPECT_EQ(s.irradiancePrepassLevel, (2u << 16) | 3u);
    EXPECT_EQ(s.channels[ChannelGi], 1);
}

TEST(RenderSettingsParameterTest, FormatAndParseDurations)
{
    const struct {
        uint32_t seconds;
        const char* text;
    } formats[] = {
        {45, "45s"},  {90, "1m 30s"},      {120, "2m"},  {3600, "1h"}, {3660, "1h 1m 0s"},
        {86400, "1d"}, {86460, "1d 0h 1m 0s"}, {0, "0s"}, {4294967295u, "49710d 6h 28m 15s"},
    };
    for (const auto& c : formats) {
        EXPECT_STREQ(FormatTimeLimit(c.seconds).GetText(), c.text) << c.seconds;
        if (c.seconds != 4294967295u) {
            EXPECT_EQ(ParseTimeLimit(String(c.text)), c.seconds) << c.text;
        }
    }
    const struct {
        const char* text;
        uint32_t seconds;
    } parses[] = {
        {"1h 30m", 5400}, {"90", 5400}, {"2h5", 7200}, {"5 mins", 305}, {"", 0},
        {"h", 0},         {"abc", 0},   {"3m 4m", 240}, {"99999999999999m", 4294967295u}, {"50000d", 4294967295u},
    };
    for (const auto& c : parses) {
        EXPECT_EQ(ParseTimeLimit(String(c.text)), c.seconds) << c.text;
    }
}

TEST(RenderSettingsParameterTest, SceneForwardsItsRenderPaths)
{
    ObjectRef reference = NewScene();
    Scene& scene = AsScene(reference);
    EXPECT_TRUE(scene.SetParameter(String("./Render/Time Limit"), Text("1h 30m"), nullptr));
    EXPECT_EQ(scene.renderSettings.timeLimit, 5400);
    Variant value;
    ASSERT_TRUE(scene.GetParameter(String("./Render/Time Limit"), value, nullptr));
    EXPECT_STREQ(value.GetString().GetText(), "1h 30m 0s");
    EXPECT_FALSE(scene.SetParameter(String("./Render/Device Mask"), Text("TPU"), nullptr));
    EXPECT_EQ(scene.renderSettings.deviceMask, 3);
}

}  // namespace mireo
