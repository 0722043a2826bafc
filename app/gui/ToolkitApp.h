#pragma once
// The toolkit's side of the application object: the windowed run modes go
// through the toolkit's entry, which creates a ToolkitApp and drives the
// StudioApp life cycle from its own (OnInit, then OnRun with the toolkit's
// main loop, then OnExit). A console run never comes here, so it needs no
// display.

#include <cstdint>

namespace mireo {

// Runs the toolkit's entry for a command line already read by
// StudioApp::Initialize; the process exit code. -1 when the toolkit cannot
// start (no display) or the start-up ended without a window.
int32_t RunToolkitApplication(int argc, char** argv);

}  // namespace mireo
