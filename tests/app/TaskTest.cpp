#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/shell/AppServices.h"
#include "app/shell/Application.h"
#include "app/tasks/OpenFileTask.h"
#include "app/tasks/PrepareProjectTask.h"
#include "app/tasks/SaveSceneTask.h"
#include "app/tasks/ScriptTask.h"
#include "core/foundation/PrivateFolder.h"
#include "core/object/Model.h"
#include "core/object/Variant.h"
#include "core/runtime/KernelSettings.h"
#include "core/runtime/LogStream.h"
#include "core/runtime/ModuleRegistry.h"
#include "kernel/BuiltinModuleTable.h"
#include "kernel/Kernel.h"
#include "kernel/RenderCoreSetup.h"
#include "kernel/XmlModeller.h"
#include "kernel/KernelStartup.h"
#include "scene/Scene.h"

namespace mireo {
namespace {

namespace fs = std::filesystem;

// Keeps every text written to it.
class RecordingLog : public LogStream {
public:
    LogStream& WriteText(const char* text) override
    {
        text_ += text != nullptr ? text : "";
        return *this;
    }
    LogStream& WriteInteger(int32_t value) override
    {
        text_ += std::to_string(value);
        return *this;
    }
    LogStream& WriteUnsigned(uint32_t value) override
    {
        text_ += std::to_string(value);
        return *this;
    }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// A kernel of its own as the application's, logging into a record.
class TaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        log_.InitNew(new RecordingLog());
        InstallRenderCore();
        Ref<ModuleRegistry> registry;
        registry.InitNew(new ModuleRegistry(true));
        BuiltinModuleTable::RegisterAll(*registry);
        kernel_.InitNew(new Kernel(registry, Ref<LogStream>(log_)));
        kernel_->SetDefaultModules();
        XmlModeller::SetKernel(kernel_.Get());
        KernelStartup::SetApplicationKernel(kernel_.Get());
        folder_ = CreatePrivateTemporaryFolder("task-test-").GetText();
    }
    void TearDown() override
    {
        KernelStartup::SetApplicationKernel(nullptr);
        XmlModeller::SetKernel(nullptr);
        kernel_->ReleaseReferences();
        kernel_.Release();
        fs::remove_all(folder_);
        SetBackupEnabled(true);
    }
    const std::string& Log() const { return static_cast<RecordingLog&>(*log_).Text(); }

    Ref<LogStream> log_;
    Ref<Kernel> kernel_;
    std::string folder_;
};

// A task that runs until it is released.
class GateTask : public BackgroundTask {
public:
    bool Begin() { return ReleaseFinishedThread() && StartThread(); }
    int32_t Run() override
    {
        ++runs;
        while (!open) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return 0;
    }
    std::atomic<bool> open{false};
    std::atomic<int> runs{0};
};

TEST(BackgroundTaskTest, SecondStartWaitsForTheFirstRun)
{
    GateTask task;
    ASSERT_TRUE(task.Begin());
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        task.open = true;
    });
    // Blocks until the first run has ended, then runs again.
    ASSERT_TRUE(task.Begin());
    opener.join();
    EXPECT_TRUE(WaitForThread(task.handle));
    task.handle = nullptr;
    EXPECT_EQ(task.runs.load(), 2);
    EXPECT_FALSE(task.running.load());
}

// Throws when a render job begins.
class ThrowingCallback : public ScriptCallback {
public:
    int32_t Invoke(ScriptHookCall&) override { throw std::runtime_error("render failed"); }
};

