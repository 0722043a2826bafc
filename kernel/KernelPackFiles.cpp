// Pack files: the kernel's document zipped with the bitmaps and data files
// it refers to, all under plain file names.

#include <cstdio>

#include "core/foundation/FileSystem.h"
#include "kernel/Kernel.h"
#include "core/runtime/KernelSettings.h"
#include "core/runtime/LogStream.h"
#include "kernel/ZipArchive.h"
#include "core/object/Emittance.h"
#include "core/object/MaterialObject.h"
#include "core/object/MediumObject.h"
#include "core/object/Appearance.h"
#include "scene/Light.h"
#include "scene/Scene.h"

namespace mireo {

namespace {

// Most numbered names tried for a pack file that cannot be deleted.
constexpr uint32_t kMaxNumberedPacks = 100000;

// A file that can be opened for reading.
bool CanRead(const String& path)
{
    FILE* file = OpenFile(path.GetText(), "rb");
    if (file == nullptr) {
        return false;
    }
    std::fclose(file);
    return true;
}

template <class T>
void AppendFilesOf(const ObjectRef& slot, StringArray& out)
{
    if (const T* object = dynamic_cast<const T*>(slot.Get())) {
        for (const String& file : object->GetReferencedFiles()) {
            out.Append(file);
        }
    }
}

// The data files the scene refers to: per appearance those of its material,
// emittance and medium, then those of the lights' emittances.
StringArray CollectReferencedFiles(const Scene& scene)
{
    StringArray files;
    for (const ObjectRef& slot : scene.appearanceProxies) {
        if (const Appearance* appearance = dynamic_cast<const Appearance*>(slot.Get())) {
            AppendFilesOf<MaterialObject>(appearance->material, files);
            AppendFilesOf<Emittance>(appearance->emittance, files);
            AppendFilesOf<MediumObject>(appearance->medium, files);
        }
    }
    for (const ObjectRef& slot : scene.lights) {
        if (const Light* light = dynamic_cast<const Light*>(slot.Get())) {
            AppendFilesOf<Emittance>(light->emittance, files);
        }
    }
    return files;
}

// Keeps the first file of each file name; a dropped file with another path
// is reported. The last file takes a dropped file's place.
void RemoveNameConflicts(StringArray& files, LogStream& log)
{
    uint32_t j = 0;
    while (j < files.Count()) {
        const String name = FileNameOfPath(files[j]);
        uint32_t k = 0;
        while (k < j && !(FileNameOfPath(files[k]) == name)) {
            ++k;
        }
        if (k == j) {
            ++j;
            continue;
        }
        if (!(files[k] == files[j])) {
            log << "Warning: Packing only one file due to name conflict.\n"
                << "File packed: \"" << files[k].GetText() << "\"\n"
                << "File ignored: \"" << files[j].GetText() << "\"\n";
        }
        const uint32_t last = files.Count() - 1;
        if (j != last) {
            files[j] = files[last];
        }
        files.SetCount(last);
    }
}

// The path without ".mireo" (any case) and the extension before it, or else
// without its last extension.
String StripDocumentExtensions(const String& path)
{
    if (path.EndsWith(".mireo", false)) {
        return StripFileExtension(path.Left(path.Length() - 6));
    }
    return StripFileExtension(path);
}

}  // namespace

bool Kernel::PrepareBitmapsForPacking(const String& workingFolder, StringArray& sourcePaths, StringArray& names,
                                      StringArray& packageNames, Array<uint8_t>& copied)
{
    sourcePaths.SetCount(0);
    names.SetCount(0);
    packageNames.SetCount(0);
    copied.SetCount(0);
    bool renamed = false;
    for (uint32_t i = 0; i < bitmapList.Count(); ++i) {
        BitmapEntry& entry = bitmapList.EnsureEntryAt(i);
        sourcePaths.Append(entry.file);
        names.Append(entry.name);
        copied.Append(0);
        const String plain = FileNameOfPath(entry.name);
        String packageName = plain;
        const auto clashes = [&](const String& candidate) {
            for (uint32_t k = 0; k < i; ++k) {
                if (packageNames[k] == candidate) {
                    return true;
                }
            }
            return CanRead(workingFolder + candidate);
        };
        if (clashes(packageName)) {
            const uint32_t dot = plain.FindChar('.', String::kNone, 0);
            const String stem = dot == String::kNone ? plain : plain.Left(dot);
            const String extension = dot == String::kNone ? String() : String(plain.GetText() + dot + 1);
            uint32_t n = 1;
            do {
                packageName = stem;
                packageName.AppendText("_").AppendUnsigned(n++).AppendText(".").AppendString(extension);
            } while (clashes(packageName));
            CopyFileAt(entry.file.GetText(), (workingFolder + packageName).GetText(), false);
            copied[i] = 1;
            renamed = true;
        }
        packageNames.Append(packageName);
        entry.name = packageName;
        entry.file = packageName;
    }
    return renamed;
}

bool Kernel::WritePackFile(const String& path, RgbPixelBuffer* preview, String* writtenPath)
{
    // Without a session folder there is no working folder.
    if (GetSessionFolder().IsEmpty()) {
        return false;
    }
    String target = ExpandPathMacros(path);
    if (target.EndsWith(".pack.mireo")) {
        target = StripFileExtension(StripFileExtension(target)) + ".scn.mireo";
    }
    const String session = GetSessionFolder() + "/";
    const bool inPlace = target.StartsWith(session.GetText());
    const String workingFolder = inPlace ? FolderOfPath(target, true) : session;
    const String scenePath = inPlace ? target : session + FileNameOfPath(target);

    StringArray sourcePaths;
    StringArray names;
    StringArray packageNames;
    Array<uint8_t> copied;
    PrepareBitmapsForPacking(workingFolder, sourcePaths, names, packageNames, copied);
    bitmapList.ClearUsedMarks();

    const bool wasPacking = IsPacking();
    SetPacking(true);
    bool result = Save(scenePath, 0, preview);
    SetPacking(wasPacking);

    if (result) {
        StringArray files;
        files.Append(scenePath);
        for (uint32_t i = 0; i < bitmapList.Count() && i < packageNames.Count(); ++i) {
            if (bitmapList.EntryAt(i).inUse == 0) {
                continue;
            }
            const String packed = workingFolder + packageNames[i];
            if (FileExists(packed.GetText())) {
                files.Append(packed);
            } else if (FileExists(sourcePaths[i].GetText())) {
                files.Append(sourcePaths[i]);
            }
        }
        const Scene* scene = dynamic_cast<const Scene*>(&EnsureCurrentScene());
        StringArray dataFiles = scene != nullptr ? CollectReferencedFiles(*scene) : StringArray();
        RemoveNameConflicts(dataFiles, GetLogStream());
        for (const String& file : dataFiles) {
            files.Append(file);
        }

        const String base = StripDocumentExtensions(scenePath);
        String packPath = base + ".pack.mireo";
        DeleteFileAt(packPath.GetText());
        if (inPlace && writtenPath != nullptr && FileExists(packPath.GetText())) {
            for (uint32_t k = 0; k < kMaxNumberedPacks; ++k) {
                packPath = base;
                packPath.AppendText("_").AppendUnsigned(k).AppendText(".pack.mireo");
                DeleteFileAt(packPath.GetText());
                if (!FileExists(packPath.GetText())) {
                    break;
                }
            }
            *writtenPath = packPath;
        }

        Array<const char*> filePaths;
        for (const String& file : files) {
            filePaths.Append(file.GetText());
        }
        const bool zipped =
            ZipFilesToArchive(filePaths.Count(), filePaths.Items(), packPath.GetText(), nullptr) == ZipDone;
        if (!zipped) {
            GetLogStream() << "Error: Failed to create pack file (" << packPath.GetText() << ").\n";
            result = false;
        }
        DeleteFileAt(scenePath.GetText());
        if (!inPlace) {
            // A pack that was not written leaves the target as it was.
            const String finalPath = StripDocumentExtensions(target) + ".pack.mireo";
            if (!zipped || !CopyFileAt(packPath.GetText(), finalPath.GetText(), true)) {
                result = false;
            }
            DeleteFileAt(packPath.GetText());
        }
    }

    for (uint32_t i = 0; i < packageNames.Count(); ++i) {
        if (copied[i] != 0) {
            DeleteFileAt((workingFolder + packageNames[i]).GetText());
        }
        if (i < bitmapList.Count()) {
            BitmapEntry& entry = bitmapList.EnsureEntryAt(i);
            entry.file = sourcePaths[i];
            entry.name = names[i];
        }
    }
    return result;
}

}  // namespace mireo
