#pragma once
// The start of the render core: the process-wide services, the global log
// writer and registry, the built-in module classes, the plug-in libraries of
// the plug-in folder, the initialisation script and the default modules;
// the start-up reports (banner, credits, plug-ins, folders) and the
// constants of the kernel library.
//
// Runs on the main thread before any worker exists; nothing is locked.

#include <cstdint>

#include "core/foundation/BuildInfo.h"
#include "core/foundation/String.h"

namespace mireo {

class Kernel;

class KernelStartup {
public:
    // Library constants.
    static const char* GetLibraryName() { return "Talvik"; }
    // "v0.1": the project version of the build.
    static String GetLibraryVersion();
    static uint32_t GetBuildNumber() { return BuildInfo::GetBuildNumber(); }
    static uint32_t GetPointerBits() { return BuildInfo::GetPointerBits(); }
    static uint32_t GetPlatformCode() { return 0x600; }
    static const char* GetPlatformName() { return BuildInfo::GetPlatformName(); }
    static const char* GetCopyrightText();
    // Logical processors over all processor groups.
    static uint32_t QueryProcessorCount();

    // Width of the banner box.
    static constexpr int32_t kBannerWidth = 63;

    // Starts the application kernel. A relative script name is looked up in
    // the application folder, then in the data folder; a script that exists
    // in neither is passed over. Always 1.
    static int32_t Start(Kernel& kernel, const char* scriptName, bool noBanner, bool quiet);

    // The kernel the last Start worked on (the application's), or null.
    static Kernel* GetApplicationKernel();
    static void SetApplicationKernel(Kernel* kernel);

    // Where the initialisation script of that name is run from: an absolute
    // name as it is, a relative one in the application folder or else the
    // data folder (never the current folder); empty when none exists.
    static String LocateScript(const char* scriptName);

    // Reports.
    static void StartupReport(Kernel& kernel);
    static void PrintStartupBanner(Kernel& kernel);
    static void PrintCentredBannerLine(const String& text, int32_t width);
    // One line for each outside library linked into the program, its version
    // asked of the library itself.
    static void PrintToolkitCredits();
    // The credits of the libraries the kernel links (libzip, zlib).
    static void AddLinkedLibraryCredits();
    static void PrintPluginLoaded();
    static void PrintStartupFolders();

    // Loads every "*.dll.mireo" in the direct subfolders of the plug-in
    // folder, each with its own folder current meanwhile.
    static void LoadPluginFolder(Kernel& kernel, bool verbose);

    // Set before Start when stored configuration must not be read (the
    // toolkit file stays unread).
    static inline bool ignoreStoredConfiguration = false;
    // "-nocorvex": nothing about the engine drivers.
    static inline bool noEngineDrivers = false;
};

// The start-up routine's call: KernelStartup::Start.
inline int32_t StartKernel(Kernel& kernel, const char* scriptName, bool noBanner = false, bool quiet = false)
{
    return KernelStartup::Start(kernel, scriptName, noBanner, quiet);
}

}  // namespace mireo
