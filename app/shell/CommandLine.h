#pragma once
// The program's command line: every script option becomes a line of the
// start-up script (StartupOptions::StartupScript), every other option an
// application setting. The script is executed after start-up exactly like a
// script file.
//
// Options are matched whole and case-sensitively; an option that needs
// values matches only when that many arguments follow, and its values are
// then visited as arguments of their own. Unknown arguments are ignored.
// A value that would go into the script and holds a double quote, a CR or
// an LF is refused: it could end its line and add commands of its own.

#include <cstdint>

#include "core/foundation/String.h"

namespace mireo {

// Settings of other parts of the program that the command line overrides.
struct CommandLineSettings {
    // The command-line script stops at its first failing line ("-nostop").
    bool StopScriptOnError = true;
    // Threads of the Material Lab preview ("-threads", "-matthreads").
    int32_t MaterialLabThreads = 1;
    // Whether the start-up reads that count from the preferences.
    bool ReadMaterialLabThreadsPreference = true;
};

CommandLineSettings& GetCommandLineSettings();

// Fills StartupOptions, the start-up script, the client lists and the
// settings above. False when a value was refused (CommandLineError says
// which); the fields read so far stay.
bool ParseCommandLine(int argc, const char* const* argv);

// The line forms of the start-up script; each ends with an LF.
String ScriptParseLine(const String& file);
String ScriptMessageLine(const String& text);
String ScriptSetLine(const String& path, const String& value);

}  // namespace mireo
