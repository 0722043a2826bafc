#pragma once
// The kernel (kind 27): the root of the render core. It holds, for each kind
// of exchangeable module, the list of loaded modules and the active one; the
// scenes and the current scene; the bitmaps in use; the EXR configuration;
// the log stream and the module registry. Its children are the scenes
// ("./Scenes/<name>") followed by the ten active slots ("./Interfaces/Active"
// ... "./Libraries/Active").
//
// The kernel has no lock: its lists and slots are changed by the thread that
// drives it, while render threads hold their own references.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/String.h"
#include "core/kernel/BitmapList.h"
#include "core/kernel/ExrConfiguration.h"
#include "core/object/Object.h"
#include "shading/PixelImage.h"

namespace mireo {

class LogStream;
class ModuleRegistry;
class Variant;

// The ten module lists and their active slots, in member order.
enum KernelModuleList : uint32_t {
    ListInterfaces,
    ListRayTracers,
    ListIrradianceEstimators,
    ListDirectLightEstimators,
    ListFilters,
    ListEnvironments,
    ListImageHandlers,
    ListModellers,
    ListScenes,
    ListLibraries,
    KernelModuleListCount,
};

// 8-bit RGB image record passed between callers, modellers and image handlers.
using ImageRGB8 = PixelImage<Rgb8Pixel>;

class Kernel : public Object {
public:
    // Kernel::Construct: an empty kernel (mip mapping on, default EXR settings).
    Kernel();
    // The same, holding the given registry and log stream.
    Kernel(const Ref<ModuleRegistry>& registry, const Ref<LogStream>& logStream);
    // Kernel::CopyConstruct: shares every referenced object of the source
    // while owning its lists, label and EXR configuration. The copy is
    // unreferenced (count word 0).
    Kernel(const Kernel& source);
    // Kernel::Assign: member-wise; the lists receive the source's used
    // elements, shared.
    Kernel& operator=(const Kernel& source);
    ~Kernel() override;

    // Object operations.
    ObjectKind GetKind() const override;
    String GetClassName() const override;
    String GetRevision() const override;
    // CleanUp(true, false, false, false).
    void ReleaseReferences() override;
    // The scenes, then the ten active slots in child order: Interfaces,
    // Modellers, Image Handlers, Ray Tracers, Irradiance Estimators, Direct
    // Light Estimators, Environments, Filters, Scenes (current), Libraries.
    uint32_t GetChildCount() const override;
    uint32_t GetAllChildCount() const override;
    const ObjectRef* GetChildSlotConst(uint32_t index) const override;
    ObjectRef* GetChildSlot(uint32_t index) override;
    String GetChildName(uint32_t index) const override;
    // A name beginning "./Scenes/" with a scene appends it and makes it
    // current; answers its list element, or null for anything else.
    ObjectRef* SetChildByName(const String& name, const ObjectRef& object, ObjectKind kind) override;
    // Parameters by name: "Mip Mapping", "./Scenes/Active", "./EXR/...",
    // "./EXRC/...", "./Module/<class>/<name>", "./Corvex/...", process-wide
    // settings and actions on the current scene.
    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    // For "./Scenes/Active" the scene names in list order.
    StringArray GetParameterOptions(const String& name, ObjectStack* stack) override;

    // "v1.5.08 Build 1455 Windows 64bit".
    static String GetVersionText();

    // Module lists and active slots.
    ObjectRefArray& GetModuleList(KernelModuleList list);
    const ObjectRefArray& GetModuleList(KernelModuleList list) const;
    ObjectRef& GetActiveModule(KernelModuleList list);
    const ObjectRef& GetActiveModule(KernelModuleList list) const;
    // The slot of engine index of the Ray Tracers list; null past its end.
    ObjectRef* GetRayTracerSlot(uint32_t index);
    // Appends the engine; when no engine is active, the first of the list
    // becomes active. False only when the list cannot grow.
    bool AddRayTracer(const ObjectRef& engine);

