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
#include <vector>

#include "core/foundation/Array.h"
#include "core/foundation/String.h"
#include "core/runtime/KernelServices.h"
#include "core/runtime/BitmapList.h"
#include "kernel/ExrConfiguration.h"
#include "core/object/Object.h"
#include "core/object/PixelImage.h"
#include "shading/BitmapSource.h"

namespace mireo {

class Environment;
class Film;
class InstallObserver;
struct LibraryFolderInfo;
class PackageInfo;
class LogStream;
struct FilmDifference;
struct FilmHeader;
class Modeller;
class ModuleRegistry;
class RenderSettings;
class Scene;
struct MergeOptions;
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

class Kernel : public Object, public KernelServices, public BitmapSource {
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
    // Text commands ("Load ", "Render", "SaveImage ", "./System/...", ...);
    // true when a command was recognised and its operation succeeded. The
    // calling thread's CommandTrust decides whether the commands that write
    // files, change the file system or load code may run.
    bool Message(const String& text, ObjectStack* stack) override;
    // Object::MessageAt with its refusals written to the kernel's log.
    bool MessageAt(const String& text, ObjectStack* stack) override;
    // "./Scenes/Add <class>", each scene's "Make Active" and "Remove", and
    // the forwarded cache and photon-map words.
    StringArray GetMessageNames(ObjectStack* stack) override;

    // "v0.1 Build 320 Linux 64bit": version, build number, platform, pointer width.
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
    Object& EnsureCurrentScene() override;
    ObjectRef& GetCurrentSceneSlot() override { return currentScene; }
    // The active environment, made a base environment when there is none.
    Object& EnsureActiveEnvironment() override;

    // Releases the spare slots of every list, cleans every scene (bitmaps
    // unused: with removeUnusedBitmaps; model, surface and appearance proxies
    // by the other three flags) and releases the libraries' references.
    void CleanUp(bool removeUnusedBitmaps, bool modelProxies, bool surfaceProxies, bool appearanceProxies);

    // Log stream and registry, made in place when empty (a null sink, a
    // plain registry).
    LogStream& GetLogStream() override;
    LogStream* PeekLogStream() override { return logStream.Get(); }
    ModuleRegistry& GetModuleRegistry() override;
    // Makes the stream the kernel's and the process-wide log stream.
    void SetLogStream(Ref<LogStream> stream);
    // The kernel's own log or registry alone; the process-wide ones stay.
    void SetOwnLogStream(Ref<LogStream> stream);
    void SetModuleRegistry(Ref<ModuleRegistry> registry);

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
    BitmapEntryRef RetrieveBitmap(const String& name, int32_t index, int32_t mipChoice) override;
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
    bool WriteRgbImage(const String& path, const RgbPixelBuffer& image) override;
    bool WriteRgbaImage(const String& path, const PixelImage<Rgba8Pixel>& image) override;
    ObjectRefArray* GetModuleListOfKind(ObjectKind kind) override;
    bool ReadImage(const String& path, RgbPixelBuffer& image);
    bool ReadRgbImage(const String& path, RgbPixelBuffer& image);
    bool ReadRgbaImage(const String& path, PixelImage<Rgba8Pixel>& image);
    bool ReadImageWithAlpha(const String& path, RgbPixelBuffer& colour, PixelImage<uint8_t>& alpha);
    bool ReadFloatImage(const String& path, PixelImage<FloatRgbPixel>& image);
    bool ReadRgbeImage(const String& path, PixelImage<RgbePixel>& image);
    // True when some handler takes the path as a Radiance RGBE file (or as a
    // floating-point file).
    bool IsRgbeImagePath(const String& path);
    bool IsFloatImagePath(const String& path);
    // The header of a scene or object file (the root's class name, label and
    // kind) through the first modeller that takes the file and reads it.
    bool ReadFileHeader(const String& path, String& className, String& label, int32_t& kind,
                        RgbPixelBuffer* preview);
    // Library package files and folders (".lib.mireo"), the path's macros
    // expanded. Installing the entries writes files, so an untrusted source
    // is refused with a log line.
    bool ReadLibraryPackage(const String& path, InstallObserver* before, InstallObserver* after,
                            StringArray* written, const String* targetFolder, const PackageInfo* macros);
    bool ReadLibraryPackageHeader(const String& path, String& name, String& version, String& author,
                                  String& description, String& licence, RgbPixelBuffer* preview);
    bool ReadLibraryFolderInfo(const String& folder, LibraryFolderInfo& record);