TEST_F(TaskTest, ScriptInspectionCountsAndExecutionReports)
{
    ScriptTask task;
    task.commandLineScript = String("message \"Render\"\nmessage \"Resume\"\n// note\nmessage \"Render\"\n");
    task.scriptFile = String("/no/such/file.ipt.mireo");
    task.inspect = 1;
    task.execute = 0;
    EXPECT_EQ(task.RunHere(), 1);
    EXPECT_EQ(task.renderJobCount, 3u);
    EXPECT_EQ(task.stepCount, 3u);
    EXPECT_NE(Log().find("Inspecting command line\n"), std::string::npos);
    EXPECT_EQ(Log().find("file.ipt.mireo"), std::string::npos) << "the command line wins over the file";
    EXPECT_GT(task.startTime, 0);
    EXPECT_GE(task.endTime, task.startTime);

    // An exception during execution is logged and the flag comes back.
    ScriptExecutionActive = 0;
    task.inspect = 0;
    task.execute = 1;
    task.beforeRender.InitNew(new ThrowingCallback());
    EXPECT_EQ(task.RunHere(), 0);
    EXPECT_EQ(ScriptExecutionActive, 0);
    EXPECT_NE(Log().find("Executing command line\n"), std::string::npos);
    EXPECT_NE(Log().find("Fatal error during script execution!\n"), std::string::npos);
    EXPECT_NE(Log().find(" seconds!\n"), std::string::npos);
}

TEST_F(TaskTest, ScriptFileAndFailures)
{
    const std::string script = folder_ + "/run.ipt.mireo";
    std::ofstream(script) << "message \"Render\"\nset \"Mip Mapping\" Nonsense 1\n";
    ScriptTask task;
    task.scriptFile = String(script.c_str());
    task.inspect = 1;
    task.execute = 0;
    EXPECT_EQ(task.RunHere(), 0);
    EXPECT_NE(Log().find("Inspecting script \"" + script + "\"\n"), std::string::npos);
    EXPECT_EQ(task.progress.failingLine, 2u);

    // A missing script file counts as an empty script.
    ScriptTask missing;
    missing.scriptFile = String((folder_ + "/none.ipt.mireo").c_str());
    missing.execute = 0;
    EXPECT_EQ(missing.RunHere(), 1);
    EXPECT_EQ(missing.stepCount, 0u);
}

TEST_F(TaskTest, ScriptProgressText)
{
    ScriptTask task;
    task.renderJobCount = 3;
    task.progress.renderCount = 2;
    task.progress.currentLine = 5;
    String text;
    EXPECT_FLOAT_EQ(task.ReportProgress(text), 2.0f / 3.0f);
    EXPECT_STREQ(text.GetText(), "Render Job 2/3, Line 5");
    task.progress.recordFailure = 0;
    task.progress.failingLine = 7;
    task.ReportProgress(text);
    EXPECT_STREQ(text.GetText(), "Render Job 2/3, Line 5, Failure at line 7");
    // No render jobs: no progress, never a division by zero.
    task.renderJobCount = 0;
    EXPECT_EQ(task.ReportProgress(text), 0.0f);
}

TEST_F(TaskTest, OpenFileLogsAndReportsFailure)
{
    OpenFileTask task;
    task.path = String((folder_ + "/missing.xml").c_str());
    EXPECT_EQ(task.RunHere(), 1);
    EXPECT_NE(Log().find("Opening file \"" + folder_ + "/missing.xml\"\n"), std::string::npos);
    EXPECT_NE(Log().find("Finished in "), std::string::npos);
}

