#pragma once
// The first-run filling of the user's data folder: the previous data folder
// carried over into a newly chosen one, and the data subfolders that the
// installation left in the application folder moved into the data folder.
// Each runs a fixed table of phases and reports them to a progress display.

#include <cstdint>

#include "core/foundation/String.h"

namespace mireo {

// What shows the phases: a window in the studio, nothing in tests.
class PhaseProgress {
public:
    virtual ~PhaseProgress() = default;
    // The routine's title (untranslated); the gauge starts at 0.
    virtual void Begin(const char* title) = 0;
    // The phase text (untranslated) and the gauge position (0 to 100).
    virtual void Phase(const char* text, int32_t gauge) = 0;
    virtual void End() = 0;
};

struct DataPhase {
    const char* text;
    int32_t gauge;
    const char* subfolder;
};

class FirstRunInstallation {
public:
    static constexpr const char* kCopyTitle = "Copying Old Data (First Run Only)";
    static constexpr const char* kInstallTitle = "Installing Data (First Run Only)";

    // The phase tables, in order.
    static const DataPhase* CopyPhases(uint32_t& count);
    static const DataPhase* InstallPhases(uint32_t& count);
    // Presets of older releases that the carried-over data must not keep.
    static const char* const* RetiredPresets(uint32_t& count);

    // Copies the previous data folder's subfolders into the new one
    // (overwriting), then removes the retired presets from the new one.
    // Nothing is removed from the previous folder.
    static void CopyOldDataFolder(const String& previousFolder, const String& newFolder, PhaseProgress* progress);
    // Moves the data subfolders of the application folder into the data
    // folder; newly installed files replace carried-over ones.
    static void InstallDataFolder(const String& applicationFolder, const String& dataFolder, PhaseProgress* progress);

    // One subfolder copied, overwriting. Steps between overlapping folders
    // (the same one, or one inside the other) are skipped.
    static void CopyDataSubfolder(const String& sourceRoot, const String& targetRoot, const char* subfolder);
    // One subfolder moved: renamed into place when the target is missing,
    // else copied over the target and removed only when the whole copy
    // succeeded, so a failed copy loses nothing.
    static void MoveDataSubfolder(const String& sourceRoot, const String& targetRoot, const char* subfolder);

    // True when the two folders are the same or one lies inside the other:
    // copying or moving between them would destroy the data.
    static bool FoldersOverlap(const String& a, const String& b);
};

}  // namespace mireo