    // Files through the modellers, in list order (an empty element becomes
    // a base Modeller); paths are macro-expanded. LoadFile reads one object
    // into the slot (resolved path, current file folder set meanwhile);
    // SaveObjectFile writes the slot's object.
    bool LoadFile(const String& path, ObjectRef& target, RgbPixelBuffer* preview);
    bool SaveObjectFile(const String& path, ObjectRef& object, RgbPixelBuffer* preview);
    // Opens a scene, kernel, render-settings, sky or material-library file,
    // or a package, replacing what the file's root kind says. The reset flag
    // empties the bitmap list before a kernel file.
    bool Load(const String& path, bool reset, RgbPixelBuffer* preview);
    // Unpacks a package next to itself and loads its scene; refused, with a
    // log line, for an untrusted source.
    bool LoadPackage(const String& path, RgbPixelBuffer* preview, bool reset);
    // Without a current scene, makes the scene at min(index, count - 1) current.
    void EnsureCurrentScene(uint32_t index);
    // Without an active library, makes the first library active.
    void EnsureActiveLibrary();
    // Position of the scene in the Scenes list, or -1.
    int32_t IndexOfScene(const Object* scene) const;
    // Releases the engine, estimator, environment, filter and scene lists
    // with their active entries; with reset also the bitmap list.
    void ClearEngineLists(bool reset);
    // Appends every library's bitmap entries to the kernel's bitmap list.
    void AppendLibraryBitmaps();
    // A new archive of the files (macros expanded in the archive path only),
    // or of the files directly inside the folder (the archive itself left
    // out); true when written. The archive is written beside the old one
    // and replaces it only when complete, so a failure keeps the old one.
    bool ZipFiles(const String& archivePath, const StringArray& files);
    bool ZipFolder(const String& archivePath, const String& folder);

    // Render start. ApplyRenderSettings chooses and configures the engine,
    // environment and estimators, the priority, workers, network role,
    // limits and seed from the settings.
    void ApplyRenderSettings(const RenderSettings& settings);
    // A new module of the registry class appended to its list; the first
    // entry becomes active when none is. False when no object is made.
    bool AddRayTracer(int32_t classIndex);
    bool AddEnvironment(int32_t classIndex);
    bool AddDirectLightEstimator(int32_t classIndex);
    bool AddIrradianceEstimator(int32_t classIndex);
    void ClearEnvironments();
    // Clones the base engine once per worker behind a Distributed Ray
    // Tracer and sets its network role. threadCount 0 means every
    // processor, -1 the current worker count; quiet writes no log line.
    // False when nothing could be configured.
    bool ConfigureThreads(int32_t threadCount, bool networkOn, bool pureServer, int32_t port, const String& host,
                          bool quiet);
    // Without an active engine, makes the first of the list active.
    void EnsureActiveRayTracer();
    // Renders the current scene into the film through the render starter;
    // returns when the render has ended. restart false continues the film.
    bool Render(Film& film, bool restart);
    // "Render" (resume false) and "Resume": the current scene (made when
    // missing) applies its settings and renders into KernelFilm.
    bool RenderCurrentScene(bool resume);
    // "Render callback ": renders without applying the settings, then calls
    // the callback (when set) with the argument. For callers in the process.
    bool RenderWithCallback(void (*callback)(void*), void* argument);
    // Times basic render-core operations on the current scene: ray
    // intersections, surface sampling, bitmap lookups and material sampling.
    // Each given value holds a repetition count on entry (truncated) and the
    // elapsed seconds on return; null skips that measurement. False, with
    // every value untouched, without a scene, an active environment, a model
    // with a valid box or a successful preparation.
    bool Benchmark(float* rays, float* surfaces, float* bitmaps, float* materials);
    // False, seconds untouched, when the environment gathered no model.
    bool BenchmarkSurfaceSampling(Environment& environment, uint32_t count, float& seconds);
    // False, seconds untouched, when the bitmap list is empty.
    bool BenchmarkBitmapLookups(uint32_t count, float& seconds);
    // Benchmark with the repetition counts, then its four timings (seconds)
    // to the log, one per line; false, nothing written, when it cannot run.
    bool BenchmarkToLog(uint32_t rays, uint32_t surfaces, uint32_t bitmaps, uint32_t materials);
    // Fits the active camera's render region to the film's area; true when
    // the camera changed.
    bool PrepareResume(const Film& film);
    // A new copy of the current scene's render settings (the defaults
    // without a scene), and the copy back into the scene.
    Ref<RenderSettings>& CopyRenderSettings(Ref<RenderSettings>& out) const;
    void StoreRenderSettings(const RenderSettings& settings);

