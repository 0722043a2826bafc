// Opening documents into the kernel through its modellers, packages and zip
// archives.

#include "core/foundation/FileSystem.h"
#include "kernel/Kernel.h"
#include "kernel/KernelMessages.h"
#include "core/runtime/KernelSettings.h"
#include "core/object/Modeller.h"
#include "core/runtime/ModuleRegistry.h"
#include "core/runtime/LogStream.h"
#include "kernel/ZipArchive.h"
#include "core/object/ObjectStack.h"
#include "scene/Scene.h"
#include "scene/RenderSettings.h"
#include "shading/MaterialLibrarian.h"

namespace mireo {

namespace {

// The modeller of a list element; an empty element first gets a base
// Modeller. Null for an element that holds another kind of object.
Modeller* ModellerAt(ObjectRef& slot)
{
    if (!slot) {
        slot.InitNew(new Modeller());
    }
    return slot->GetKind() == KindModeller ? static_cast<Modeller*>(slot.Get()) : nullptr;
}

// The object of a slot as a given class when it reports that class's kind.
template <class T>
T* SlotAs(const ObjectRef& slot, ObjectKind kind)
{
    return slot && slot->GetKind() == kind ? static_cast<T*>(slot.Get()) : nullptr;
}

// Exchanges two lists' storage and counts.
template <class T>
void SwapLists(Array<T>& a, Array<T>& b)
{
    const uint32_t countA = a.Count();
    const uint32_t countB = b.Count();
    a.SwapStorage(b);
    a.SetCount(countB);
    b.SetCount(countA);
}

void AppendBitmapEntries(BitmapList& target, const BitmapList& source)
{
    for (const BitmapEntryRef& entry : source.entries) {
        target.entries.Append(entry);
    }
    ++target.changeCounter;
}

// A package ends with ".pack.mireo", or the inner extension of its file
// name (between the last two dots) begins with "pack".
bool IsPackagePath(const String& path)
{
    if (path.EndsWith(".pack.mireo")) {
        return true;
    }
    uint32_t last = String::kNone;
    uint32_t inner = String::kNone;
    path.FindExtensions(last, inner);
    return inner != String::kNone && last - inner - 1 >= 2 &&
           String(path.GetText() + inner + 1, last - inner - 1).StartsWith("pack");
}

// The object the file's root kind loads into, made for the case.
ObjectRef NewLoadTarget(Kernel& kernel, ObjectKind kind)
{
    ObjectRef target;
    switch (kind) {
    case KindSkySettings: {
        // The sky class lives above the kernel: it comes from the registry.
        ModuleRegistry& registry = kernel.GetModuleRegistry();
        target.InitNew(registry.CreateObject(registry.FindClass(String("Sky Settings"), uint32_t(kind))));
        break;
    }
    case KindRenderSettings: target.InitNew(new RenderSettings()); break;
    default: break;
    }
    return target;
}

}  // namespace

// Files of single objects.

bool Kernel::LoadFile(const String& path, ObjectRef& target, RgbPixelBuffer* preview)
{
    const String expanded = ExpandPathMacros(path);
    const String resolved = ResolveFilePath(expanded);
    if (resolved.IsEmpty()) {
        return false;
    }
    // Messages a file carries come from outside the program.
    const CommandTrustScope fileTrust(CommandTrust::Untrusted);
    const String previousFolder = GetCurrentFileFolder();
    SetCurrentFileFolder(FolderOfPath(expanded, true));
    bool loaded = false;
    for (uint32_t i = 0; i < modellers.Count() && !loaded; ++i) {
        Modeller* modeller = ModellerAt(modellers[i]);
        if (modeller == nullptr || !modeller->AcceptsFile(resolved)) {
            continue;
        }
        ObjectStack stack(this);
        if (!modeller->Load(resolved, target, preview, stack)) {
            continue;
        }
        if (!target) {
            target.InitNew(new Object());
        }
        target->Resolve(&stack);
        loaded = true;
    }
    SetCurrentFileFolder(previousFolder);
    return loaded;
}

bool Kernel::SaveObjectFile(const String& path, ObjectRef& object, RgbPixelBuffer* preview)
{
    const String expanded = ExpandPathMacros(path);
    for (uint32_t i = 0; i < modellers.Count(); ++i) {
        Modeller* modeller = ModellerAt(modellers[i]);
        if (modeller == nullptr || !modeller->AcceptsFileForSave(expanded)) {
            continue;
        }
        ObjectStack stack(this);
        if (modeller->Save(expanded, object, preview, stack)) {
            return true;
        }
    }
    return false;
}

// Documents.

bool Kernel::Load(const String& path, bool reset, RgbPixelBuffer* preview)
{
    if (IsPackagePath(path)) {
        return LoadPackage(path, preview, reset);
    }
    const CommandTrustScope documentTrust(CommandTrust::Untrusted);
    const String expanded = ExpandPathMacros(path);
    SetCurrentFileFolder(FolderOfPath(expanded, true));
    SetSceneFolder(String());
    for (uint32_t i = 0; i < modellers.Count(); ++i) {
        Modeller* modeller = ModellerAt(modellers[i]);
        activeModeller = modellers[i];
        if (modeller == nullptr || !modeller->AcceptsFile(expanded)) {
            continue;
        }
        bool loaded = false;
        const ObjectKind kind = modeller->GetFileKind(expanded);
        switch (kind) {
        case KindScene: loaded = LoadSceneDocument(*modeller, expanded, preview); break;
        case KindKernel: loaded = LoadKernelDocument(*modeller, expanded, reset, preview); break;
        case KindSkySettings:
        case KindRenderSettings: loaded = LoadSettingsDocument(*modeller, expanded, kind, preview); break;
        case KindMaterialLibrarian: loaded = LoadLibraryDocument(*modeller, expanded, preview); break;
        default: break;
        }
        if (loaded) {
            return true;
        }
    }
    return false;
}

bool Kernel::LoadSceneDocument(Modeller& modeller, const String& path, RgbPixelBuffer* preview)
{
    const int32_t current = IndexOfScene(currentScene.Get());
    if (current >= 0) {
        RemoveScene(uint32_t(current));
    }
    ObjectRef target;
    target.InitNew(new Scene());
    currentScene = target;

    ObjectStack stack(this);
    bool loaded = modeller.Load(path, target, preview, stack);
    if (loaded) {
        if (!target) {
            target.InitNew(new Scene());
        }
        // Only a scene may join the Scenes list.
        loaded = target->GetKind() == KindScene;
    }
    if (loaded) {
        target->Resolve(&stack);
        currentScene.Release();
        scenes.Append(target);
        EnsureCurrentScene(scenes.Count() - 1);
        AppendLibraryBitmaps();
    }
    RefreshBitmapList(false);
    return loaded;
}

bool Kernel::LoadKernelDocument(Modeller& modeller, const String& path, bool reset, RgbPixelBuffer* preview)
{
    Kernel saved;
    ClearEngineLists(reset);
    saved = *this;

    ObjectRef target(this);
    ObjectStack stack(this);
    const bool loaded = modeller.Load(path, target, preview, stack);
    if (!loaded) {
        *this = saved;
        return false;
    }
    Resolve(&stack);
    // The kernel keeps its own interfaces, image handlers, modellers and
    // libraries; the file's versions go with the saved copy.
    for (const KernelModuleList list : {ListModellers, ListImageHandlers, ListInterfaces, ListLibraries}) {
        SwapLists(GetModuleList(list), saved.GetModuleList(list));
        GetActiveModule(list).Swap(saved.GetActiveModule(list));
    }
    AppendLibraryBitmaps();
    return true;
}

bool Kernel::LoadSettingsDocument(Modeller& modeller, const String& path, ObjectKind kind, RgbPixelBuffer* preview)
{
    ObjectRef target = NewLoadTarget(*this, kind);
    ObjectStack stack(this);
    if (!modeller.Load(path, target, preview, stack)) {
        return false;
    }
    if (!target) {
        target = NewLoadTarget(*this, kind);
    }
    if (!target) {
        return true;
    }
    target->Resolve(&stack);
    Scene* scene = SlotAs<Scene>(currentScene, KindScene);
    if (scene == nullptr || target->GetKind() != kind) {
        return true;
    }
    if (kind == KindSkySettings) {
        scene->ApplySkySettings(*target);
    } else {
        scene->renderSettings.Assign(static_cast<RenderSettings&>(*target));
    }
    return true;
}

bool Kernel::LoadLibraryDocument(Modeller& modeller, const String& path, RgbPixelBuffer* preview)
{
    const bool hadScene = bool(currentScene);
    BitmapList saved;
    if (hadScene) {
        bitmapList.ExchangeEntries(saved);
    }
    const ObjectRef previousLibrary = activeLibrary;
    ObjectRef target;
    target.InitNew(new MaterialLibrarian());
    activeLibrary = target;

    ObjectStack stack(this);
    bool loaded = modeller.Load(path, target, preview, stack);
    if (loaded && !target) {
        target.InitNew(new MaterialLibrarian());
    }
    MaterialLibrarian* library = loaded ? SlotAs<MaterialLibrarian>(target, KindMaterialLibrarian) : nullptr;
    if (library != nullptr) {
        library->Resolve(&stack);
        libraries.Append(target);
        EnsureActiveLibrary();
        if (hadScene) {
            library->bitmapList.ExchangeEntries(bitmapList);
        }
    } else {
        activeLibrary = previousLibrary;
    }
    if (hadScene) {
        saved.ExchangeEntries(bitmapList);
        if (library != nullptr) {
            AppendBitmapEntries(bitmapList, library->bitmapList);
        }
    } else {
        currentScene.Release();
    }
    return library != nullptr;
}

bool Kernel::LoadPackage(const String& path, RgbPixelBuffer* preview, bool reset)
{
    // A package writes its files beside itself: only the user opens one.
    if (CurrentCommandTrust() != CommandTrust::Trusted) {
        GetLogStream() << "Refused loading package \"" << path.GetText() << "\" from an untrusted source\n";
        return false;
    }
    const String expanded = ExpandPathMacros(path);
    const String folder = StripFileExtension(expanded) + "/";
    CreateFolder(folder.GetText(), true);
    if (UnzipArchive(expanded.GetText(), folder.GetText()) != ZipDone) {
        return false;
    }
    const String baseName = StripFileExtension(StripFileExtension(FileNameOfPath(expanded)));
    String sceneFile = folder + baseName + ".scn.mireo";
    if (!FileExists(sceneFile.GetText())) {
        const StringArray found = ListFilesPatterns(folder.GetText(), "*.scn.mireo");
        if (found.Count() != 0) {
            sceneFile = folder + found[0];
        }
    }
    return Load(sceneFile, reset, preview);
}

// Lists.

void Kernel::EnsureCurrentScene(uint32_t index)
{
    const uint32_t count = scenes.Count();
    if (!currentScene && count != 0) {
        currentScene = scenes[index < count ? index : count - 1];
    }
}

void Kernel::EnsureActiveLibrary()
{
    if (!activeLibrary && libraries.Count() != 0) {
        activeLibrary = libraries[0];
    }
}

int32_t Kernel::IndexOfScene(const Object* scene) const
{
    if (scene == nullptr) {
        return -1;
    }
    const uint32_t index = scenes.Find([scene](const ObjectRef& slot) { return slot.Get() == scene; });
    return index == ObjectRefArray::kNone ? -1 : int32_t(index);
}

void Kernel::ClearEngineLists(bool reset)
{
    for (const KernelModuleList list :
         {ListRayTracers, ListIrradianceEstimators, ListDirectLightEstimators, ListEnvironments, ListFilters,
          ListScenes}) {
        ObjectRefArray& entries = GetModuleList(list);
        for (ObjectRef& entry : entries) {
            entry.Release();
        }
        entries.SetCount(0);
        GetActiveModule(list).Release();
    }
    if (reset) {
        bitmapList.Clear();
    }
}

void Kernel::AppendLibraryBitmaps()
{
    for (ObjectRef& slot : libraries) {
        if (!slot) {
            slot.InitNew(new MaterialLibrarian());
        }
        if (const MaterialLibrarian* library = SlotAs<MaterialLibrarian>(slot, KindMaterialLibrarian)) {
            AppendBitmapEntries(bitmapList, library->bitmapList);
        }
    }
}

// Zip archives.

namespace {

// Most names tried for the temporary archive.
constexpr uint32_t kMaxTemporaryNames = 1000;

// Zips the files into a new archive beside the target, then puts it in
// place of the target; the target stays as it was on any failure.
bool WriteArchiveReplacing(const String& target, const Array<const char*>& files, const char* const* entries)
{
    String temporary;
    for (uint32_t n = 0; n < kMaxTemporaryNames && temporary.IsEmpty(); ++n) {
        String candidate = target;
        candidate.AppendText(".part").AppendUnsigned(n);
        if (!FileExists(candidate.GetText()) && !IsSymbolicLink(candidate.GetText())) {
            temporary = candidate;
        }
    }
    if (temporary.IsEmpty()) {
        return false;
    }
    if (ZipFilesToArchive(files.Count(), files.Items(), temporary.GetText(), entries) != ZipDone) {
        DeleteFileAt(temporary.GetText());
        return false;
    }
    // An archive without entries is not written at all.
    if (!FileExists(temporary.GetText())) {
        DeleteFileAt(target.GetText());
        return true;
    }
    if (!MoveFileReplacing(temporary.GetText(), target.GetText())) {
        DeleteFileAt(temporary.GetText());
        return false;
    }
    return true;
}

}  // namespace

bool Kernel::ZipFiles(const String& archivePath, const StringArray& files)
{
    const String expanded = ExpandPathMacros(archivePath);
    Array<const char*> paths;
    for (const String& file : files) {
        paths.Append(file.GetText());
    }
    return WriteArchiveReplacing(expanded, paths, nullptr);
}

bool Kernel::ZipFolder(const String& archivePath, const String& folder)
{
    const StringArray names = ListFilesPatterns(folder.GetText(), "*.*");
    if (names.Count() == 0) {
        return false;
    }
    const String expanded = ExpandPathMacros(archivePath);
    // Joined as the listing joined them: no '/' after an empty folder.
    const uint32_t length = folder.Length();
    const bool separated = length == 0 || folder[length - 1] == '/' || folder[length - 1] == '\\';
    const String prefix = separated ? folder : folder + "/";
    StringArray paths;
    StringArray kept;
    for (const String& name : names) {
        const String path = prefix + name;
        // The old archive is replaced, not stored in the new one.
        if (path == expanded) {
            continue;
        }
        paths.Append(path);
        kept.Append(name);
    }
    if (kept.Count() == 0) {
        return false;
    }
    Array<const char*> files;
    Array<const char*> entries;
    for (uint32_t i = 0; i < kept.Count(); ++i) {
        files.Append(paths[i].GetText());
        entries.Append(kept[i].GetText());
    }
    return WriteArchiveReplacing(expanded, files, entries.Items());
}

}  // namespace mireo
