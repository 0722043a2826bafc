// The start-up windows on a real display (run under xvfb-run); without one
// every case is skipped.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/init.h>

#include "app/gui/FirstRunWizard.h"
#include "app/gui/PhaseProgressDialog.h"
#include "app/gui/SafeModeDialog.h"
#include "app/gui/SplashScreen.h"

namespace mireo {
namespace {

bool DisplayReady()
{
    static const bool ready = [] {
        static int argc = 1;
        static char name[] = "test_app_gui";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp());
        return wxEntryStart(argc, argv) && wxAppConsole::GetInstance()->CallOnInit();
    }();
    return ready;
}

class StartupWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!DisplayReady()) {
            GTEST_SKIP() << "no display";
        }
    }
};

TEST_F(StartupWindowsTest, SplashSizeAndStatus)
{
    EXPECT_EQ(SplashScreen::WindowSize(wxBitmap(200, 80)), wxSize(300, 100));
    EXPECT_EQ(SplashScreen::WindowSize(wxBitmap(640, 400)), wxSize(640, 400));
    EXPECT_EQ(SplashScreen::WindowSize(wxBitmap(300, 101)), wxSize(300, 101));
    EXPECT_EQ(SplashScreen::WindowSize(wxBitmap()), wxSize(300, 100));
    auto* splash = new SplashScreen(wxBitmap(640, 400));
    splash->Show(true);
    splash->SetStatus("Starting up...");
    splash->SetStatus("Initializing Kernel and Modules");
    EXPECT_EQ(splash->GetStatus(), "Initializing Kernel and Modules");
    splash->SetStatus(splash->GetStatus());
    EXPECT_EQ(splash->GetStatus(), "Initializing Kernel and Modules");
    splash->SetStatus(wxString());
    EXPECT_TRUE(splash->GetStatus().empty());
    splash->Destroy();
}

TEST_F(StartupWindowsTest, SafeModeDefaultsAndBoxes)
{
    SafeModeDialog dialog(nullptr, wxID_ANY, "Mireo Render Safe Mode", wxDefaultPosition, wxSize(512, 398),
                          wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    SafeModeChoices choices = dialog.Choices();
    EXPECT_FALSE(choices.readSettings);
    EXPECT_TRUE(choices.readFolders);
    EXPECT_TRUE(choices.saveSettings);
    dialog.readSettings->SetValue(true);
    choices = dialog.Choices();
    EXPECT_TRUE(choices.readSettings);
}

TEST_F(StartupWindowsTest, WizardPagesAndProgressCancel)
{
    FirstRunWizard wizard("/data", "/temp", nullptr, wxID_ANY, "Mireo Render Setup", wxDefaultPosition,
                          wxSize(512, 398), wxCAPTION, false);
    wizard.Pages().dataPageInUse = false;
    wizard.SetPage(FirstRunWizardPages::kTempPage);
    EXPECT_EQ(wizard.Pages().page, FirstRunWizardPages::kTempPage);
    EXPECT_STREQ(wizard.Pages().field.GetText(), "/temp");
    EXPECT_FALSE(static_cast<wxButton*>(wizard.FindWindow(FirstRunWizard::kBackId))->IsEnabled());
    EXPECT_EQ(static_cast<wxButton*>(wizard.FindWindow(wxID_OK))->GetLabel(), "Finish");

    PhaseProgressDialog progress(nullptr, true, wxID_ANY, wxCAPTION);
    wxButton* cancel = static_cast<wxButton*>(progress.FindWindow(wxID_CANCEL));
    ASSERT_NE(cancel, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    click.SetEventObject(cancel);
    cancel->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(progress.cancelled);
    EXPECT_FALSE(progress.IsShown());
    PhaseProgressWindow window(true);
    window.Begin("Installing Data (First Run Only)");
    window.Phase("Copying Scenes...", 90);
    window.End();
}

}  // namespace
}  // namespace mireo
