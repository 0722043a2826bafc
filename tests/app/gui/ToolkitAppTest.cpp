#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/app.h>

#include "app/gui/ToolkitApp.h"
#include "app/shell/Application.h"

namespace mireo {
namespace {

// A window that ends the toolkit's main loop as soon as it runs.
class QuittingWindow : public MainWindow {
public:
    bool RunCommandLine(const String&) override
    {
        ++scripts;
        return true;
    }
    bool OpenFile(const String&) override { return true; }
    int scripts = 0;
};

QuittingWindow quittingWindow;

MainWindow* StartQuitting()
{
    wxTheApp->CallAfter([] { wxTheApp->ExitMainLoop(); });
    GetInterfaceOutcome().RejectPressed = true;
    return &quittingWindow;
}

// The windowed life cycle through the toolkit's own entry (needs a
// display: the ctest case runs it under xvfb-run).
TEST(ToolkitAppTest, MainLoopRunsAndEndsWithTheOutcome)
{
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display";
    }
    ResetStartupOptions();
    const StartUpFunction previous = GetStartUpFunction();
    SetStartUpFunction(&StartQuitting);
    char program[] = "mireostudio";
    char matlab[] = "-matlab";
    char rejectAccept[] = "-acceptreject";
    char render[] = "-render";
    char* argv[] = {program, matlab, rejectAccept, render, nullptr};
    StudioApp app;
    ASSERT_TRUE(app.Initialize(4, argv));
    ASSERT_EQ(GetStartupOptions().Mode, MaterialLabMode);
    // Reject pressed in an accept/reject run: bit 0 of the exit code.
    EXPECT_EQ(RunToolkitApplication(4, argv), 1);
    // The Material Lab never runs the start-up script.
    EXPECT_EQ(quittingWindow.scripts, 0);
    TheMainFrame = nullptr;
    SetStartUpFunction(previous);
    ResetStartupOptions();
}

}  // namespace
}  // namespace mireo
