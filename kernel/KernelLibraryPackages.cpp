// Library packages: library items zipped with their bitmaps and the side
// files "_preview.jpg", "_description.txt", "_info.txt" and "_install.txt".

#include <cstdio>
#include <memory>

#include "core/foundation/FileSystem.h"
#include "kernel/Kernel.h"
#include "core/runtime/KernelSettings.h"
#include "kernel/ZipArchive.h"

namespace mireo {

namespace {

// Most numbered folders tried for the re-saved items.
constexpr uint32_t kMaxCopyFolders = 1000;

struct LoadedItem {
    ObjectRef object;
    RgbPixelBuffer preview;
    bool loaded = false;
};

String WithForwardSlashes(const String& text)
{
    String copy(text);
    if (char* chars = copy.Data()) {
        for (; *chars != 0; ++chars) {
            if (*chars == '\\') {
                *chars = '/';
            }
        }
    }
    return copy;
}

// The text before the last '/' or '\\', with '/' separators; empty when
// the path has neither.
String FolderOfItem(const String& path)
{
    const uint32_t slash = path.FindChar('/', String::kNone, 0);
    const uint32_t backslash = path.FindChar('\\', String::kNone, 0);
    uint32_t last = slash;
    if (last == String::kNone || (backslash != String::kNone && backslash > last)) {
        last = backslash;
    }
    return last == String::kNone ? String() : WithForwardSlashes(path.Left(last));
}

// Writes the text exactly into a new text file; false when it cannot.
bool WriteTextFile(const String& path, const String& text)
{
    FILE* file = OpenFile(path.GetText(), "wt");
    if (file == nullptr) {
        return false;
    }
    const bool written = WriteFileData(text.GetText(), 1, text.Length(), file) == text.Length();
    return std::fclose(file) == 0 && written;
}

// A new folder below the working folder for the re-saved items, so that an
// item lying in the working folder itself is never overwritten.
String MakeCopyFolder(const String& workingFolder)
{
    for (uint32_t n = 0; n < kMaxCopyFolders; ++n) {
        String folder = workingFolder;
        folder.AppendText("pack_items_").AppendUnsigned(n).AppendText("/");
        if (CreateFolder(folder.GetText(), false)) {
            return folder;
        }
    }
    return String();
}

}  // namespace

String Kernel::MakeInstallPath(const String& folder)
{
    const String data = WithForwardSlashes(GetDataFolder());
    const String converted = WithForwardSlashes(folder);
    const uint32_t dataLength = data.Length();
    if (converted.Length() < dataLength || !converted.StartsWith(data.GetText(), false)) {
        return folder;
    }
    const uint32_t rest = dataLength != 0 && data[dataLength - 1] == '/' ? dataLength - 1 : dataLength;
    return String("$$") + (converted.GetText() + rest);
}

bool Kernel::Pack(const String& packagePath, const StringArray& objectFiles)
{
    // Without a session folder there is no working folder; without items
    // there is no package.
    if (GetSessionFolder().IsEmpty() || objectFiles.Count() == 0) {
        return false;
    }
    const String target = ExpandPathMacros(packagePath);
    const String session = GetSessionFolder() + "/";
    const String workingFolder = target.StartsWith(session.GetText()) ? FolderOfPath(target, true) : session;

    // The list collects only the bitmaps of the items being packed.
    BitmapList userBitmaps;
    bitmapList.ExchangeEntries(userBitmaps);

    bool result = true;
    const uint32_t itemCount = objectFiles.Count();
    std::unique_ptr<LoadedItem[]> items(new LoadedItem[itemCount]);
    StringArray itemPaths;
    String description;
    String summary;
    String installFolder;
    bool haveInstallFolder = false;
    for (uint32_t i = 0; i < itemCount; ++i) {
        LoadedItem& item = items[i];
        itemPaths.Append(ExpandPathMacros(objectFiles[i]));
        item.loaded = LoadFile(objectFiles[i], item.object, &item.preview);
        if (!item.loaded || !item.object) {
            item.loaded = false;
            item.preview = RgbPixelBuffer();
            result = false;
            continue;
        }
        if (description.IsEmpty()) {
            description = item.object->GetDescription();
        }
        if (summary.IsEmpty()) {
            summary = item.object->GetSummary();
        }
        if (!haveInstallFolder) {
            installFolder = FolderOfItem(itemPaths[i]);
            haveInstallFolder = !installFolder.IsEmpty();
        }
    }

    StringArray sourcePaths;
    StringArray names;
    StringArray packageNames;
    Array<uint8_t> copied;
    const bool renamed = PrepareBitmapsForPacking(workingFolder, sourcePaths, names, packageNames, copied);

    StringArray files;
    StringArray written;
    String copyFolder;
    if (renamed) {
        copyFolder = MakeCopyFolder(workingFolder);
    }
    for (uint32_t i = 0; i < itemCount; ++i) {
        if (!renamed || !items[i].loaded) {
            files.Append(itemPaths[i]);
            continue;
        }
        // The copy refers to the bitmaps by their package names; a copy
        // that was not written makes the zip fail.
        const String copy = copyFolder.IsEmpty() ? String() : copyFolder + FileNameOfPath(itemPaths[i]);
        if (!copy.IsEmpty()) {
            SaveObjectFile(copy, items[i].object, items[i].preview.HasPixels() ? &items[i].preview : nullptr);
            written.Append(copy);
        }
        files.Append(copy);
    }

    uint32_t found = 0;
    uint32_t missing = 0;
    for (uint32_t i = 0; i < packageNames.Count(); ++i) {
        const String packed = workingFolder + packageNames[i];
        if (FileExists(packed.GetText())) {
            files.Append(packed);
            ++found;
        } else if (FileExists(sourcePaths[i].GetText())) {
            files.Append(sourcePaths[i]);
            ++found;
        } else {
            ++missing;
        }
    }

    StringArray sideFiles;
    const auto addSideFile = [&](const String& path) {
        files.Append(path);
        sideFiles.Append(path);
    };
    for (uint32_t i = 0; i < itemCount; ++i) {
        if (!items[i].loaded || !items[i].preview.HasPixels()) {
            continue;
        }
        const String previewPath = workingFolder + "_preview.jpg";
        if (files.Find(previewPath) == StringArray::kNone && WriteRgbImage(previewPath, items[i].preview)) {
            addSideFile(previewPath);
        }
        break;
    }
    if (!summary.IsEmpty()) {
        String text = summary;
        text.AppendUnsigned(found).AppendText(" Bitmaps\n").AppendUnsigned(missing).AppendText(" Missing Bitmaps\n");
        const String path = workingFolder + "_description.txt";
        if (WriteTextFile(path, text)) {
            addSideFile(path);
        }
    }
    if (!description.IsEmpty()) {
        const String path = workingFolder + "_info.txt";
        if (WriteTextFile(path, description)) {
            addSideFile(path);
        }
    }
    if (haveInstallFolder) {
        const String text = MakeInstallPath(installFolder);
        const String path = workingFolder + "_install.txt";
        if (text.StartsWith("$$") && WriteTextFile(path, text)) {
            addSideFile(path);
        }
    }

    DeleteFileAt(target.GetText());
    Array<const char*> filePaths;
    for (const String& file : files) {
        filePaths.Append(file.GetText());
    }
    if (ZipFilesToArchive(filePaths.Count(), filePaths.Items(), target.GetText(), nullptr) != ZipDone) {
        result = false;
    }

    for (const String& path : sideFiles) {
        DeleteFileAt(path.GetText());
    }
    for (const String& path : written) {
        DeleteFileAt(path.GetText());
    }
    if (!copyFolder.IsEmpty()) {
        RemoveFolder(copyFolder.GetText(), false);
    }
    for (uint32_t i = 0; i < packageNames.Count(); ++i) {
        if (copied[i] != 0) {
            DeleteFileAt((workingFolder + packageNames[i]).GetText());
        }
    }
    items.reset();
    bitmapList.Clear();
    bitmapList.ExchangeEntries(userBitmaps);
    return result;
}

}  // namespace mireo
