#pragma once
// The application object of the studio program and the program-wide record
// of what the command line asked for.
//
// The program's entry creates one StudioApp and drives it through
// Initialize (command line, run mode), OnInit (start-up, the start-up script
// or the file argument, the remote console), OnRun (preset exit code, form
// or main loop) and OnExit. All application state lives in StartupOptions
// and the program-wide values below; interface code reaches the main window
// through TheMainFrame, and a service called without one does nothing.
//
// The windows live in a layer above this one: the interface installs its
// start-up (SetStartUpFunction) and the main window it builds implements
// MainWindow. The headless console run needs neither.

#include <cstdint>
#include <functional>

#include "core/foundation/String.h"

namespace mireo {

enum RunMode : int32_t {
    ConsoleMode = 0,      // no interface: the start-up script runs and the program ends
    DarkroomMode = 1,     // the image interface
    MaterialLabMode = 2,  // the Material Lab interface
    StudioMode = 3,       // the full studio (default)
    ClientMode = 4,       // the network-client interface
    InstallMode = 5,      // first-run data installation
};

// Exit codes of a run that ends before any window opens.
constexpr int32_t kExitNone = -1;
constexpr int32_t kExitSucceeded = 0;
constexpr int32_t kExitScriptFailed = 1;
constexpr int32_t kExitCommandLineError = 2;
constexpr int32_t kExitOutputFailed = 3;

// What the command line asked for. Written while the program starts, read
// afterwards (no lock: worker threads start later).
struct StartupOptions {
    RunMode Mode = StudioMode;
    int32_t ExitCode = kExitNone;
    int32_t ServerPort = 6200;
    int32_t RemoteConsolePort = 6300;
    bool ShowSplash = true;
    bool ShowMainFrame = true;
    bool ShowProgressWindows = true;
    bool ViewportEnabled = true;
    bool Silent = false;
    bool NoCorvex = false;
    bool NoLog = false;
    bool SafeMode = false;
    bool ExitRequested = false;
    bool RemoteConsoleRequested = false;
    bool DeviceFormMode = false;
    bool UpdateFormMode = false;
    bool UpdateHere = false;
    bool PackageArgument = false;
    String StartupScript;
    String FileToOpen;
    String DataFolderOverride;
    String TempFolderOverride;
    String SessionFolderOverride;
    String InstallFolder;
    String StopServerAddress;
    String NetLogFile;
    String MaterialFile;
    String SaveMaterialFile;
    String SaveMaterialPreviewFile;
    String AcceptRejectFile;
    bool AcceptRejectEnabled = false;
    bool CloseCountsAsAccept = false;
    String MaterialRoomFile;
    bool MaterialRoomGiven = false;
    // Why the command line was refused; empty when it was accepted.
    String CommandLineError;
};

// The one record of the process.
StartupOptions& GetStartupOptions();
// Back to the values before the command line was read (tests, a new run).
void ResetStartupOptions();

// Outcomes of interface runs that decide the exit code (set by the Material
// Lab's Accept and Reject, the Select Devices dialog and the update form).
struct InterfaceOutcome {
    bool AcceptPressed = false;
    bool RejectPressed = false;
    bool DeviceSelectionApplied = false;
    bool UpdateLaunched = false;
};
InterfaceOutcome& GetInterfaceOutcome();

// The main window as the shell sees it. The interface's main frame
// implements it; the console run has a headless one.
class MainWindow {
public:
    virtual ~MainWindow() = default;

    // Inspects and executes a start-up script; in console mode it has run
    // completely when this returns. True when every line succeeded.
    virtual bool RunCommandLine(const String& script) = 0;
    // Opens a scene, image, material or package file.
    virtual bool OpenFile(const String& path) = 0;
    // The Material Lab panel, when the window has one.
    virtual bool HasMaterialLab() const { return false; }
    virtual bool LoadMaterialFile(const String& /*path*/) { return false; }
    virtual bool StartRemoteServer(int32_t /*port*/) { return false; }
    // The Select Devices dialog and the update form; false when the window
    // has none (the headless console).
    virtual bool ShowDevicesForm() { return false; }
    virtual bool ShowUpdateForm() { return false; }
    // Runs the interface until the main window closes, when the toolkit's
    // main loop does not; the loop's result.
    virtual int32_t RunMainLoop() { return 0; }
    // True when the window consumes the scene-loaded notice on its timer;
    // loads on other threads then wait for it (see SceneLoadedCallback).
    virtual bool ConsumesSceneNotices() const { return false; }
    // The exit procedure: preferences, remote console, session folder.
    virtual void Shutdown() {}
};

// The main window of the run, or null (before start-up, after teardown). A
// window destroyed by the toolkit clears it as it goes.
extern MainWindow* TheMainFrame;

// The start-up sequence: folders, kernel, preferences and the main window of
// the run mode. Returns the main window, or null when the run ends here (it
// may preset StartupOptions::ExitCode).
using StartUpFunction = MainWindow* (*)();
void SetStartUpFunction(StartUpFunction startUp);
StartUpFunction GetStartUpFunction();

// The run mode for the command line (after ParseCommandLine).
RunMode SelectRunMode(int argc, const char* const* argv);
// The run mode for StartupOptions::FileToOpen, from its ending.
RunMode ModeFromFileName();

class StudioApp {
public:
    // Command line and run mode. False when the command line was refused
    // (StartupOptions::CommandLineError says why).
    bool Initialize(int argc, const char* const* argv);
    // Start-up and the work the command line asked for. False ends the run
    // without OnRun.
    bool OnInit();
    // Preset exit code, form or main loop; the exit code.
    int32_t OnRun();
    int32_t OnExit() { return 0; }
    // A file handed to the running application.
    void OpenFile(const String& path);

    // The toolkit's main loop; without one, the main window's own.
    std::function<int32_t()> MainLoop;

    // Runs the windowed modes through the toolkit (see ToolkitApp.h).
    using WindowedRunner = int32_t (*)(int argc, char** argv);
    // The program's entry: the command line, then the console run on the
    // calling thread, or the windowed modes through the toolkit's entry.
    // The process exit code.
    static int32_t Main(int argc, char** argv, WindowedRunner windowed);
};

}  // namespace mireo
