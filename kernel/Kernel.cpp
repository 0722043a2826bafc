#include "kernel/Kernel.h"
#include "scene/RenderSettings.h"

#include <new>
#include <utility>

#include "core/runtime/KernelSettings.h"
#include "core/runtime/LogStream.h"
#include "core/runtime/ModuleRegistry.h"
#include "scene/EnvironmentServices.h"
#include "kernel/KernelStartup.h"
#include "scene/Scene.h"
#include "engines/EngineContext.h"
#include "engines/RenderJob.h"
#include "shading/MaterialLibrarian.h"

namespace mireo {

namespace {

// Active slots in child order, and their child names.
constexpr KernelModuleList kChildOrder[KernelModuleListCount] = {
    ListInterfaces,           ListModellers,   ListImageHandlers, ListRayTracers, ListIrradianceEstimators,
    ListDirectLightEstimators, ListEnvironments, ListFilters,       ListScenes,     ListLibraries,
};
constexpr const char* kActiveChildNames[KernelModuleListCount] = {
    "./Interfaces/Active",
    "./Modellers/Active",
    "./Image Handlers/Active",
    "./Ray Tracers/Active",
    "./Irradiance Estimators/Active",
    "./Direct Light Estimators/Active",
    "./Environments/Active",
    "./Filters/Active",
    "./Scenes/Active",
    "./Libraries/Active",
};
constexpr const char kScenePrefix[] = "./Scenes/";

// Appends with the own-array growth; false only when the list cannot grow.
ObjectRef* AppendReference(ObjectRefArray& list, const ObjectRef& object)
{
    if (!list.Append(object)) {
        return nullptr;
    }
    return &list[list.Count() - 1];
}

// An empty element of the Libraries list gets a new Material Librarian.
void EnsureLibrarianInSlot(ObjectRef& slot)
{
    if (!slot) {
        slot.InitNew(new MaterialLibrarian());
    }
}

// The registry makes "Kernel" and "Render Settings" objects wherever the
// kernel is linked in.
[[maybe_unused]] const bool kernelFactoryInstalled =
    (ModuleRegistry::SetCoreClassFactory(-6, &ModuleRegistry::MakeDefault<Kernel>),
     ModuleRegistry::SetCoreClassFactory(-7, &ModuleRegistry::MakeDefault<RenderSettings>), true);

}  // namespace

namespace {

// The environments log through the kernel and poll the render job's
// running byte; both live above them.
void WriteEnvironmentLog(Kernel* kernel, const char* text)
{
    kernel->GetLogStream().WriteText(text);
}

uint8_t* RenderJobRunningByte(PlainRefCounted* job)
{
    return &static_cast<RenderJob*>(job)->running;
}

ObjectRef* RenderJobSlot(PlainRefCounted* job, Kernel* kernel, EnvironmentServices::JobSlot slot)
{
    EngineContext context(kernel);
    context.job = Ref<RenderJob>(static_cast<RenderJob*>(job));
    return slot == EnvironmentServices::JobSlot::Camera ? context.GetCameraSlot() : context.GetSceneSlot();
}

bool RenderJobSkipsPreparation(PlainRefCounted* job)
{
    return static_cast<RenderJob*>(job)->skipPreparation != 0;
}

[[maybe_unused]] const bool environmentServicesInstalled = [] {
    EnvironmentServices::logWriter = &WriteEnvironmentLog;
    EnvironmentServices::runningByteLookup = &RenderJobRunningByte;
    EnvironmentServices::jobSlotLookup = &RenderJobSlot;
    EnvironmentServices::preparationSkipQuery = &RenderJobSkipsPreparation;
    return true;
}();

}  // namespace

Kernel::Kernel() = default;

Kernel::Kernel(const Ref<ModuleRegistry>& registry, const Ref<LogStream>& stream)
    : logStream(stream), moduleRegistry(registry)
{
}

Kernel::Kernel(const Kernel& source)
    : Object(source),
      logStream(source.logStream),
      moduleRegistry(source.moduleRegistry),
      mipMapping(source.mipMapping),
      interfaces(source.interfaces),
      rayTracers(source.rayTracers),
      irradianceEstimators(source.irradianceEstimators),
      directLightEstimators(source.directLightEstimators),
      filters(source.filters),
      environments(source.environments),
      imageHandlers(source.imageHandlers),
      modellers(source.modellers),
      scenes(source.scenes),
      libraries(source.libraries),
      activeInterface(source.activeInterface),
      activeRayTracer(source.activeRayTracer),
      activeIrradianceEstimator(source.activeIrradianceEstimator),
      activeDirectLightEstimator(source.activeDirectLightEstimator),
      activeFilter(source.activeFilter),
      activeEnvironment(source.activeEnvironment),
      activeImageHandler(source.activeImageHandler),
      activeModeller(source.activeModeller),
      currentScene(source.currentScene),
      activeLibrary(source.activeLibrary),
      bitmapList(source.bitmapList),
      exrConfiguration(source.exrConfiguration)
{
}

Kernel& Kernel::operator=(const Kernel& source)
{
    if (this == &source) {
        return *this;
    }
    Object::operator=(source);
    RaiseRevision();
    logStream = source.logStream;
    moduleRegistry = source.moduleRegistry;
    for (uint32_t list = 0; list < KernelModuleListCount; ++list) {
        const auto id = KernelModuleList(list);
        GetActiveModule(id) = source.GetActiveModule(id);
        GetModuleList(id).CopyLiveFrom(source.GetModuleList(id));
    }
    mipMapping = source.mipMapping;
    bitmapList.entries.CopyLiveFrom(source.bitmapList.entries);
    bitmapList.changeCounter = source.bitmapList.changeCounter;
    exrConfiguration.Assign(source.exrConfiguration);
    return *this;
}

Kernel::~Kernel() = default;

ObjectKind Kernel::GetKind() const
{
    return KindKernel;
}

String Kernel::GetClassName() const
{
    return String("Kernel");
}

String Kernel::GetRevision() const
{
    return GetVersionText();
}

String Kernel::GetVersionText()
{
    String text = KernelStartup::GetLibraryVersion();
    text.AppendText(" Build ").AppendUnsigned(KernelStartup::GetBuildNumber()).AppendText(" ");
    text.AppendText(KernelStartup::GetPlatformName()).AppendText(" ");
    return text.AppendUnsigned(KernelStartup::GetPointerBits()).AppendText("bit");
}

void Kernel::ReleaseReferences()
{
    CleanUp(true, false, false, false);
}

ObjectRefArray& Kernel::GetModuleList(KernelModuleList list)
{
    return const_cast<ObjectRefArray&>(std::as_const(*this).GetModuleList(list));
}

const ObjectRefArray& Kernel::GetModuleList(KernelModuleList list) const
{
    switch (list) {
    case ListInterfaces: return interfaces;
    case ListRayTracers: return rayTracers;
    case ListIrradianceEstimators: return irradianceEstimators;
    case ListDirectLightEstimators: return directLightEstimators;
    case ListFilters: return filters;
    case ListEnvironments: return environments;
    case ListImageHandlers: return imageHandlers;
    case ListModellers: return modellers;
    case ListScenes: return scenes;
    default: return libraries;
    }
}

ObjectRefArray* Kernel::GetModuleListOfKind(ObjectKind kind)
{
    switch (kind) {
    case KindRayTracer: return &rayTracers;
    case KindIrradianceEstimator: return &irradianceEstimators;
    case KindDirectLightEstimator: return &directLightEstimators;
    case KindEnvironment: return &environments;
    default: return nullptr;
    }
}

ObjectRef& Kernel::GetActiveModule(KernelModuleList list)
{
    return const_cast<ObjectRef&>(std::as_const(*this).GetActiveModule(list));
}

const ObjectRef& Kernel::GetActiveModule(KernelModuleList list) const
{
    switch (list) {
    case ListInterfaces: return activeInterface;
    case ListRayTracers: return activeRayTracer;
    case ListIrradianceEstimators: return activeIrradianceEstimator;
    case ListDirectLightEstimators: return activeDirectLightEstimator;
    case ListFilters: return activeFilter;
    case ListEnvironments: return activeEnvironment;
    case ListImageHandlers: return activeImageHandler;
    case ListModellers: return activeModeller;
    case ListScenes: return currentScene;
    default: return activeLibrary;
    }
}

ObjectRef* Kernel::GetRayTracerSlot(uint32_t index)
{
    return index < rayTracers.Count() ? &rayTracers[index] : nullptr;
}

bool Kernel::AddRayTracer(const ObjectRef& engine)
{
    if (AppendReference(rayTracers, engine) == nullptr) {
        return false;
    }
    if (!activeRayTracer) {
        activeRayTracer = rayTracers[0];
    }
    return true;
}

// Children.

uint32_t Kernel::GetChildCount() const
{
    return scenes.Count();
}

uint32_t Kernel::GetAllChildCount() const
{
    return scenes.Count() + KernelModuleListCount;
}

const ObjectRef* Kernel::GetChildSlotConst(uint32_t index) const
{
    return const_cast<Kernel*>(this)->GetChildSlot(index);
}

ObjectRef* Kernel::GetChildSlot(uint32_t index)
{
    const uint32_t sceneCount = scenes.Count();
    if (index < sceneCount) {
        return &scenes[index];
    }
    const uint32_t active = index - sceneCount;
    return active < KernelModuleListCount ? &GetActiveModule(kChildOrder[active]) : nullptr;
}

String Kernel::GetChildName(uint32_t index) const
{
    const uint32_t sceneCount = scenes.Count();
    if (index < sceneCount) {
        return String::ConcatTextFirst(kScenePrefix, ObjectInSlot(scenes[index]).GetName());
    }
    const uint32_t active = index - sceneCount;
    return active < KernelModuleListCount ? String(kActiveChildNames[active]) : String();
}

ObjectRef* Kernel::SetChildByName(const String& name, const ObjectRef& object, ObjectKind)
{
    if (!name.StartsWith(kScenePrefix) || !object || object->GetKind() != KindScene) {
        return nullptr;
    }
    const uint32_t count = scenes.Count();
    if (!PushScene(object)) {
        return nullptr;
    }
    return &scenes[count];
}

// Scenes.

int32_t Kernel::FindScene(const String& name) const
{
    const uint32_t count = scenes.Count();
    for (uint32_t i = 0; i < count; ++i) {
        if (ObjectInSlot(scenes[i]).HasName(name)) {
            return int32_t(i);
        }
    }
    return -1;
}

bool Kernel::RemoveScene(uint32_t index)
{
    const uint32_t count = scenes.Count();
    if (index >= count) {
        return false;
    }
    if (scenes[index] == currentScene) {
        currentScene.Release();
    }
    scenes.RemoveAt(index, 1);
    scenes.ClearSpareSlots();
    if (currentScene || scenes.Count() == 0) {
        return true;
    }
    currentScene = scenes[index < scenes.Count() ? index : scenes.Count() - 1];
    return true;
}

bool Kernel::PushScene(const ObjectRef& scene)
{
    currentScene.Release();
    if (AppendReference(scenes, scene) == nullptr) {
        return false;
    }
    currentScene = scenes[scenes.Count() - 1];
    return true;
}

Object& Kernel::EnsureActiveEnvironment()
{
    EnsureEnvironment(activeEnvironment);
    return *activeEnvironment;
}

Object& Kernel::EnsureCurrentScene()
{
    EnsureSceneInSlot(currentScene);
    return *currentScene;
}

void Kernel::CleanUp(bool removeUnusedBitmaps, bool modelProxies, bool surfaceProxies, bool appearanceProxies)
{
    for (uint32_t list = 0; list < KernelModuleListCount; ++list) {
        GetModuleList(KernelModuleList(list)).ClearSpareSlots();
    }
    for (ObjectRef& slot : scenes) {
        EnsureSceneInSlot(slot);
        static_cast<Scene&>(*slot).CleanUp(modelProxies, surfaceProxies, appearanceProxies);
    }
    for (ObjectRef& slot : libraries) {
        EnsureLibrarianInSlot(slot);
        slot->ReleaseReferences();
    }
    if (removeUnusedBitmaps) {
        bitmapList.RemoveUnused(false);
    }
}

// Log stream and registry.

LogStream& Kernel::GetLogStream()
{
    LogStream::EnsureCreated(logStream);
    return *logStream;
}

ModuleRegistry& Kernel::GetModuleRegistry()
{
    if (!moduleRegistry) {
        moduleRegistry.InitNew(new ModuleRegistry());
    }
    return *moduleRegistry;
}

void Kernel::SetOwnLogStream(Ref<LogStream> stream)
{
    logStream = std::move(stream);
}

void Kernel::SetModuleRegistry(Ref<ModuleRegistry> registry)
{
    moduleRegistry = std::move(registry);
}

void Kernel::SetLogStream(Ref<LogStream> stream)
{
    logStream = stream;
    GlobalLogStream = std::move(stream);
}

}  // namespace mireo
