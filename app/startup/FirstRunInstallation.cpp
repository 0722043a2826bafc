#include "app/startup/FirstRunInstallation.h"

#include <climits>
#include <cstdlib>
#include <string>

#include "core/foundation/FileSystem.h"

namespace mireo {

namespace {

constexpr DataPhase kCopyPhases[] = {
    {"Copying CRF Files...", 0, "/crf"},         {"Copying Fresnel Files...", 5, "/fre"},
    {"Copying IES Files...", 10, "/ies"},        {"Copying IOR Files...", 15, "/ior"},
    {"Copying Medium Files...", 20, "/med"},     {"Copying Layout Files...", 23, "/Layouts"},
    {"Copying Language Files...", 25, "/Language"}, {"Copying Materials...", 40, "/Materials"},
    {"Copying Models...", 56, "/Models"},        {"Copying Motion Files...", 60, "/Motion"},
    {"Copying Sky Files...", 64, "/Skies"},      {"Copying Palettes...", 68, "/Palettes"},
    {"Copying Presets...", 72, "/Presets"},      {"Copying Displays...", 75, "/Displays"},
    {"Copying Textures...", 76, "/Textures"},
};

constexpr DataPhase kInstallPhases[] = {
    {"Copying CRF Files...", 0, "/crf"},         {"Copying Fresnel Files...", 5, "/fre"},
    {"Copying IES Files...", 10, "/ies"},        {"Copying IOR Files...", 15, "/ior"},
    {"Copying Medium Files...", 20, "/med"},     {"Copying Layout Files...", 23, "/Layouts"},
    {"Copying Language Files...", 25, "/Language"}, {"Copying Locations...", 35, "/Locations"},
    {"Copying Materials...", 40, "/Materials"},  {"Copying Models...", 56, "/Models"},
    {"Copying Motion Files...", 60, "/Motion"},  {"Copying Sky Files...", 64, "/Skies"},
    {"Copying Palettes...", 68, "/Palettes"},    {"Copying Presets...", 72, "/Presets"},
    {"Copying Displays...", 75, "/Displays"},    {"Copying Textures...", 76, "/Textures"},
    {"Copying Themes...", 80, "/Themes"},        {"Copying Scenes...", 90, "/Scenes"},
};

constexpr const char* kRetiredPresets[] = {
    "/10. Progressive (BSD).xml",
    "/11. Unbiased (MC).xml",
    "/13. Corvex GPU (BSD).xml",
    "/14. Corvex GPU (MC).xml",
};

// The folder as the system resolves it, or the text with '/' separators and
// no trailing separator when it does not exist.
std::string Canonical(const String& folder)
{
    char resolved[PATH_MAX];
    if (realpath(folder.GetText(), resolved) != nullptr) {
        return resolved;
    }
    std::string text = folder.GetText();
    for (char& c : text) {
        if (c == '\\') c = '/';
    }
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

bool IsInside(const std::string& inner, const std::string& outer)
{
    if (inner == outer) return true;
    const std::string prefix = outer == "/" ? outer : outer + "/";
    return inner.compare(0, prefix.size(), prefix) == 0;
}

template <typename Step>
void RunPhases(const char* title, const DataPhase* phases, uint32_t count, const String& targetRoot,
               PhaseProgress* progress, Step step)
{
    if (progress != nullptr) progress->Begin(title);
    CreateFolder(targetRoot.GetText(), true);
    for (uint32_t i = 0; i < count; ++i) {
        if (progress != nullptr) progress->Phase(phases[i].text, phases[i].gauge);
        step(phases[i]);
    }
    if (progress != nullptr) progress->End();
}

}  // namespace

const DataPhase* FirstRunInstallation::CopyPhases(uint32_t& count)
{
    count = uint32_t(std::size(kCopyPhases));
    return kCopyPhases;
}

const DataPhase* FirstRunInstallation::InstallPhases(uint32_t& count)
{
    count = uint32_t(std::size(kInstallPhases));
    return kInstallPhases;
}

const char* const* FirstRunInstallation::RetiredPresets(uint32_t& count)
{
    count = uint32_t(std::size(kRetiredPresets));
    return kRetiredPresets;
}

bool FirstRunInstallation::FoldersOverlap(const String& a, const String& b)
{
    if (a.IsEmpty() || b.IsEmpty()) return false;
    const std::string first = Canonical(a), second = Canonical(b);
    return IsInside(first, second) || IsInside(second, first);
}

void FirstRunInstallation::CopyDataSubfolder(const String& sourceRoot, const String& targetRoot, const char* subfolder)
{
    const String source = sourceRoot + subfolder;
    const String target = targetRoot + subfolder;
    if (!FoldersOverlap(source, target)) {
        CopyFolder(source.GetText(), target.GetText(), true);
    }
}

void FirstRunInstallation::MoveDataSubfolder(const String& sourceRoot, const String& targetRoot, const char* subfolder)
{
    const String source = sourceRoot + subfolder;
    const String target = targetRoot + subfolder;
    if (!FolderExists(source.GetText()) || FoldersOverlap(source, target)) {
        return;
    }
    if (!FileExists(target.GetText()) && RenameFile(source.GetText(), target.GetText())) {
        return;
    }
    // The source goes only once everything has arrived.
    if (CopyFolder(source.GetText(), target.GetText(), true)) {
        RemoveFolder(source.GetText(), true);
    }
}

void FirstRunInstallation::CopyOldDataFolder(const String& previousFolder, const String& newFolder,
                                             PhaseProgress* progress)
{
    RunPhases(kCopyTitle, kCopyPhases, uint32_t(std::size(kCopyPhases)), newFolder, progress,
              [&](const DataPhase& phase) {
                  CopyDataSubfolder(previousFolder, newFolder, phase.subfolder);
                  if (String(phase.subfolder) == "/Presets") {
                      for (const char* name : kRetiredPresets) {
                          DeleteFileAt((newFolder + "/Presets" + name).GetText());
                      }
                  }
              });
}

void FirstRunInstallation::InstallDataFolder(const String& applicationFolder, const String& dataFolder,
                                             PhaseProgress* progress)
{
    RunPhases(kInstallTitle, kInstallPhases, uint32_t(std::size(kInstallPhases)), dataFolder, progress,
              [&](const DataPhase& phase) { MoveDataSubfolder(applicationFolder, dataFolder, phase.subfolder); });
}

}  // namespace mireo
