#include "app/gui/ToolkitApp.h"

#include <wx/app.h>
#include <wx/log.h>

#include "app/shell/Application.h"

namespace mireo {

namespace {

class ToolkitApp : public wxApp {
public:
    bool OnInit() override
    {
        wxLog::EnableLogging(false);
        SetAppName(wxT("Mireo Render"));
        studio_.MainLoop = [this] { return int32_t(wxApp::OnRun()); };
        return studio_.OnInit();
    }
    int OnRun() override { return studio_.OnRun(); }
    // The toolkit's default (which deletes its configuration object) is not wanted.
    int OnExit() override { return studio_.OnExit(); }

private:
    StudioApp studio_;
};

}  // namespace

int32_t RunToolkitApplication(int argc, char** argv)
{
    wxApp::SetInstance(new ToolkitApp());
    return int32_t(wxEntry(argc, argv));
}

}  // namespace mireo