    // Merging. Merge loads the file and combines it with the current scene
    // object under the options; a file that cannot be loaded leaves the
    // kernel as it was. Nonzero for success.
    uint32_t Merge(const String& path, const MergeOptions& options);
    // Combines this kernel's current scene (the new content, which receives
    // the result) with the source's (the current content) kind by kind;
    // false when an option has a value its kind does not know.
    bool MergeScene(Kernel& source, const MergeOptions& options);
    // Name-collision merges (modes 3 to 6): other's entries whose label
    // matches a kept entry are dropped or exchanged, the rest appended to
    // kept. With a scene, its active entry follows a replaced one.
    static bool MergeModelLists(ObjectRefArray& kept, ObjectRefArray& other, int32_t mode, Scene* scene);
    static bool MergeLightLists(ObjectRefArray& kept, ObjectRefArray& other, int32_t mode, Scene* scene);
    static bool MergeCameraLists(ObjectRefArray& kept, ObjectRefArray& other, int32_t mode, Scene* scene);
    // The other scene's appearance (surface) proxies named like a kept
    // entry (and, with equalOnly, equal to it) give way to the kept entry
    // everywhere in the other scene. Empty slots first get a new Scene.
    static bool MergeAppearanceProxies(ObjectRef& keptScene, ObjectRef& otherScene, bool equalOnly);
    static bool MergeSurfaceProxies(ObjectRef& keptScene, ObjectRef& otherScene, bool equalOnly);

    // Plug-ins: adds the module class of the library at path to the
    // registry and binds it to this kernel; verbose reports in the log.
    bool LoadPlugin(const String& path, bool verbose);

    // Pack files (".pack.mireo"): the document with its bitmaps and data
    // files. writtenPath, when given, receives a numbered name used in place
    // of a pack file that could not be deleted.
    bool WritePackFile(const String& path, RgbPixelBuffer* preview, String* writtenPath);
    // Gives every bitmap entry a unique plain file name in the working
    // folder, copying clashing files there under their new names; the
    // outputs record each entry for restoring. True when one was renamed.
    bool PrepareBitmapsForPacking(const String& workingFolder, StringArray& sourcePaths, StringArray& names,
                                  StringArray& packageNames, Array<uint8_t>& copied);
    // Library packages: the object files with their bitmaps and side files.
    bool Pack(const String& packagePath, const StringArray& objectFiles);
    // "$$" and the folder below the data folder, or the folder as given.
    static String MakeInstallPath(const String& folder);
    // Extracts a package into an existing folder (a missing trailing
    // separator is added); false for an empty prefix.
    bool Unpack(const String& packagePath, const String& targetPrefix, bool removeSideFiles);
    // Reads a package's name, description, preview and install folder
    // through a temporary extraction in the session folder.
    bool InstallPackage(const String& packagePath, String& name, String& description, RgbPixelBuffer* preview,
                        String* installFolder);
    // Extracts an archive flat into a folder; false for an empty folder.
    bool UnzipFile(const String& archivePath, const String& targetFolder);

    // Start-up (KernelStartup.cpp). Initialize binds the kernel to the
    // global log writer and registry (made when missing), runs the script
    // (when the path is not empty) and sets the default modules; quiet
    // writes no banner or phase lines. Always 1.
    using Object::Initialize;
    int32_t Initialize(const String& scriptPath, bool quiet);
    // Fills the empty module lists from the registry: the first environment,
    // ray tracer and direct-light estimator class, every image handler,
    // modeller and interface class; then each list's first entry is active.
    void SetDefaultModules();

    // Scene reset (SceneReset.cpp). Adds what a new scene needs and keeps
    // what is there: a current scene, the default engines and estimators,
    // an environment of the first environment class, the sun flags and a
    // current-view camera. Always true; report (may be null) tells whether
    // a new current-view camera became the active camera.
    bool ResetScene(bool* report);
    // Brings appearances into the layered material model: labels "@@name"
    // are replaced by the repository's appearance ("$DATA$/Materials"),
    // other appearances get their classic material converted with the bump
    // of their intersection modifier, which is removed. Progress and
    // warnings go to the log; without force a lossy conversion is skipped.
    void ConvertLegacyAppearances(ObjectRefArray& appearances, bool force);
    // The current-view camera step alone; false only when no "Standard
    // Camera" class is registered and none exists.
    bool EnsureCurrentViewCamera(bool* report);
    // Append to the list; without an active module the first becomes
    // active. Always true.
    bool AddIrradianceEstimator(const ObjectRef& estimator);
    bool AddDirectLightEstimator(const ObjectRef& estimator);
    // The current scene's lights (0 without a scene); the slot getter makes
    // the scene when missing and does not check the index.
    uint32_t GetSceneLightCount() const;
    ObjectRef* GetSceneLightSlot(uint32_t index);

