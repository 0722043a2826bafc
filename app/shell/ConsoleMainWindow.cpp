#include "app/shell/ConsoleMainWindow.h"

#include <cstdio>

#include "app/shell/AppServices.h"
#include "app/shell/CommandLine.h"
#include "app/tasks/OpenFileTask.h"
#include "app/tasks/ScriptTask.h"
#include "app/tasks/ConsoleRenderProgress.h"
#include "app/tasks/SessionFolder.h"
#include "core/foundation/FileSystem.h"
#include "core/foundation/PrivateFolder.h"
#include "core/foundation/ProgramPath.h"
#include "core/object/CommandTrustScope.h"
#include "core/runtime/KernelSettings.h"
#include "core/runtime/LogStream.h"
#include "kernel/Kernel.h"
#include "kernel/KernelStartup.h"
#include "kernel/RenderCoreSetup.h"
#include "kernel/ScriptInterpreter.h"
#include "scene/LocationTable.h"
#include "network/NetworkModuleClasses.h"

namespace mireo {

namespace {

ConsoleMainWindow* consoleWindow = nullptr;

}  // namespace

ConsoleMainWindow::~ConsoleMainWindow()
{
    Shutdown();
}

bool ConsoleMainWindow::Open()
{
    const StartupOptions& options = GetStartupOptions();
    const String programFolder = GetProgramFolder();
    SetApplicationFolder(programFolder);
    SetDataFolder(options.DataFolderOverride.IsEmpty() ? programFolder : options.DataFolderOverride);
    SetPluginFolder(programFolder.IsEmpty() ? String() : String::ConcatText(programFolder, "/Plugins"));
    if (!options.SessionFolderOverride.IsEmpty()) {
        AdoptSessionFolder(options.SessionFolderOverride);
    } else if (!options.TempFolderOverride.IsEmpty()) {
        CreateSessionFolder(options.TempFolderOverride, 168);
    } else {
        // Nothing of a headless run outlives it: its temporary folder is its own.
        ownTemporaryFolder_ = CreatePrivateTemporaryFolder("mireo-");
        if (!ownTemporaryFolder_.IsEmpty()) {
            CreateSessionFolder(ownTemporaryFolder_, -1);
        }
    }
    LocationTable::LoadGlobal();
    ScriptInterpreter::SetShellCommandRunner(&RunShellCommand);
    SetLoadCallback(&SceneLoadedCallback);

    InstallRenderCore();
    // Headless renders show their progress on standard output.
    ConsoleRenderProgress::Install(stdout);
    InstallNetworkModuleClasses();
    kernel_.InitNew(new Kernel());
    KernelStartup::noEngineDrivers = true;
    StartKernel(*kernel_, "init.ipt.mireo", false, false);
    KernelStartup::PrintPluginLoaded();
    kernel_->GetLogStream().WriteText("Using application folder ").WriteText(programFolder.GetText()).WriteText("\n");
    KernelStartup::PrintStartupFolders();
    kernel_->ResetScene(nullptr);
    open_ = true;
    return true;
}

bool ConsoleMainWindow::RunCommandLine(const String& script)
{
    ScriptTask& task = GetScriptTask();
    task.commandLineScript = script;
    task.scriptFile = String();
    task.exitRequested = 0;
    task.inspect = 1;
    task.execute = 0;
    task.RunHere();
    if (task.progress.failingLine != ScriptJob::kNoLine) {
        std::fprintf(stderr, "mireostudio: the start-up script is wrong at line %u\n", task.progress.failingLine);
        return false;
    }
    task.stopOnError = GetCommandLineSettings().StopScriptOnError ? 1 : 0;
    task.inspect = 0;
    task.execute = 1;
    const bool succeeded = task.RunHere() == 1;
    if (!succeeded) {
        if (task.progress.failingLine != ScriptJob::kNoLine) {
            std::fprintf(stderr, "mireostudio: the start-up script failed at line %u\n", task.progress.failingLine);
        } else {
            std::fputs("mireostudio: the start-up script failed\n", stderr);
        }
    }
    return succeeded;
}

bool ConsoleMainWindow::OpenFile(const String& path)
{
    OpenFileTask& task = GetOpenFileTask();
    task.path = path;
    task.merge = 0;
    // The user named the file: it is opened with the user's trust.
    const CommandTrustScope localUser(CommandTrust::Trusted);
    const bool succeeded = task.RunHere() == 0;
    if (!succeeded) {
        std::fprintf(stderr, "mireostudio: can not open \"%s\"\n", path.GetText());
    }
    return succeeded;
}

void ConsoleMainWindow::Shutdown()
{
    if (!open_) {
        return;
    }
    open_ = false;
    if (kernel_) {
        kernel_->GetLogStream().Flush();
    }
    SetLoadCallback(nullptr);
    CloseSessionFolder();
    if (!ownTemporaryFolder_.IsEmpty()) {
        RemoveFolder(ownTemporaryFolder_.GetText(), true);
        ownTemporaryFolder_ = String();
    }
    KernelStartup::SetApplicationKernel(nullptr);
    if (kernel_) {
        kernel_->ReleaseReferences();
        kernel_.Release();
    }
    if (consoleWindow == this) {
        consoleWindow = nullptr;
    }
}

MainWindow* ConsoleMainWindow::StartUp()
{
    StartupOptions& options = GetStartupOptions();
    if (options.Mode != ConsoleMode) {
        std::fputs("mireostudio: this program has no windowed interface; run it with -console\n", stderr);
        options.ExitCode = kExitCommandLineError;
        return nullptr;
    }
    static ConsoleMainWindow window;
    consoleWindow = &window;
    if (!window.Open()) {
        options.ExitCode = kExitScriptFailed;
        return nullptr;
    }
    return &window;
}

}  // namespace mireo
