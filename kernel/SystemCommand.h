#pragma once
// The runner of "shell" script lines: the command text goes, as one
// argument, to the system's command interpreter (/bin/sh -c), and the call
// waits for it to end. False only when the interpreter cannot be started;
// the command's exit status does not matter.

namespace mireo {

bool RunSystemCommand(const char* command);

}  // namespace mireo