    // Documents (KernelSaving.cpp). Save writes the kernel (mode 0), the
    // current scene (1), its render settings (2) or a sky preset made from
    // it (3) through the first modeller that writes the name; a
    // ".pack.mireo" name writes a pack file instead. The Libraries list is
    // never written. False for a mode above 3.
    bool Save(const String& path, uint32_t mode, RgbPixelBuffer* preview);
    // A scene file holding the model with the appearances, surfaces and
    // packaged models it uses; without a preview the model's own is used.
    bool SaveModelFile(const String& path, const ObjectRef& model, RgbPixelBuffer* preview);
    // A new sky preset from the current scene with a width x height preview
    // (when one is given); null without a current scene.
    ObjectRef& MakeSkySettings(ObjectRef& out, RgbPixelBuffer* preview, uint32_t width, uint32_t height);

    // Images and films (KernelImageOutput.cpp, KernelFilms.cpp). The
    // selection words: 0 the main image, 0x1000000 | n light channel n,
    // 0x2000000 | n output channel n, 0x80000000 every layer; alpha 0 for
    // none. Weights multiply the written colour (three floats).
    // SaveImage writes a film file (".img.mireo"), a COLIMO project
    // (".clm"), a high-dynamic-range file through the image handlers, or an
    // 8-bit image through the display in the slot (a default one is made
    // in an empty slot).
    bool SaveImage(const String& path, Film& film, ObjectRef& displaySlot, uint32_t colourSelection,
                   uint32_t alphaSelection, const float weights[3]);
    // SaveImage with the current scene's display (scene made when missing).
    bool SaveImageFile(const String& path, Film& film, uint32_t colourSelection, uint32_t alphaSelection,
                       const float weights[3]);
    // One image of width x height assembled from partial film files, read
    // into the film given (or a temporary one when null).
    bool SaveImageFromParts(const String& path, uint32_t width, uint32_t height, const StringArray& parts,
                            Film* film, uint32_t colourSelection, uint32_t alphaSelection, const float weights[3]);
    // The frame size the part files cover (output pixels, or film pixels
    // with filmPixels); true when both are non-zero.
    bool CollectPartFilms(const StringArray& parts, uint32_t& width, uint32_t& height, bool filmPixels);
    // Film files on the current scene's display (scene and display made
    // when missing).
    bool LoadFilm(const String& path, Film& film);
    bool MergeFilm(const String& path, Film& film);
    bool SubtractFilm(const String& path, Film& film);
    bool CompareFilm(const String& path, Film& film, std::vector<FilmDifference>& out);
    // The same on a caller's display slot (a default display in an empty one).
    bool LoadFilmIntoDisplay(const String& path, Film& film, ObjectRef& displaySlot, FilmHeader* header);
    bool MergeFilmIntoDisplay(const String& path, Film& film, ObjectRef& displaySlot);
    bool SaveFilmFromDisplay(const String& path, Film& film, ObjectRef& displaySlot);
    // Gives every engine a tone-mapping and a depth-range filter made from
    // the scene display; false without a current scene, when a filter is
    // not ready or when an engine refuses one.
    bool UpdateSceneDisplay();
    // A COLIMO project (ColimoProject.cpp): the film's layers as OpenEXR
    // files in "<title>Layers" beside the project and the XML project file;
    // true when every layer was written and every material found.
    bool ExportColimo(const String& path, Film& film, bool fullResolution, bool copyTextures);

    // The bitmap list, the EXR settings and the "Mip Mapping" switch.
    BitmapList& GetBitmapList() { return bitmapList; }
    const BitmapList& GetBitmapList() const { return bitmapList; }
    ExrConfiguration& GetExrConfiguration() { return exrConfiguration; }
    const ExrConfiguration& GetExrConfiguration() const { return exrConfiguration; }
    uint8_t GetMipMapping() const { return mipMapping; }
    void SetMipMapping(uint8_t on) { mipMapping = on; }
    // True when a registry is in place (GetModuleRegistry makes one).
    bool HasModuleRegistry() const { return bool(moduleRegistry); }

private:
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

    // The cases of Load by the file's root kind.
    bool LoadSceneDocument(Modeller& modeller, const String& path, RgbPixelBuffer* preview);
    bool LoadKernelDocument(Modeller& modeller, const String& path, bool reset, RgbPixelBuffer* preview);
    bool LoadSettingsDocument(Modeller& modeller, const String& path, ObjectKind kind, RgbPixelBuffer* preview);
    bool LoadLibraryDocument(Modeller& modeller, const String& path, RgbPixelBuffer* preview);
    bool AddModule(KernelModuleList list, int32_t classIndex);
};

// Puts a new base Environment (count word 6) into the slot when it is empty.
void EnsureEnvironment(ObjectRef& slot);
// The environment class engines without a requirement get; empty at start.
void SetDefaultEnvironmentClass(const String& name);
const String& GetDefaultEnvironmentClass();

}  // namespace mireo
