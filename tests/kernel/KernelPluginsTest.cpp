#include <gtest/gtest.h>

#include <string>

#include "core/foundation/DynamicLibrary.h"
#include "kernel/Kernel.h"
#include "core/runtime/PluginModuleRegistry.h"
#include "tests/kernel/KernelTestModules.h"
#include "tests/plugins/TestPluginState.h"

namespace mireo {
namespace {

String PluginPath(const char* variant)
{
    return String(MIREO_TEST_PLUGIN_DIR "/test_plugin_") + variant + ".so";
}

TestPluginState& StateOf(const char* variant)
{
    void* library = DynamicLibrary::Open(PluginPath(variant));
    auto state = reinterpret_cast<TestPluginState* (*)()>(DynamicLibrary::Symbol(library, "GetTestPluginState"));
    return *state();
}

// A registry whose one plug-in class has no name, no revision and refuses
// the kernel.
class AnonymousRegistry : public ModuleRegistry {
public:
    AnonymousRegistry() : ModuleRegistry(true) {}
    int32_t LoadPluginModule(const String&) override { return 0; }
    uint32_t GetClassKind(int32_t) const override { return KindLight; }
    const char* GetClassName(int32_t) const override { return nullptr; }
    const char* GetClassRevision(int32_t) const override { return ""; }
    bool SetClassKernel(int32_t, Kernel*) override { return false; }
};

class KernelPluginsTest : public testing::Test {
protected:
    // The libraries stay loaded: their records go back as they were.
    void SetUp() override
    {
        for (uint32_t i = 0; i < 3; ++i) {
            saved[i] = StateOf(kVariants[i]);
        }
    }
    void TearDown() override
    {
        for (uint32_t i = 0; i < 3; ++i) {
            StateOf(kVariants[i]) = saved[i];
        }
    }

    Kernel& MakeKernel(ModuleRegistry* registry)
    {
        Ref<ModuleRegistry> slot;
        slot.InitNew(registry);
        kernel.SetModuleRegistry(slot);
        return kernel;
    }

    static constexpr const char* kVariants[3] = {"typed", "untyped", "incomplete"};
    TestPluginState saved[3];
    Ref<CapturingLog> log = MakeRef<CapturingLog>();
    Kernel kernel{Ref<ModuleRegistry>(), Ref<LogStream>(log)};
};

TEST_F(KernelPluginsTest, KernelWithoutRegistryFailsWithAPlainOne)
{
    const String path = PluginPath("typed");
    EXPECT_FALSE(kernel.LoadPlugin(path, true));
    ModuleRegistry* made = &kernel.GetModuleRegistry();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetClassCount(), 0u);
    EXPECT_FALSE(kernel.LoadPlugin(path, true));
    EXPECT_EQ(&kernel.GetModuleRegistry(), made);
    const std::string line = "Failed loading plugin module \"" + std::string(path.GetText()) + "\"\n";
    EXPECT_EQ(log->lines, line + line);
}

TEST_F(KernelPluginsTest, TypedPluginJoinsTheRegistryBoundToTheKernel)
{
    Kernel& k = MakeKernel(new PluginModuleRegistry(true));
    const String path = PluginPath("typed");
    EXPECT_TRUE(k.LoadPlugin(path, true));
    EXPECT_EQ(StateOf("typed").kernel, &k);
    const int32_t index = k.GetModuleRegistry().FindClass(String("Test Light Module"), KindLight);
    ASSERT_GE(index, 0);
    EXPECT_EQ(log->lines, "Plugin module \"" + std::string(path.GetText()) +
                              "\", Name: Test Light Module, Version: $Revision: 3 $ (Light)\n");
}

TEST_F(KernelPluginsTest, UntypedAndUnusableLibrariesFail)
{
    Kernel& k = MakeKernel(new PluginModuleRegistry(true));
    const String untyped = PluginPath("untyped");
    const String incomplete = PluginPath("incomplete");
    EXPECT_FALSE(k.LoadPlugin(untyped, true));
    // The untyped class stays registered.
    EXPECT_EQ(k.GetModuleRegistry().GetClassCount(), 1u);
    EXPECT_FALSE(k.LoadPlugin(incomplete, true));
    EXPECT_EQ(log->lines, "Warning: no type defined for plugin module \"" + std::string(untyped.GetText()) +
                              "\"\nFailed loading plugin module \"" + std::string(incomplete.GetText()) +
                              "\": no plug-in module entry points\n");
}

TEST_F(KernelPluginsTest, AFailedLoadLogsTheLoadersReason)
{
    Kernel& k = MakeKernel(new PluginModuleRegistry(true));
    const String missing = PluginPath("missing");
    EXPECT_FALSE(k.LoadPlugin(missing, true));
    const std::string head = "Failed loading plugin module \"" + std::string(missing.GetText()) + "\": ";
    ASSERT_EQ(log->lines.substr(0, head.size()), head);
    EXPECT_NE(log->lines.find("cannot open shared object file"), std::string::npos) << log->lines;
}

TEST_F(KernelPluginsTest, QuietLoadsWriteNothing)
{
    Kernel& k = MakeKernel(new PluginModuleRegistry(true));
    EXPECT_TRUE(k.LoadPlugin(PluginPath("typed"), false));
    EXPECT_FALSE(k.LoadPlugin(PluginPath("untyped"), false));
    EXPECT_FALSE(k.LoadPlugin(PluginPath("missing"), false));
    EXPECT_EQ(log->lines, "");
}

TEST_F(KernelPluginsTest, MissingTextsReadUnknownAndARefusedKernelFails)
{
    Kernel& k = MakeKernel(new AnonymousRegistry());
    EXPECT_FALSE(k.LoadPlugin(String("/p/anon.so"), true));
    EXPECT_EQ(log->lines, "Plugin module \"/p/anon.so\", Name: Unknown, Version: Unknown (Light)\n");
}

TEST_F(KernelPluginsTest, KernelWithoutLogStreamGetsASilentOne)
{
    Kernel quiet;
    EXPECT_FALSE(quiet.LoadPlugin(String("/nowhere.so"), true));
    EXPECT_TRUE((quiet.PeekLogStream() != nullptr));
}

}  // namespace
}  // namespace mireo