    // Scenes.
    // Index of the first scene that answers to the name, or -1.
    int32_t FindScene(const String& name) const;
    // False for an index out of range; removing the current scene makes the
    // one that takes its index (or the new last one) current.
    bool RemoveScene(uint32_t index);
    // Appends the scene and makes it current; true.
    bool PushScene(const ObjectRef& scene);
    // The current scene, or null.
    Object* GetCurrentScene() const { return currentScene.Get(); }
    // The current scene, made as a new empty (unlisted) scene when there is none.
    Object& EnsureCurrentScene();

    // Releases the spare slots of every list, cleans every scene (bitmaps
    // unused: with removeUnusedBitmaps; model, surface and appearance proxies
    // by the other three flags) and releases the libraries' references.
    void CleanUp(bool removeUnusedBitmaps, bool modelProxies, bool surfaceProxies, bool appearanceProxies);

    // Log stream and registry, made in place when empty (a null sink, a
    // plain registry).
    LogStream& GetLogStream();
    ModuleRegistry& GetModuleRegistry();
    // Makes the stream the kernel's and the process-wide log stream.
    void SetLogStream(Ref<LogStream> stream);

    // Folder macros "$$", "$DATA$" (the data folder) and "$TEMP$" (the
    // session folder) at the start of a path; other text is copied.
    static String ExpandPathMacros(const String& path);
    // The file a stored path means on this machine, tried through the current
    // file folder, the path itself, the repositories and the scene folder;
    // the empty String when none exists.
    static String ResolveFilePath(const String& path);

    // Bitmaps.
    // Position of the entry for a bitmap name ("::n" refers to position n),
    // reading the file when it is not listed yet or when index names the
    // position to fill; mipChoice -1 takes "Mip Mapping". -1 for an index
    // reference out of range.
    int32_t LocateBitmap(const String& name, int32_t index, int32_t mipChoice);
    // The entry LocateBitmap answers, or an empty reference.
    BitmapEntryRef RetrieveBitmap(const String& name, int32_t index, int32_t mipChoice);
    // Removes the entries nothing uses (with rebuild, also those no texture
    // of the tree names); answers how many went.
    uint32_t RefreshBitmapList(bool rebuild);
    // Sets the in-use bytes of the entries that textures name (only when the
    // list given has elements).
    void MarkUsedBitmaps(const UIntArray& list);
    // True with a current scene when an entry at or after index has no image.
    bool HasBitmapFrom(uint32_t index) const;
    void ClearBitmapList();

    // Image files through the image handlers, in list order; true at the
    // first handler that succeeds. Paths are macro-expanded, except for the
    // two format tests.
    bool WriteRgbImage(const String& path, const ImageRGB8& image);
    bool ReadRgbImage(const String& path, ImageRGB8& image);
    bool ReadImageWithAlpha(const String& path, ImageRGB8& colour, PixelImage<uint8_t>& alpha);
    bool ReadFloatImage(const String& path, PixelImage<FloatRgbPixel>& image);
    bool ReadRgbeImage(const String& path, PixelImage<RgbePixel>& image);
    bool IsRgbeFile(const String& path);
    bool IsHighDynamicRangeFile(const String& path);

    // Members, in this order; destroyed in reverse.
    Ref<LogStream> logStream;
    Ref<ModuleRegistry> moduleRegistry;
    uint8_t mipMapping = 1;
    ObjectRefArray interfaces;
    ObjectRefArray rayTracers;
    ObjectRefArray irradianceEstimators;
    ObjectRefArray directLightEstimators;
    ObjectRefArray filters;
    ObjectRefArray environments;
    ObjectRefArray imageHandlers;
    ObjectRefArray modellers;
    ObjectRefArray scenes;
    ObjectRefArray libraries;
    ObjectRef activeInterface;
    ObjectRef activeRayTracer;
    ObjectRef activeIrradianceEstimator;
    ObjectRef activeDirectLightEstimator;
    ObjectRef activeFilter;
    ObjectRef activeEnvironment;
    ObjectRef activeImageHandler;
    ObjectRef activeModeller;
    ObjectRef currentScene;
    ObjectRef activeLibrary;
    BitmapList bitmapList;
    ExrConfiguration exrConfiguration;
};

// Puts a new empty Scene (count word 6) into the slot when it is empty.
void EnsureSceneInSlot(ObjectRef& slot);

}  // namespace mireo
