#include <cstring>

#include "app/gui/ToolkitApp.h"
#include "app/shell/Application.h"
#include "app/shell/ConsoleApplication.h"
#include "app/shell/ConsoleMainWindow.h"

namespace {

// The script runner's own spelling: "--script FILE" and "--help".
bool UsesScriptRunnerSpelling(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--script") == 0 || std::strcmp(argv[i], "--help") == 0 ||
            std::strcmp(argv[i], "-h") == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (UsesScriptRunnerSpelling(argc, argv)) {
        return mireo::ConsoleApplication::Run(argc, argv);
    }
    if (mireo::GetStartUpFunction() == nullptr) {
        mireo::SetStartUpFunction(&mireo::ConsoleMainWindow::StartUp);
    }
    return mireo::StudioApp::Main(argc, argv, &mireo::RunToolkitApplication);
}
