#include "app/shell/Application.h"

#include <cstdio>

#include "app/shell/CommandLine.h"

namespace mireo {

namespace {

StartupOptions startupOptions;
InterfaceOutcome interfaceOutcome;
StartUpFunction startUpFunction = nullptr;

// Suffixes of a single file argument, tested without regard to ASCII case.
bool EndsWithNoCase(const String& text, const char* suffix)
{
    return text.EndsWith(suffix, false);
}

}  // namespace

MainWindow* TheMainFrame = nullptr;

StartupOptions& GetStartupOptions()
{
    return startupOptions;
}

void ResetStartupOptions()
{
    startupOptions = StartupOptions();
    interfaceOutcome = InterfaceOutcome();
}

InterfaceOutcome& GetInterfaceOutcome()
{
    return interfaceOutcome;
}

void SetStartUpFunction(StartUpFunction startUp)
{
    startUpFunction = startUp;
}

StartUpFunction GetStartUpFunction()
{
    return startUpFunction;
}

RunMode ModeFromFileName()
{
    StartupOptions& options = GetStartupOptions();
    const String& file = options.FileToOpen;
    if (EndsWithNoCase(file, ".lib.mireo") || EndsWithNoCase(file, ".pack")) {
        options.PackageArgument = true;
        options.ShowSplash = false;
        return ConsoleMode;
    }
    if (EndsWithNoCase(file, ".mat.mireo")) {
        options.MaterialFile = file;
        options.FileToOpen = String();
        options.ShowSplash = false;
        return MaterialLabMode;
    }
    if (EndsWithNoCase(file, ".img.mireo")) {
        options.ShowSplash = false;
        return DarkroomMode;
    }
    return StudioMode;
}

RunMode SelectRunMode(int argc, const char* const* argv)
{
    StartupOptions& options = GetStartupOptions();
    if (argc == 2) {
        const RunMode mode = ModeFromFileName();
        if (mode != StudioMode) {
            return mode;
        }
    }
    if (argc < 2) {
        return StudioMode;
    }
    // The first mode word decides, wherever it stands.
    for (int i = 1; i < argc; ++i) {
        const String argument(argv[i] != nullptr ? argv[i] : "");
        if (argument == "-console") {
            return ConsoleMode;
        }
        if (argument == "-darkroom") {
            return DarkroomMode;
        }
        if (argument == "-matlab") {
            return MaterialLabMode;
        }
        if (argument == "-studio") {
            return StudioMode;
        }
        if (argument == "-client") {
            return ClientMode;
        }
        if (argument == "-deviceform" || argument == "-devices") {
            options.DeviceFormMode = true;
            options.ShowSplash = false;
            return ConsoleMode;
        }
        if (argument == "-updateform" || argument == "-update" || argument == "-updatehere") {
            options.UpdateFormMode = true;
            options.ShowSplash = false;
            if (argument == "-updatehere") {
                options.UpdateHere = true;
            }
            return ConsoleMode;
        }
        if (argument == "-install") {
            if (i + 1 < argc && argv[i + 1] != nullptr && argv[i + 1][0] != '-') {
                options.InstallFolder = String(argv[i + 1]);
            }
            return InstallMode;
        }
    }
    return StudioMode;
}

bool StudioApp::Initialize(int argc, const char* const* argv)
{
    if (!ParseCommandLine(argc, argv)) {
        return false;
    }
    GetStartupOptions().Mode = SelectRunMode(argc, argv);
    return true;
}

bool StudioApp::OnInit()
{
    StartupOptions& options = GetStartupOptions();
    const StartUpFunction startUp = GetStartUpFunction();
    MainWindow* window = startUp != nullptr ? startUp() : nullptr;
    TheMainFrame = window;
    if (window == nullptr) {
        return options.ExitCode != kExitNone;
    }
    if (window->HasMaterialLab() && !options.MaterialFile.IsEmpty()) {
        window->LoadMaterialFile(options.MaterialFile);
    }
    bool succeeded = true;
    if (!options.StartupScript.IsEmpty() && options.Mode != MaterialLabMode) {
        succeeded = window->RunCommandLine(options.StartupScript);
    } else if (!options.FileToOpen.IsEmpty()) {
        succeeded = window->OpenFile(options.FileToOpen);
    }
    if (options.RemoteConsoleRequested) {
        window->StartRemoteServer(options.RemoteConsolePort);
    }
    if (options.Mode == ConsoleMode && !options.DeviceFormMode && !options.UpdateFormMode) {
        // The console run has done its work: its result is the exit code
        // (0 when every script line succeeded), not the toolkit's -1.
        options.ExitCode = succeeded ? kExitSucceeded : kExitScriptFailed;
        return false;
    }
    return true;
}

int32_t StudioApp::OnRun()
{
    const StartupOptions& options = GetStartupOptions();
    const InterfaceOutcome& outcome = GetInterfaceOutcome();
    if (options.ExitCode != kExitNone) {
        return options.ExitCode;
    }
    int32_t result = 0;
    if (options.Mode == ConsoleMode && options.DeviceFormMode) {
        if (TheMainFrame == nullptr || !TheMainFrame->ShowDevicesForm()) {
            std::fputs("mireostudio: the Select Devices dialog needs the studio's interface\n", stderr);
        }
    } else if (options.Mode == ConsoleMode && options.UpdateFormMode) {
        if (TheMainFrame == nullptr || !TheMainFrame->ShowUpdateForm()) {
            std::fputs("mireostudio: the update form needs the studio's interface\n", stderr);
        }
    } else if (MainLoop) {
        result = MainLoop();
    } else if (TheMainFrame != nullptr) {
        result = TheMainFrame->RunMainLoop();
    }
    if (options.AcceptRejectEnabled &&
        (outcome.RejectPressed || (!outcome.AcceptPressed && !options.CloseCountsAsAccept))) {
        result |= 1;
    }
    if (options.DeviceFormMode && !outcome.DeviceSelectionApplied) {
        result |= 1;
    }
    if (options.UpdateFormMode && !outcome.UpdateLaunched) {
        result |= 1;
    }
    return result;
}

void StudioApp::OpenFile(const String& path)
{
    StartupOptions& options = GetStartupOptions();
    if (TheMainFrame != nullptr) {
        TheMainFrame->OpenFile(path);
        return;
    }
    options.FileToOpen = path;
    if (options.Mode == StudioMode) {
        options.Mode = ModeFromFileName();
    }
}

int32_t StudioApp::Main(int argc, char** argv, WindowedRunner windowed)
{
    const StartupOptions& options = GetStartupOptions();
    StudioApp app;
    if (!app.Initialize(argc, argv)) {
        std::fprintf(stderr, "mireostudio: %s\n", options.CommandLineError.GetText());
        return kExitCommandLineError;
    }
    int32_t result = kExitNone;
    const bool headless = options.Mode == ConsoleMode && !options.DeviceFormMode && !options.UpdateFormMode;
    if (!headless && windowed != nullptr) {
        // The toolkit creates its application object and calls back into
        // OnInit, OnRun and OnExit.
        result = windowed(argc, argv);
    } else if (app.OnInit()) {
        result = app.OnRun();
        app.OnExit();
    } else {
        // A console run ends here with its own result.
        result = options.ExitCode;
    }
    if (TheMainFrame != nullptr) {
        TheMainFrame->Shutdown();
        TheMainFrame = nullptr;
    }
    return result;
}

}  // namespace mireo
