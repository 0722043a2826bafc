// Unpacking library packages into folders and reading their side files for
// installation.

#include <cstdio>

#include "core/foundation/FileSystem.h"
#include "kernel/Kernel.h"
#include "core/runtime/KernelSettings.h"
#include "kernel/ZipArchive.h"

namespace mireo {

namespace {

// Most bytes read of a text side file.
constexpr uint32_t kMaxSideText = 2000;

const char* const kSideFiles[] = {"_preview.jpg", "_description.txt", "_info.txt", "_install.txt"};

// At most the first kMaxSideText bytes of a text file; false when it does
// not open.
bool ReadSideText(const String& path, String& text)
{
    FILE* file = OpenFile(path.GetText(), "rt");
    if (file == nullptr) {
        return false;
    }
    char buffer[kMaxSideText + 1];
    const uint64_t got = ReadFileData(buffer, 1, kMaxSideText, file);
    std::fclose(file);
    buffer[got] = 0;
    text = String(buffer, uint32_t(got));
    return true;
}

// A file name that names a folder entry rather than a file of its own.
bool IsDotName(const String& name)
{
    for (uint32_t i = 0; i < name.Length(); ++i) {
        if (name[i] != '.') {
            return false;
        }
    }
    return true;
}

}  // namespace

bool Kernel::Unpack(const String& packagePath, const String& targetPrefix, bool removeSideFiles)
{
    // An empty prefix would extract into whatever folder is current.
    if (targetPrefix.IsEmpty()) {
        return false;
    }
    // The files go inside the folder, never beside it.
    const char last = targetPrefix[targetPrefix.Length() - 1];
    const String prefix = last == '/' || last == '\\' ? targetPrefix : targetPrefix + "/";
    const String expanded = ExpandPathMacros(packagePath);
    if (UnzipArchive(expanded.GetText(), prefix.GetText()) != ZipDone) {
        return false;
    }
    if (removeSideFiles) {
        for (const char* side : kSideFiles) {
            DeleteFileAt((prefix + side).GetText());
        }
    }
    return true;
}

bool Kernel::UnzipFile(const String& archivePath, const String& targetFolder)
{
    if (archivePath.IsEmpty() || targetFolder.IsEmpty()) {
        return false;
    }
    return Unpack(archivePath, targetFolder, false);
}

bool Kernel::InstallPackage(const String& packagePath, String& name, String& description, RgbPixelBuffer* preview,
                            String* installFolder)
{
    name = StripFileExtension(StripFileExtension(FileNameOfPath(packagePath)));
    // The temporary folder is removed with its contents: it must lie inside
    // the session folder.
    if (GetSessionFolder().IsEmpty() || IsDotName(name)) {
        return false;
    }
    const String folderPath = GetSessionFolder() + "/" + name;
    const String folder = folderPath + "/";
    CreateFolder(folderPath.GetText(), true);
    bool result = UnzipArchive(ExpandPathMacros(packagePath).GetText(), folder.GetText()) == ZipDone;
    if (result) {
        String text;
        const String info = folder + "_info.txt";
        if (FileExists(info.GetText()) && ReadSideText(info, text)) {
            description = text;
        }
        const String install = folder + "_install.txt";
        if (installFolder != nullptr && FileExists(install.GetText()) && ReadSideText(install, text)) {
            *installFolder = ExpandPathMacros(text);
        }
        const String previewPath = folder + "_preview.jpg";
        if (preview != nullptr && FileExists(previewPath.GetText())) {
            RgbPixelBuffer image;
            if (ReadRgbImage(previewPath, image)) {
                *preview = static_cast<RgbPixelBuffer&&>(image);
            }
        }
    }
    // Without the trailing separator a linked folder goes as a link.
    RemoveFolder(folderPath.GetText(), true);
    return result;
}

}  // namespace mireo
