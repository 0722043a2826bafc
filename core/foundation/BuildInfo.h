#pragma once
// What this build of the program is: the project version and the build
// number from the build system, the platform and pointer width from the
// compiler. The values come from one generated source, so a new build
// number recompiles one file.

#include <cstdint>

namespace mireo {

class BuildInfo {
public:
    // The project version, "0.1.0".
    static const char* GetVersion();
    // Commits in the source history the build was configured from; 0 when
    // the source is not a repository (and no number was given).
    static uint32_t GetBuildNumber();
    // The abbreviated source revision, or "" when unknown.
    static const char* GetSourceRevision();
    // "Linux", "Windows", "macOS" or "Unknown".
    static const char* GetPlatformName();
    static uint32_t GetPointerBits() { return uint32_t(sizeof(void*) * 8); }
};

}  // namespace mireo
