#include "app/gui/ToolkitStartupHooks.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "app/gui/FirstRunWizard.h"
#include "app/gui/PhaseProgressDialog.h"
#include "app/gui/SafeModeDialog.h"
#include "app/gui/SplashScreen.h"
#include "core/foundation/FileSystem.h"

namespace mireo {

namespace {

constexpr long kDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX;

}  // namespace

ToolkitStartupHooks::~ToolkitStartupHooks()
{
    CloseSplash();
}

bool ToolkitStartupHooks::RunSafeModeDialog(SafeModeChoices& choices)
{
    SafeModeDialog dialog(nullptr, wxID_ANY, "Mireo Render Safe Mode", wxDefaultPosition, wxSize(512, 398),
                          kDialogStyle);
    dialog.Centre(wxBOTH);
    if (dialog.ShowModal() != wxID_OK) {
        return false;
    }
    choices = dialog.Choices();
    return true;
}

bool ToolkitStartupHooks::RunFirstRunWizard(FirstRunLocations& locations, bool safeMode)
{
    FirstRunWizard wizard(wxString::FromUTF8(locations.dataFolder.GetText()),
                          wxString::FromUTF8(locations.tempFolder.GetText()), nullptr, wxID_ANY, "Mireo Render Setup",
                          wxDefaultPosition, wxSize(512, 398), kDialogStyle, safeMode);
    if (!locations.dataPageInUse) {
        wizard.Pages().dataPageInUse = false;
        wizard.SetPage(FirstRunWizardPages::kTempPage);
    }
    wizard.Centre(wxBOTH);
    if (wizard.ShowModal() != wxID_OK) {
        return false;
    }
    locations.dataFolder = wizard.Pages().dataFolder;
    locations.tempFolder = wizard.Pages().tempFolder;
    return true;
}

void ToolkitStartupHooks::ShowMessage(const char* text, const char* caption, bool warning)
{
    wxMessageBox(wxGetTranslation(wxString::FromUTF8(text)), wxGetTranslation(wxString::FromUTF8(caption)),
                 wxOK | wxCENTRE | (warning ? wxICON_WARNING : wxICON_INFORMATION), nullptr);
}

PhaseProgress* ToolkitStartupHooks::MakePhaseProgress(bool hidden)
{
    return new PhaseProgressWindow(hidden);
}

bool ToolkitStartupHooks::ShowSplash(const String& imagePath)
{
    if (!FileExists(imagePath.GetText())) {
        return false;
    }
    wxInitAllImageHandlers();
    wxImage image;
    {
        wxLogNull quiet;
        if (!image.LoadFile(wxString::FromUTF8(imagePath.GetText()), wxBITMAP_TYPE_PNG) || !image.IsOk()) {
            return false;
        }
    }
    splash_ = new SplashScreen(wxBitmap(image));
    splash_->Centre(wxBOTH);
    splash_->Show(true);
    splash_->Refresh(true);
    splash_->Update();
    return true;
}

void ToolkitStartupHooks::SetSplashStatus(const char* text)
{
    if (splash_ != nullptr) {
        splash_->SetStatus(wxString::FromUTF8(text));
    }
}

void ToolkitStartupHooks::YieldToToolkit()
{
    wxYield();
}

void ToolkitStartupHooks::CreateInterfaceFonts()
{
    interfaceFont = wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Tahoma");
    interfaceSmallFont = wxFont(7, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Tahoma");
    interfaceBoldFont = wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, "Tahoma");
}

bool ToolkitStartupHooks::SetLocale(int32_t language, const String& languageFolder)
{
    const int chosen = language != 0 ? language : wxLANGUAGE_DEFAULT;
    locale_ = std::make_unique<wxLocale>();
    if (const wxLanguageInfo* info = wxLocale::GetLanguageInfo(chosen)) {
        // The interface is laid out left to right in every language.
        const_cast<wxLanguageInfo*>(info)->LayoutDirection = wxLayout_LeftToRight;
    }
    {
        wxLogNull quiet;
        locale_->Init(chosen, wxLOCALE_LOAD_DEFAULT);
    }
    wxLocale::AddCatalogLookupPathPrefix(wxString::FromUTF8(languageFolder.GetText()));
    return locale_->AddCatalog("mireo");
}

void ToolkitStartupHooks::CloseSplash()
{
    if (splash_ != nullptr) {
        splash_->Destroy();
        splash_ = nullptr;
    }
}

}  // namespace mireo
