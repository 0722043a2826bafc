#pragma once
// The start-up sequence: settings store, safe mode, install folder and
// marker, the first-run wizard with the data installation, the program's
// folders, the language choice, a stop signal to a server, the splash, the
// kernel start and the main window. Everything that shows a window or
// starts a neighbouring service goes through StartupHooks, so the order and
// the folder rules run the same headless (console mode, tests) and in the
// studio, which installs hooks with real dialogs.

#include <cstdint>

#include "app/startup/FirstRunInstallation.h"
#include "core/foundation/String.h"

namespace mireo {

class AppConfig;

// What the command line asked for, as far as the start-up reads it.
struct StartupRequest {
    int32_t mode = 3;  // 0 console, 1 darkroom, 2 material lab, 3 studio, 4 client, 5 install
    String programPath;  // argument 0 as it was given
    String currentFolder;
    String installFolder;
    String dataFolderOverride;
    String tempFolderOverride;
    String sessionFolderOverride;
    String stopServerAddress;
    String startupScript;
    int32_t serverPort = 6200;
    bool safeMode = false;
    bool silent = false;
    bool exitRequested = false;
    bool showSplash = true;
    bool hidden = false;
    bool formMode = false;
    bool packageArgument = false;
};

// The answers of the safe-mode dialog (its boxes as they were left).
struct SafeModeChoices {
    bool readSettings = false;
    bool readFolders = true;
    bool saveSettings = true;
};

// The first-run wizard's folders in and out.
struct FirstRunLocations {
    String dataFolder;
    String tempFolder;
    bool dataPageInUse = true;
};

// The program-wide values the start-up fixes (UTF-8 paths).
struct StartupState {
    String applicationFolder;
    String dataFolder;
    String configFolder;
    String tempFolder;
    String glThemeFolder;
    String uiThemeFolder;
    bool languageStepOn = false;
    int32_t language = 0;
    bool translationsLoaded = false;
    bool exitAfterMaterialLab = false;
    bool skipZivoToolkitFile = false;
    bool fontsCreated = false;
    bool installationMarker = false;
    bool firstRunRan = false;
    int32_t exitCode = -1;
};

enum class StartupEnd : int32_t {
    MainWindow = 0,      // the full start: kernel and main window exist
    SafeModeCancelled,
    WizardCancelled,
    Installed,
    StopSignalSent,
    ExitOnlyScript,
    KernelFailed,
};

// The windows and services around the sequence. The defaults are headless:
// dialogs accept what they are given, messages go to standard error, there
// is no splash, and the services report what they cannot do.
class StartupHooks {
public:
    virtual ~StartupHooks() = default;

    // False when cancelled.
    virtual bool RunSafeModeDialog(SafeModeChoices& choices);
    virtual bool RunFirstRunWizard(FirstRunLocations& locations, bool safeMode);
    virtual void ShowMessage(const char* text, const char* caption, bool warning);
    // The progress display of the data installation; null for none.
    virtual PhaseProgress* MakePhaseProgress(bool hidden);
    virtual void ReleasePhaseProgress(PhaseProgress* progress);
    // Shows the image as the splash; false when it cannot (no image).
    virtual bool ShowSplash(const String& imagePath);
    virtual void SetSplashStatus(const char* text);
    virtual void YieldToToolkit() {}
    virtual void CreateInterfaceFonts() {}
    // Sets the interface language; true when the catalogue was loaded.
    virtual bool SetLocale(int32_t language, const String& languageFolder);
    // 0 sent, 1 no connection, 2 not accepted.
    virtual int32_t SendStopToServer(const String& address, int32_t port);
    // The session folder below the temporary folder, or the one given.
    virtual void CreateSessionFolder(const String& tempFolder, int32_t hours);
    virtual void AdoptSessionFolder(const String& folder);
    // Starts the kernel with the folders set; false when it cannot.
    virtual bool StartKernel(const StartupState& state, bool noBanner);
    // Creates the main window of the run mode; false when it cannot.
    virtual bool CreateMainWindow(int32_t mode, const char* title);
};

class StartupSequence {
public:
    StartupSequence(AppConfig& store, StartupHooks& hooks) : store_(store), hooks_(hooks) {}

    // Runs the steps in order; state() holds what they fixed.
    StartupEnd Run(const StartupRequest& request);
    const StartupState& state() const { return state_; }

    // The title of the main window of a run mode.
    static const char* MainFrameTitle(int32_t mode);
    // Same length and the same characters, ASCII letters without case.
    static bool SameFolderText(const String& a, const String& b);
    // One trailing '/' or '\' removed.
    static String WithoutTrailingSeparator(const String& folder);
    // The script is the single line "exit" (what "-exit" alone gives).
    static bool IsExitOnlyScript(const String& script, int32_t mode);

private:
    // A stored folder read under the folder-read switch.
    bool ReadStoredFolder(const char* key, String& out);
    bool ReadText(const char* key, String& out);
    bool Windowed(const StartupRequest& request) const;
    void Status(const char* text);
    // The per-user application-data folder for "Mireo Render".
    static String UserDataFolder();

    AppConfig& store_;
    StartupHooks& hooks_;
    StartupState state_;
    bool splash_ = false;
};

}  // namespace mireo
