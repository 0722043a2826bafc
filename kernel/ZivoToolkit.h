#pragma once
// The ZIVO toolkit choice: which build of the GPU engine driver the engine
// host loads. "*" is the best match among the installed drivers, the empty
// text the default ZIVO 6.5 build, any other text (normally "8") the build
// named by it. Kept in "ZivoToolkit.txt" in the application folder, one
// line; read at kernel start-up, so a change acts at the next start.

#include <cstdint>

#include "core/foundation/String.h"

namespace mireo {

class Kernel;

class ZivoToolkit {
public:
    // Characters of the first line that a reader keeps.
    static constexpr uint32_t kMaxChoiceLength = 99;

    // The choice of this run (ZivoToolkitChoice); empty at program start.
    static String& Choice();
    // The engine host's copy, from which it picks the GPU driver file; "*"
    // at program start.
    static String& HostChoice();
    static void SetHostChoice(const String& choice);

    // The application folder followed by "/ZivoToolkit.txt"; empty while
    // no application folder is set.
    static String FilePath();
    // The choice a file holds: "*" when nothing exists under the path (or
    // the path is empty), the
    // first line (without its line break, at most 99 characters) otherwise,
    // empty when that line cannot be read.
    static String ReadChoice(const char* path);
    // Reads the application folder's file into Choice and hands it to the
    // engine host.
    static void LoadStoredChoice();
};

// Writes the choice and a line break as the whole toolkit file; false when
// the file cannot be written. The kernel is not used.
bool WriteZivoToolkitChoice(Kernel* kernel, const String& choice);

}  // namespace mireo
