#include "app/startup/StartupSequence.h"

#include <cstdio>
#include <cstdlib>

#include "app/startup/AppConfig.h"
#include "app/startup/ApplicationFolder.h"
#include "core/foundation/FileSystem.h"
#include "core/runtime/KernelSettings.h"
#include "kernel/KernelStartup.h"
#include "session/RenderJobNumbers.h"

namespace mireo {

namespace {

String Utf8(const wxString& text)
{
    return String(text.utf8_str().data());
}

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Closes the store on every way out of the sequence.
struct StoreCloser {
    AppConfig& store;
    ~StoreCloser() { DestroySettingsStore(store); }
};

}  // namespace

// The headless hooks.

bool StartupHooks::RunSafeModeDialog(SafeModeChoices&)
{
    return true;
}

bool StartupHooks::RunFirstRunWizard(FirstRunLocations&, bool)
{
    return true;
}

void StartupHooks::ShowMessage(const char* text, const char* caption, bool)
{
    std::fprintf(stderr, "mireostudio: %s: %s\n", caption, text);
}

PhaseProgress* StartupHooks::MakePhaseProgress(bool)
{
    return nullptr;
}

void StartupHooks::ReleasePhaseProgress(PhaseProgress* progress)
{
    delete progress;
}

bool StartupHooks::ShowSplash(const String&)
{
    return false;
}

void StartupHooks::SetSplashStatus(const char*) {}

bool StartupHooks::SetLocale(int32_t, const String&)
{
    return false;
}

int32_t StartupHooks::SendStopToServer(const String& address, int32_t port)
{
    if (port <= 0 || port > 65535) {
        return 1;
    }
    return mireo::SendStopToServer(address, uint16_t(port));
}

void StartupHooks::CreateSessionFolder(const String&, int32_t) {}

void StartupHooks::AdoptSessionFolder(const String&) {}

bool StartupHooks::StartKernel(const StartupState&, bool)
{
    return true;
}

bool StartupHooks::CreateMainWindow(int32_t, const char*)
{
    return true;
}

// The sequence.

const char* StartupSequence::MainFrameTitle(int32_t mode)
{
    switch (mode) {
    case 1: return "Mireo Darkroom";
    case 2: return "Mireo Material Lab";
    case 4: return "Mireo Client";
    default: return "Mireo Studio";
    }
}

bool StartupSequence::SameFolderText(const String& a, const String& b)
{
    if (a.Length() != b.Length()) {
        return false;
    }
    for (uint32_t i = 0; i < a.Length(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

String StartupSequence::WithoutTrailingSeparator(const String& folder)
{
    const uint32_t length = folder.Length();
    if (length > 0 && (folder[length - 1] == '/' || folder[length - 1] == '\\')) {
        return String(folder.GetText(), length - 1);
    }
    return folder;
}

bool StartupSequence::IsExitOnlyScript(const String& script, int32_t mode)
{
    return mode != 2 && script == "exit\n";
}

String StartupSequence::UserDataFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    String folder;
    if (xdg != nullptr && xdg[0] == '/') {
        folder = xdg;
    } else {
        const char* home = std::getenv("HOME");
        folder = String(home != nullptr ? home : "") + "/.local/share";
    }
    return folder + "/Mireo Render";
}

bool StartupSequence::ReadText(const char* key, String& out)
{
    wxString value;
    if (!store_.Read(key, value)) {
        return false;
    }
    out = Utf8(value);
    return true;
}

bool StartupSequence::ReadStoredFolder(const char* key, String& out)
{
    const bool saved = SettingsReadDisabled;
    SettingsReadDisabled = FolderReadDisabled;
    const bool found = ReadText(key, out);
    SettingsReadDisabled = saved;
    return found;
}

bool StartupSequence::Windowed(const StartupRequest& request) const
{
    return request.mode != 0 || request.formMode || request.packageArgument;
}

void StartupSequence::Status(const char* text)
{
    if (splash_) {
        hooks_.SetSplashStatus(text);
    }
}

StartupEnd StartupSequence::Run(const StartupRequest& request)
{
    state_ = StartupState();
    splash_ = false;
    OpenSettingsStore(store_);
    const StoreCloser closer{store_};

    // Safe mode.
    if (request.safeMode) {
        SafeModeChoices choices;
        if (!hooks_.RunSafeModeDialog(choices)) {
            return StartupEnd::SafeModeCancelled;
        }
        SettingsReadDisabled = !choices.readSettings;
        SettingsWriteDisabled = !choices.saveSettings;
        FolderReadDisabled = !choices.readFolders;
    }

    // Install folder and marker.
    const wxString programPath = wxString::FromUTF8(request.programPath.GetText());
    const wxString currentFolder = wxString::FromUTF8(request.currentFolder.GetText());
    const String installFolder = !request.installFolder.IsEmpty()
                                     ? request.installFolder
                                     : Utf8(FindApplicationFolder(programPath, currentFolder, "MIREODIR"));
    const String marker = installFolder + "/InstallData";
    state_.installationMarker = !installFolder.IsEmpty() && FileExists(marker.GetText());

    String storedTemp;
    const bool tempStored = ReadStoredFolder("Temp Path", storedTemp);

    // The first run: never in console mode, which has nobody to ask.
    FirstRunLocations chosen;
    const bool firstRun = request.mode != 0 &&
                          (request.mode == 5 || state_.installationMarker || !tempStored || request.safeMode);
    if (firstRun) {
        state_.firstRunRan = true;
        String previousData;
        const bool dataStored = ReadStoredFolder("Data Path", previousData);
        chosen.dataFolder = dataStored ? previousData : UserDataFolder();
        chosen.tempFolder = tempStored ? storedTemp : UserDataFolder() + "/Temp";
        if (!state_.installationMarker && !request.safeMode) {
            chosen.dataPageInUse = false;
        }
        if (!hooks_.RunFirstRunWizard(chosen, request.safeMode)) {
            return StartupEnd::WizardCancelled;
        }
        if (request.mode == 5 || state_.installationMarker) {
            store_.SaveInstallInfo(wxString::FromUTF8(installFolder.GetText()));
        }
        if (state_.installationMarker) {
            PhaseProgress* progress = nullptr;
            if (dataStored && !SameFolderText(previousData, chosen.dataFolder)) {
                CreateFolder(chosen.dataFolder.GetText(), true);
                progress = hooks_.MakePhaseProgress(request.hidden);
                FirstRunInstallation::CopyOldDataFolder(previousData, chosen.dataFolder, progress);
                hooks_.ReleasePhaseProgress(progress);
            }
            if (FileExists(marker.GetText())) {
                CreateFolder(chosen.dataFolder.GetText(), true);
                progress = hooks_.MakePhaseProgress(request.hidden);
                FirstRunInstallation::InstallDataFolder(installFolder, chosen.dataFolder, progress);
                hooks_.ReleasePhaseProgress(progress);
                DeleteFileAt(marker.GetText());
            }
        }
        if (chosen.dataPageInUse) {
            store_.Write("Data Path", wxString::FromUTF8(chosen.dataFolder.GetText()));
        }
        store_.Write("Temp Path", wxString::FromUTF8(chosen.tempFolder.GetText()));
        if (request.mode == 5) {
            if (!request.silent) {
                hooks_.ShowMessage("Mireo Render is now installed and ready to run.", "Installation Finished", false);
            }
            return StartupEnd::Installed;
        }
    }

    if (Windowed(request)) {
        hooks_.CreateInterfaceFonts();
        state_.fontsCreated = true;
    }

    // Application folder.
    if (!ReadText("Application Path", state_.applicationFolder)) {
        state_.applicationFolder = Utf8(FindApplicationFolder(programPath, currentFolder, "MIREODIR"));
    }

    // Data folder.
    if (request.safeMode && firstRun) {
        state_.dataFolder = chosen.dataFolder;
    } else if (!ReadText("Data Path", state_.dataFolder)) {
        state_.dataFolder = state_.applicationFolder;
    }
    if (!request.dataFolderOverride.IsEmpty() && FolderExists(request.dataFolderOverride.GetText())) {
        state_.dataFolder = request.dataFolderOverride;
    }

    // Configuration and temporary folders.
    state_.configFolder = UserDataFolder();
    if (!FolderExists(state_.configFolder.GetText())) {
        CreateFolder(state_.configFolder.GetText(), true);
    }
    if (request.safeMode && firstRun) {
        state_.tempFolder = chosen.tempFolder;
    } else if (!ReadText("Temp Path", state_.tempFolder)) {
        state_.tempFolder = state_.configFolder + "/Temp";
    }

    // Theme folders.
    String theme = "Default";
    ReadText("GL Theme", theme);
    state_.glThemeFolder = state_.dataFolder + "/Themes/GL/" + theme + "/";
    theme = "Default";
    ReadText("UI Theme", theme);
    state_.uiThemeFolder = state_.dataFolder + "/Themes/UI/" + theme + "/";

    // Language choice.
    if (Windowed(request) && !SettingsReadDisabled) {
        long translations = 1;
        const bool read = store_.ReadLong("Translations", translations);
        state_.languageStepOn = !(read && translations == 0);
        if (state_.languageStepOn) {
            store_.ReadInt("Language", state_.language);
        }
    }

    // A stop signal to a server ends the run here.
    if (!request.stopServerAddress.IsEmpty()) {
        const int32_t sent = hooks_.SendStopToServer(request.stopServerAddress, request.serverPort);
        if (sent == 0) {
            state_.exitCode = 0;
        } else {
            if (!request.silent) {
                hooks_.ShowMessage(sent == 1 ? "Could not establish connection with server."
                                             : "Signal could not be sent or was not accepted.",
                                   "Error", true);
            }
            state_.exitCode = 1;
        }
        return StartupEnd::StopSignalSent;
    }

    // Splash: never in console mode.
    const bool exitOnly = IsExitOnlyScript(request.startupScript, request.mode);
    if (request.showSplash && !exitOnly && request.mode != 0) {
        String name = KernelStartup::GetLibraryName();
        String stripped;
        for (uint32_t i = 0; i < name.Length(); ++i) {
            const char c = name[i];
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
                const char one[2] = {c, 0};
                stripped += one;
            }
        }
        splash_ = hooks_.ShowSplash(state_.applicationFolder + "/MireoStudioSplash" + stripped + ".png");
        hooks_.YieldToToolkit();
        Status("Starting up...");
    }

    if (request.mode == 2 && request.exitRequested) {
        state_.exitAfterMaterialLab = true;
    }
    if (exitOnly) {
        state_.exitCode = 0;
        return StartupEnd::ExitOnlyScript;
    }

    // Kernel start.
    Status("Initializing Kernel and Modules");
    SetApplicationFolder(state_.applicationFolder);
    SetDataFolder(state_.dataFolder);
    SetPluginFolder(state_.applicationFolder + "/Plugins");
    if (!request.tempFolderOverride.IsEmpty()) {
        const String temp = WithoutTrailingSeparator(request.tempFolderOverride);
        if (FolderExists(temp.GetText()) || CreateFolder(temp.GetText(), true)) {
            state_.tempFolder = temp;
        }
    }
    String session;
    if (!request.sessionFolderOverride.IsEmpty()) {
        session = WithoutTrailingSeparator(request.sessionFolderOverride);
        if (!FolderExists(session.GetText()) && !CreateFolder(session.GetText(), true)) {
            session = String();
        }
    }
    if (session.IsEmpty()) {
        hooks_.CreateSessionFolder(state_.tempFolder, 168);
    } else {
        hooks_.AdoptSessionFolder(session);
    }
    state_.skipZivoToolkitFile = SettingsReadDisabled;
    KernelStartup::ignoreStoredConfiguration = state_.skipZivoToolkitFile;
    const bool noBanner = request.mode == 1 || request.mode == 3 || request.mode == 4;
    if (!hooks_.StartKernel(state_, noBanner)) {
        return StartupEnd::KernelFailed;
    }

    // Main window, font and locale.
    if (!hooks_.CreateMainWindow(request.mode, MainFrameTitle(request.mode))) {
        return StartupEnd::KernelFailed;
    }
    if (Windowed(request) && state_.languageStepOn) {
        Status("Setting Locale");
        state_.translationsLoaded = hooks_.SetLocale(state_.language, state_.dataFolder + "/Language");
    }
    return StartupEnd::MainWindow;
}

}  // namespace mireo