TEST_F(TaskTest, SaveMakesBackupAndPicksPackageByName)
{
    const std::string scene = folder_ + "/a.xml";
    std::ofstream(scene) << "old";
    SaveSceneTask task;
    task.path = String(scene.c_str());
    EXPECT_EQ(task.RunHere(), 0);
    EXPECT_EQ(task.state.load(), SaveSceneTask::Idle);
    EXPECT_TRUE(fs::exists(scene + ".~"));
    std::ifstream backup(scene + ".~");
    std::string content;
    backup >> content;
    EXPECT_EQ(content, "old");
    EXPECT_TRUE(fs::exists(scene));

    // Without backups the old file is simply replaced.
    SetBackupEnabled(false);
    const std::string other = folder_ + "/b.xml";
    std::ofstream(other) << "old";
    task.path = String(other.c_str());
    EXPECT_EQ(task.RunHere(), 0);
    EXPECT_FALSE(fs::exists(other + ".~"));

    // The package name is matched without regard to case; a further
    // extension after it makes a scene file.
    const std::string pack = folder_ + "/c.PACK.MIREO";
    fs::create_directories(folder_ + "/session");
    SetSessionFolder(String((folder_ + "/session").c_str()));
    task.path = String(pack.c_str());
    EXPECT_EQ(task.RunHere(), 0) << Log();
    // The kernel names the package by its own spelling of the extension.
    bool zipped = false;
    char magic[2] = {};
    for (const auto& entry : fs::directory_iterator(folder_)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("c.", 0) == 0 && entry.is_regular_file()) {
            std::ifstream packed(entry.path(), std::ios::binary);
            packed.read(magic, 2);
            zipped = zipped || std::string(magic, 2) == "PK";
        }
    }
    EXPECT_TRUE(zipped) << "a package is a zip archive";
    const std::string notPack = folder_ + "/d.pack.mireo.xml";
    task.path = String(notPack.c_str());
    EXPECT_EQ(task.RunHere(), 0) << Log();
    std::ifstream scene2(notPack, std::ios::binary);
    scene2.read(magic, 2);
    EXPECT_NE(std::string(magic, 2), "PK");
    SetSessionFolder(String());
}

TEST_F(TaskTest, PrepareProjectLeavesTheSceneSettings)
{
    Scene& scene = static_cast<Scene&>(kernel_->EnsureCurrentScene());
    scene.renderSettings.GetLabel() = String("Scene's");
    RenderSettings given;
    given.GetLabel() = String("Given");
    PrepareProjectTask task;
    EXPECT_EQ(task.RunHere(given, 4), 0);
    EXPECT_EQ(task.argument, 4);
    Scene& after = static_cast<Scene&>(kernel_->EnsureCurrentScene());
    EXPECT_STREQ(after.renderSettings.GetLabelConst().GetText(), "Scene's");
    EXPECT_STREQ(task.settings.GetLabelConst().GetText(), "Given");
    // A bare engine stands in when none is active.
    EXPECT_TRUE(static_cast<bool>(kernel_->GetActiveModule(ListRayTracers)));
}

// A main window whose timer would consume the scene-loaded notice.
class NoticeWindow : public MainWindow {
public:
    bool RunCommandLine(const String&) override { return true; }
    bool OpenFile(const String&) override { return true; }
    bool ConsumesSceneNotices() const override { return consumes; }
    bool consumes = false;
};

