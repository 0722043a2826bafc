#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/Kernel.h"
#include "core/runtime/KernelSettings.h"
#include "core/runtime/ModuleRegistry.h"
#include "core/object/RayTracer.h"
#include "core/object/Variant.h"
#include "scene/Scene.h"

namespace mireo {
namespace {

std::string Text(const String& text)
{
    return text.GetText();
}

// A scene that records the actions the kernel parameters ask of it.
class ActionScene : public Scene {
public:
    bool GenerateSunFromSettings(KernelServices&, const String& sunName, int32_t mode, bool option,
                                 bool allowCreate) override
    {
        sun = Text(sunName);
        generated = {mode, option ? 1 : 0, allowCreate ? 1 : 0};
        return true;
    }
    void GetSun(ObjectRef& out) override { out = sunLight; }
    bool SwapYZ(int32_t mark) override
    {
        swaps.push_back(mark);
        return true;
    }
    bool Scale(float factor) override
    {
        scale = factor;
        return true;
    }

    std::string sun;
    std::vector<int32_t> generated;
    std::vector<int32_t> swaps;
    float scale = 0.0f;
    ObjectRef sunLight;
};

class EnableRecorder : public Object {
public:
    bool SetEnabled(bool value) override
    {
        enabled = value;
        return true;
    }
    int enabled = -1;
};

// An engine that answers one parameter.
class LockedEngine : public RayTracer {
public:
    bool GetParameter(const String& name, Variant& value, ObjectStack*) override
    {
        if (name == "Locked Irradiance Cache") {
            value = Variant::FromBoolean(true);
            return true;
        }
        return false;
    }
};

// A module class with one parameter whose default is 5.
class ProbeModule : public Object {
public:
    bool GetParameter(const String& name, Variant& value, ObjectStack*) override
    {
        if (name != "Level") {
            return false;
        }
        value = Variant::FromInteger(level);
        return true;
    }
    bool SetParameter(const String& name, const Variant& value, ObjectStack*) override
    {
        return name == "Level" && value.GetInteger(level);
    }
    int32_t level = 5;
};

Object* MakeProbeModule(void*)
{
    return new ProbeModule();
}

// Restores the process-wide settings the tests change.
class KernelParametersTest : public testing::Test {
protected:
    ~KernelParametersTest() override
    {
        ExrOutputDefaults::Global() = savedExr_;
        SetLogLevel(3);
        SetAdvancedUserMode(false);
        SetCurrentFileFolder(String());
        SetInteractiveRenderCallback(nullptr);
    }

    bool Set(const char* name, const Variant& value) { return kernel.SetParameter(String(name), value, nullptr); }
    Variant Get(const char* name, bool expected = true)
    {
        Variant value;
        EXPECT_EQ(kernel.GetParameter(String(name), value, nullptr), expected) << name;
        return value;
    }
    ActionScene& AddScene(const char* label)
    {
        auto* scene = new ActionScene();
        ObjectRef reference;
        reference.InitNew(scene);
        scene->SetName(String(label));
        kernel.PushScene(reference);
        return *scene;
    }

