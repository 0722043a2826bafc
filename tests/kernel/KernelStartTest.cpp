#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "kernel/BuiltinModuleTable.h"
#include "kernel/Kernel.h"
#include "core/runtime/KernelSettings.h"
#include "kernel/KernelStartup.h"
#include "core/runtime/LogStream.h"
#include "core/runtime/ModuleRegistry.h"
#include "kernel/ZivoToolkit.h"
#include "core/object/Camera.h"
#include "scene/MeshLockHook.h"
#include "scene/Scene.h"
#include "kernel/RenderCoreSetup.h"
#include "tests/core/foundation/TempFolder.h"
#include "tests/kernel/KernelTestModules.h"

namespace mireo {
namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A kernel start against fresh global slots, a capturing log and folders of
// its own; everything global is put back afterwards.
class KernelStartTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        InstallRenderCore();
        savedLog_ = GlobalLogStream;
        savedRegistry_ = GlobalModuleRegistry;
        GlobalModuleRegistry.Release();
        log_ = new CapturingLog();
        GlobalLogStream.ResetNew(log_);
        savedFolders_ = {GetApplicationFolder(), GetDataFolder(), GetPluginFolder()};
        savedChoice_ = ZivoToolkit::Choice();
        savedMeshLock_ = MeshLockHook;
        ASSERT_TRUE(CreateFolder(At("app").c_str(), false));
        ASSERT_TRUE(CreateFolder(At("data").c_str(), false));
        ASSERT_TRUE(CreateFolder(At("work").c_str(), false));
        SetApplicationFolder(String(At("app").c_str()));
        SetDataFolder(String(At("data").c_str()));
        SetPluginFolder(String(At("app/Plugins").c_str()));
        kernel_.InitNew(new Kernel());
    }
    void TearDown() override
    {
        KernelStartup::SetApplicationKernel(nullptr);
        KernelStartup::noEngineDrivers = false;
        KernelStartup::ignoreStoredConfiguration = false;
        kernel_->ReleaseReferences();
        kernel_.Release();
        GlobalLogStream = savedLog_;
        GlobalModuleRegistry = savedRegistry_;
        SetApplicationFolder(savedFolders_[0]);
        SetDataFolder(savedFolders_[1]);
        SetPluginFolder(savedFolders_[2]);
        ZivoToolkit::Choice() = savedChoice_;
        // Classes that received the kernel installed their hooks.
        MeshLockHook = savedMeshLock_;
        TempFolderTest::TearDown();
    }
    std::string Log() const { return log_->lines; }

    Ref<Kernel> kernel_;
    CapturingLog* log_ = nullptr;
    Ref<LogStream> savedLog_;
    Ref<ModuleRegistry> savedRegistry_;
    std::vector<String> savedFolders_;
    String savedChoice_;
    MeshLockFunction savedMeshLock_ = nullptr;
};

TEST_F(KernelStartTest, BannerClassesAndCredits)
{
    EXPECT_EQ(StartKernel(*kernel_, "init.ipt.mireo"), 1);
    const std::vector<std::string> lines = Lines(Log());
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[0], std::string(63, '*'));
    EXPECT_EQ(lines[1], "*" + std::string(61, ' ') + "*");
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(lines[i].size(), 63u) << lines[i];
    }
    EXPECT_NE(lines[4].find(std::string("Talvik Edition ") + Kernel::GetVersionText().GetText()), std::string::npos);
    EXPECT_EQ(lines[8], std::string(63, '*'));
    EXPECT_EQ(lines[11], "===================== Initializing Kernel =====================");
    EXPECT_NE(Log().find("This program uses libzip"), std::string::npos);
    EXPECT_EQ(Log().substr(Log().size() - 66), "==================== End of Initialization ====================\n\n\n");

    // Bound to the global services, every built-in class registered.
    EXPECT_EQ(kernel_->PeekLogStream(), GlobalLogStream.Get());
    EXPECT_EQ(&kernel_->GetModuleRegistry(), GlobalModuleRegistry.Get());
    EXPECT_EQ(GlobalModuleRegistry->GetClassCount(), BuiltinModuleTable::Count());
    EXPECT_GE(GlobalModuleRegistry->FindClass(String("Standard Camera"), AnyKind), 0);
    EXPECT_EQ(KernelStartup::GetApplicationKernel(), kernel_.Get());

    // A second start keeps the services and registers the classes again.
    StartKernel(*kernel_, nullptr, true, false);
    EXPECT_EQ(GlobalModuleRegistry->GetClassCount(), 2 * BuiltinModuleTable::Count());
}