TEST_F(TaskTest, SceneLoadedCallbackNeverWaitsWithoutAConsumer)
{
    // A console run: a pending notice (several Load lines in a row) is no
    // reason to wait, and none is raised.
    SceneLoadedNotice = true;
    SceneLoadedCallback(*kernel_);
    SceneLoadedNotice = false;
    SceneLoadedCallback(*kernel_);
    EXPECT_FALSE(SceneLoadedNotice);

    // With a consuming window: the interface thread itself never waits; a
    // task thread waits until the notice is consumed.
    NoticeWindow window;
    window.consumes = true;
    TheMainFrame = &window;
    SetInterfaceThread();
    SceneLoadedNotice = true;
    SceneLoadedCallback(*kernel_);
    EXPECT_TRUE(SceneLoadedNotice);
    std::atomic<bool> done{false};
    std::thread loader([&] {
        SceneLoadedCallback(*kernel_);
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(done.load());
    SceneLoadedNotice = false;  // the timer consumed it
    loader.join();
    EXPECT_TRUE(done.load());
    EXPECT_TRUE(SceneLoadedNotice);
    SceneLoadedNotice = false;
    TheMainFrame = nullptr;
}

TEST(AppServicesTest, BackupAndInterfaceGuards)
{
    const std::string folder = CreatePrivateTemporaryFolder("backup-test-").GetText();
    const std::string file = folder + "/scene.xml";
    BackupFile(String(file.c_str()));
    EXPECT_FALSE(fs::exists(file + ".~"));
    std::ofstream(file) << "new";
    std::ofstream(file + ".~") << "older";
    BackupFile(String(file.c_str()));
    EXPECT_FALSE(fs::exists(file));
    std::ifstream backup(file + ".~");
    std::string content;
    backup >> content;
    EXPECT_EQ(content, "new");
    fs::remove_all(folder);

    // Without a main window the services do nothing and answer defaults.
    TheMainFrame = nullptr;
    EXPECT_FALSE(IsMoreSettingsPaneShown());
    EXPECT_FALSE(SuspendInteractiveRenderForEdit());
    EXPECT_FALSE(RefreshRenderSettingsPanel());
    EXPECT_EQ(GetRenderTimeRemaining(), -1);
    GetStartupOptions().ViewportEnabled = false;
    EXPECT_FALSE(IsViewportPageShown());
    EXPECT_TRUE(IsDarkroomPageShown());
    GetStartupOptions().ViewportEnabled = true;
}

// Panels that count what the services ask of them.
class CountingPanels : public InterfacePanels {
public:
    bool HasMoreSettingsPane() const override { return true; }
    bool IsMoreSettingsPaneHidden() const override { return hidden; }
    void ShowMoreSettingsPane() override
    {
        ++shown;
        hidden = false;
    }
    bool HasViewportController() const override { return true; }
    bool IsInteractiveRenderShown() const override { return true; }
    void SuspendInteractiveRender() override { ++suspended; }
    void WakeInteractiveRender() override { ++woken; }
    bool HasSceneTree() const override { return true; }
    bool ApplyToSelection(uint32_t, const String&, const Variant&) override { return true; }
    int32_t SelectedViewPage() const override { return page; }
    bool hidden = true;
    int shown = 0, suspended = 0, woken = 0;
    int32_t page = 1;
};

TEST(AppServicesTest, PanelServicesFollowTheirGuards)
{
    NoticeWindow window;
    CountingPanels panels;
    TheMainFrame = &window;
    SetInterfacePanels(&panels);

    ShowMoreSettingsPane();
    ShowMoreSettingsPane();  // already shown: untouched
    EXPECT_EQ(panels.shown, 1);
    EXPECT_TRUE(IsMoreSettingsPaneShown());

    const bool first = SuspendInteractiveRenderForEdit();
    const bool second = SuspendInteractiveRenderForEdit();
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    ResumeInteractiveRenderAfterEdit(second);
    EXPECT_EQ(panels.woken, 0);
    ResumeInteractiveRenderAfterEdit(first);
    EXPECT_EQ(panels.suspended, 1);
    EXPECT_EQ(panels.woken, 1);

    EXPECT_FALSE(IsViewportPageShown());
    EXPECT_TRUE(IsDarkroomPageShown());

    // Only models, lights and cameras take a selection-wide edit.
    Scene texture;  // a scene is none of them
    EXPECT_FALSE(ApplyParameterToSelection(&texture, String("Enabled"), Variant()));
    Model model;
    EXPECT_TRUE(ApplyParameterToSelection(&model, String("Enabled"), Variant()));

    SetInterfacePanels(nullptr);
    TheMainFrame = nullptr;
}

TEST(AppServicesTest, LastTaskDurationTakesTheLaterTask)
{
    struct Case {
        TaskTimes render, script;
        uint32_t seconds;
    };
    const Case cases[] = {
        {{100, 160, 10}, {50, 70, 0}, 50},
        {{50, 70, 0}, {100, 160, 10}, 50},
        {{100, 110, 0}, {100, 130, 0}, 30},  // equal starts: the script task
        {{100, 110, 30}, {0, 0, 0}, 0},       // paused longer than it ran
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LastTaskDuration(c.render, c.script), c.seconds);
    }
}

}  // namespace
}  // namespace mireo