    Kernel kernel;

private:
    ExrOutputDefaults savedExr_ = ExrOutputDefaults::Global();
};

TEST_F(KernelParametersTest, ListedNames)
{
    const StringArray names = kernel.GetParameterNames(nullptr);
    ASSERT_EQ(names.Count(), 27u);
    EXPECT_EQ(Text(names[0]), "Mip Mapping");
    EXPECT_EQ(Text(names[1]), "./Scenes/Active");
    EXPECT_EQ(Text(names[2]), "./EXR/Main Bits");
    EXPECT_EQ(Text(names[26]), "./EXR/Save Multi Layered");
}

TEST_F(KernelParametersTest, PointersToKernelMembers)
{
    EXPECT_EQ(Get("Kernel").GetDataPointer(), &kernel);
    EXPECT_TRUE(Get("Scene").IsEmpty());
    AddScene("A");
    EXPECT_EQ(Get("Scene").GetDataPointer(), kernel.GetActiveModule(ListScenes).Get());
    EXPECT_EQ(Get("Linker").GetDataPointer(), &SharedEmptyModuleRegistry());
    EXPECT_EQ(Get("Bitmap Info List").GetDataPointer(), &kernel.GetBitmapList());
    EXPECT_FALSE(kernel.HasModuleRegistry());  // reading makes nothing
}

TEST_F(KernelParametersTest, ActiveScene)
{
    EXPECT_EQ(Text(Get("./Scenes/Active").GetString()), "Object");
    AddScene("A");
    AddScene("B");
    EXPECT_EQ(Text(Get("./Scenes/Active").GetString()), "B");
    const StringArray options = kernel.GetParameterOptions(String("./Scenes/Active"), nullptr);
    ASSERT_EQ(options.Count(), 2u);
    EXPECT_EQ(Text(options[0]), "A");
    EXPECT_EQ(kernel.GetParameterOptions(String("Mip Mapping"), nullptr).Count(), 0u);

    EXPECT_TRUE(Set("./Scenes/Active", Variant::FromText("A")));
    EXPECT_EQ(kernel.GetActiveModule(ListScenes), kernel.GetModuleList(ListScenes)[0]);
    EXPECT_FALSE(Set("./Scenes/Active", Variant::FromInteger(1)));
    EXPECT_EQ(kernel.GetActiveModule(ListScenes), kernel.GetModuleList(ListScenes)[0]);

    EXPECT_TRUE(Set("./Scenes/Active", Variant::FromText("missing")));
    EXPECT_FALSE(kernel.GetActiveModule(ListScenes));
    // A scene action then works on a fresh, unlisted scene.
    EXPECT_TRUE(Set("Scale", Variant::FromReal(2.0f)));
    EXPECT_TRUE(kernel.GetActiveModule(ListScenes));
    EXPECT_EQ(kernel.GetModuleList(ListScenes).Count(), 2u);

    EXPECT_FALSE(Set("./Filters/Active", Variant::FromText("A")));
    Get("./Filters/Active", false);
}

TEST_F(KernelParametersTest, TypedWrites)
{
    EXPECT_FALSE(Set("Mip Mapping", Variant::FromInteger(0)));
    EXPECT_EQ(kernel.GetMipMapping(), 1);
    EXPECT_TRUE(Set("Mip Mapping", Variant::FromBoolean(false)));
    EXPECT_EQ(Get("Mip Mapping").BooleanValue(), 0);

    EXPECT_TRUE(Set("Advanced User Mode", Variant::FromInteger(1)));
    EXPECT_TRUE(IsAdvancedUserMode());
    EXPECT_EQ(Get("Advanced User Mode").BooleanValue(), 1);

    EXPECT_TRUE(Set("Log Level", Variant::FromText("5")));
    EXPECT_EQ(GetLogLevel(), 5u);
    EXPECT_EQ(Get("Log Level").IntegerValue(), 5);

    EXPECT_TRUE(Set("Current Path", Variant::FromText("/scenes/")));
    EXPECT_EQ(Text(GetCurrentFileFolder()), "/scenes/");
    EXPECT_EQ(Text(Get("Current Path").GetString()), "/scenes/");
    EXPECT_TRUE(Set("Current Path", Variant::FromInteger(3)));
    EXPECT_EQ(Text(GetCurrentFileFolder()), "");

    int marker = 0;
    EXPECT_FALSE(Set("Interactive Render Callback", Variant::FromText("0x1234")));
    EXPECT_TRUE(Set("Interactive Render Callback", Variant::FromDataPointer(&marker, true)));
    EXPECT_EQ(Get("Interactive Render Callback").GetDataPointer(), &marker);

    EXPECT_FALSE(Set("Unknown", Variant::FromInteger(1)));
    Variant untouched = Variant::FromInteger(9);
    EXPECT_FALSE(kernel.GetParameter(String("Unknown"), untouched, nullptr));
    EXPECT_EQ(untouched.IntegerValue(), 9);
}

TEST_F(KernelParametersTest, SceneActions)
{
    EXPECT_TRUE(Set("GenerateSun", Variant::FromInteger(0)));
    EXPECT_FALSE(kernel.GetActiveModule(ListScenes));  // nothing made for 0

    ActionScene& scene = AddScene("A");
    EXPECT_TRUE(Set("GenerateSun", Variant::FromInteger(5)));
    EXPECT_EQ(scene.sun, "sun");
    EXPECT_EQ(scene.generated, (std::vector<int32_t>{1, 1, 0}));
    EXPECT_TRUE(Set("GenerateSun", Variant::FromInteger(2)));
    EXPECT_EQ(scene.generated, (std::vector<int32_t>{1, 0, 1}));

    EXPECT_FALSE(Set("SwapYZ", Variant::FromBoolean(false)));
    EXPECT_TRUE(scene.swaps.empty());
    EXPECT_TRUE(Set("RevertYZ", Variant::FromBoolean(true)));
    EXPECT_TRUE(Set("SwapYZ", Variant::FromBoolean(true)));
    EXPECT_EQ(scene.swaps, (std::vector<int32_t>{1, 1}));
    EXPECT_FALSE(Set("Scale", Variant::FromInteger(2)));
    EXPECT_TRUE(Set("Scale", Variant::FromReal(0.5f)));
    EXPECT_EQ(scene.scale, 0.5f);

    EXPECT_TRUE(Set("EnableSun", Variant::FromBoolean(true)));  // no sun light: nothing
    auto* light = new EnableRecorder();
    scene.sunLight.InitNew(light);
    EXPECT_TRUE(Set("EnableSun", Variant::FromBoolean(false)));
    EXPECT_EQ(light->enabled, 0);
}

TEST_F(KernelParametersTest, DriverStatusAndLockedNames)
{
    EXPECT_EQ(Get("./Corvex/ZIVO Driver Status").IntegerValue(), 1);
    EXPECT_EQ(Get("./Corvex/CPU Driver Status").IntegerValue(), 1);
    EXPECT_EQ(Get("./Corvex/CPU Devices").IntegerValue(), 0);
    Get("./Corvex/GPU Devices", false);

    Variant value = Variant::FromInteger(4);
    EXPECT_TRUE(kernel.GetParameter(String("Locked Something Else"), value, nullptr));
    EXPECT_EQ(value.IntegerValue(), 4);
    EXPECT_TRUE(kernel.GetParameter(String("Locked Irradiance Cache"), value, nullptr));
    EXPECT_EQ(value.IntegerValue(), 4);
    ObjectRef engine;
    engine.InitNew(new LockedEngine());
    kernel.AddRayTracer(engine);
    EXPECT_TRUE(kernel.GetParameter(String("Locked Irradiance Cache"), value, nullptr));
    EXPECT_EQ(value.GetKind(), VariantKind::Boolean);

    Get("Accelerator Info", false);
}

TEST_F(KernelParametersTest, ExrMemberAndDefaults)
{
    EXPECT_TRUE(Set("./EXR/Depth Bits", Variant::FromInteger(16)));
    EXPECT_EQ(kernel.GetExrConfiguration().channelBits[3], 16);
    EXPECT_EQ(ExrOutputDefaults::Global().channelBits[3], 32);
    EXPECT_EQ(Get("./EXRC/Depth Bits").IntegerValue(), 32);

    kernel.GetExrConfiguration().channelBits[3] = 32;
    EXPECT_TRUE(Set("./EXRC/Depth Bits", Variant::FromInteger(16)));
    EXPECT_EQ(kernel.GetExrConfiguration().channelBits[3], 16);
    EXPECT_EQ(ExrOutputDefaults::Global().channelBits[3], 16);
    EXPECT_EQ(Get("./EXR/Depth Bits").IntegerValue(), 16);
    EXPECT_FALSE(Set("./EXRC/Nothing", Variant::FromInteger(16)));
    Get("./EXR/Nothing", false);
}

TEST_F(KernelParametersTest, ModuleProbeUsesAFreshInstance)
{
    auto registry = MakeRef<ModuleRegistry>();
    registry->AddClass(ClassDescriptor::Make(
        &MakeProbeModule, [] { return "Probe Module"; }, [] { return "1"; }, nullptr, nullptr, false));
    kernel.SetModuleRegistry(registry);
    EXPECT_EQ(Get("./Module/Probe Module/Level").IntegerValue(), 5);
    EXPECT_TRUE(Set("./Module/Probe Module/Level", Variant::FromInteger(9)));
    EXPECT_EQ(Get("./Module/Probe Module/Level").IntegerValue(), 5);
    EXPECT_FALSE(Set("./Module/Probe Module/Other", Variant::FromInteger(9)));
    Get("./Module/Unknown Class/Level", false);
    Get("./Module/Probe Module", false);
}

}  // namespace
}  // namespace mireo