TEST_F(KernelStartTest, NoBannerAndQuietStarts)
{
    StartKernel(*kernel_, nullptr, true, false);
    EXPECT_EQ(Log(), "");
    KernelStartup::StartupReport(*kernel_);
    EXPECT_EQ(Log().find(std::string(63, '*')), 0u);
    EXPECT_NE(Log().find("End of Initialization"), std::string::npos);

    StartKernel(*kernel_, nullptr, false, true);
    EXPECT_FALSE(GlobalLogStream->IsEnabled());
    EXPECT_EQ(GlobalModuleRegistry->GetClassCount(), 2 * BuiltinModuleTable::Count());
}

TEST_F(KernelStartTest, InitializationScriptFromApplicationOrDataFolderOnly)
{
    // A script where the process starts is never run.
    Write("work/init.ipt.mireo", "set \"Mip Mapping\" Boolean false\n");
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(At("work").c_str()), 0);
    StartKernel(*kernel_, "init.ipt.mireo", true, false);
    const uint8_t fromCurrentFolder = kernel_->GetMipMapping();
    Write("data/init.ipt.mireo", "set \"Mip Mapping\" Boolean false\n");
    StartKernel(*kernel_, "init.ipt.mireo", true, false);
    const uint8_t fromDataFolder = kernel_->GetMipMapping();
    // The application folder comes first.
    Write("app/init.ipt.mireo", "set \"Mip Mapping\" Boolean true\n");
    StartKernel(*kernel_, "init.ipt.mireo", true, false);
    const uint8_t fromApplicationFolder = kernel_->GetMipMapping();
    ASSERT_EQ(chdir(previous), 0);

    EXPECT_EQ(fromCurrentFolder, 1);
    EXPECT_EQ(fromDataFolder, 0);
    EXPECT_EQ(fromApplicationFolder, 1);
    EXPECT_EQ(KernelStartup::LocateScript("init.ipt.mireo"), String(At("app/init.ipt.mireo").c_str()));
    EXPECT_TRUE(KernelStartup::LocateScript("missing.ipt.mireo").IsEmpty());
}

TEST_F(KernelStartTest, ToolkitChoiceIsReadUnlessSkipped)
{
    ZivoToolkit::Choice() = "kept";
    KernelStartup::noEngineDrivers = true;
    StartKernel(*kernel_, nullptr, true, false);
    EXPECT_EQ(ZivoToolkit::Choice(), "kept");
    KernelStartup::noEngineDrivers = false;
    KernelStartup::ignoreStoredConfiguration = true;
    StartKernel(*kernel_, nullptr, true, false);
    EXPECT_EQ(ZivoToolkit::Choice(), "kept");
    KernelStartup::ignoreStoredConfiguration = false;
    StartKernel(*kernel_, nullptr, true, false);
    EXPECT_EQ(ZivoToolkit::Choice(), "*");
    Write("app/ZivoToolkit.txt", "8\nmore\n");
    StartKernel(*kernel_, nullptr, true, false);
    EXPECT_EQ(ZivoToolkit::Choice(), "8");
    EXPECT_EQ(ZivoToolkit::HostChoice(), "8");
}

TEST_F(KernelStartTest, ResetAfterStartGivesADefaultScene)
{
    StartKernel(*kernel_, "init.ipt.mireo", true, false);
    bool report = false;
    EXPECT_TRUE(kernel_->ResetScene(&report));
    EXPECT_TRUE(report);
    ASSERT_NE(kernel_->GetCurrentScene(), nullptr);
    Scene& scene = static_cast<Scene&>(*kernel_->GetCurrentScene());
    ASSERT_EQ(scene.cameras.Count(), 1u);
    EXPECT_EQ(scene.activeCamera.Get(), scene.cameras[0].Get());
    EXPECT_EQ(std::string(scene.cameras[0]->GetClassName().GetText()), "Standard Camera");
    EXPECT_TRUE(static_cast<Camera&>(*scene.cameras[0]).IsCurrentView());
    EXPECT_TRUE(scene.globalSettings);

    kernel_->ResetScene(&report);
    EXPECT_FALSE(report);
    EXPECT_EQ(scene.cameras.Count(), 1u);
}

TEST_F(KernelStartTest, PluginScanLoadsOnlyLibrariesInSubfolders)
{
    ASSERT_TRUE(CreateFolder(At("app/Plugins/A").c_str(), true));
    Write("app/Plugins/top.dll.mireo", "not a library");
    Write("app/Plugins/A/bad.dll.mireo", "not a library");
    Write("app/Plugins/A/skip.dll", "not a library");
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    StartKernel(*kernel_, nullptr, false, false);
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(after, previous);
    // Only the library in the subfolder was tried, and it failed verbosely.
    EXPECT_NE(Log().find("bad.dll.mireo"), std::string::npos);
    EXPECT_EQ(Log().find("top.dll.mireo"), std::string::npos);
    EXPECT_EQ(Log().find("skip.dll"), std::string::npos);
    EXPECT_EQ(GlobalModuleRegistry->GetClassCount(), BuiltinModuleTable::Count());
}

}  // namespace
}  // namespace mireo
