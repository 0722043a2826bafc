#pragma once
// The main window of a console run: no window at all. Start-up fixes the
// folders and the session folder and starts the kernel; the start-up script
// is inspected and then executed on the calling thread, and errors go to
// the log and to standard error. Nothing here ever waits on a dialog.

#include "app/shell/Application.h"
#include "core/object/Ref.h"

namespace mireo {

class Kernel;

class ConsoleMainWindow : public MainWindow {
public:
    ConsoleMainWindow() = default;
    ~ConsoleMainWindow() override;

    // Folders, session folder and kernel; false when the kernel cannot start.
    bool Open();

    bool RunCommandLine(const String& script) override;
    bool OpenFile(const String& path) override;
    void Shutdown() override;

    // The start-up function of the console run: the window, or null with
    // the exit code preset when the mode needs the interface.
    static MainWindow* StartUp();

private:
    Ref<Kernel> kernel_;
    // A private temporary folder made for this run, removed at exit.
    String ownTemporaryFolder_;
    bool open_ = false;
};

}  // namespace mireo
