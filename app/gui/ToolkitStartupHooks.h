#pragma once
// The start-up hooks of the windowed program: the safe-mode dialog, the
// first-run wizard, message boxes, the installation's progress dialog, the
// splash screen and the interface locale. The neighbouring services (kernel
// start, session folder, main window, stop signal) stay with the hooks this
// one is layered over.

#include <memory>

#include <wx/font.h>

#include "app/startup/StartupSequence.h"

class wxLocale;

namespace mireo {

class SplashScreen;

class ToolkitStartupHooks : public StartupHooks {
public:
    // services: the hooks that start the kernel and the main window.
    explicit ToolkitStartupHooks(StartupHooks& services) : services_(services) {}
    ~ToolkitStartupHooks() override;

    bool RunSafeModeDialog(SafeModeChoices& choices) override;
    bool RunFirstRunWizard(FirstRunLocations& locations, bool safeMode) override;
    void ShowMessage(const char* text, const char* caption, bool warning) override;
    PhaseProgress* MakePhaseProgress(bool hidden) override;
    bool ShowSplash(const String& imagePath) override;
    void SetSplashStatus(const char* text) override;
    void YieldToToolkit() override;
    void CreateInterfaceFonts() override;
    bool SetLocale(int32_t language, const String& languageFolder) override;

    int32_t SendStopToServer(const String& address, int32_t port) override
    {
        return services_.SendStopToServer(address, port);
    }
    void CreateSessionFolder(const String& tempFolder, int32_t hours) override
    {
        services_.CreateSessionFolder(tempFolder, hours);
    }
    void AdoptSessionFolder(const String& folder) override { services_.AdoptSessionFolder(folder); }
    bool StartKernel(const StartupState& state, bool noBanner) override
    {
        return services_.StartKernel(state, noBanner);
    }
    bool CreateMainWindow(int32_t mode, const char* title) override
    {
        return services_.CreateMainWindow(mode, title);
    }

    // Destroys the splash (after the main window is shown).
    void CloseSplash();

    wxFont interfaceFont, interfaceSmallFont, interfaceBoldFont;

private:
    StartupHooks& services_;
    SplashScreen* splash_ = nullptr;
    std::unique_ptr<wxLocale> locale_;
};

}  // namespace mireo
