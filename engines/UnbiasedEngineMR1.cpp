#include "engines/UnbiasedEngineMR1.h"

#include <chrono>
#include <cmath>
#include <new>

#include "core/object/Camera.h"
#include "core/object/Appearance.h"
#include "core/object/Film.h"
#include "core/object/Model.h"
#include "core/runtime/KernelServices.h"
#include "core/runtime/LogStream.h"
#include "engines/CellHaltonSampler.h"
#include "engines/LightSet.h"
#include "engines/ProgressiveUpdate.h"
#include "scene/Display.h"
#include "scene/Environment.h"
#include "scene/GlobalSettings.h"
#include "scene/Scene.h"
#include "scene/SceneGeometry.h"

namespace mireo {

namespace {

double NowSeconds()
{
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// A deep copy of an array of arrays: every inner array its own storage.
template <class T>
void AssignArrayList(Array<Array<T>>& target, const Array<Array<T>>& source)
{
    target.Destroy();
    if (source.Count() == 0 || !target.Reserve(source.Count())) {
        return;
    }
    target.SetCount(source.Count());
    for (uint32_t i = 0; i < source.Count(); ++i) {
        target[i].CopyLiveFrom(Array<T>::View(const_cast<T*>(source[i].Items()), source[i].Count()));
        target[i].SetCount(source[i].Count());
    }
}

// An own copy of the source's live items (a borrowed source too).
template <class T>
void AssignOwn(Array<T>& target, const Array<T>& source)
{
    target.Destroy();
    target.CopyLiveFrom(Array<T>::View(const_cast<T*>(source.Items()), source.Count()));
}

}  // namespace

MR1ThreadState::MR1ThreadState(UnbiasedEngineMR1* madeBy) : EngineThreadState(madeBy)
{
    context.CopyFrom(madeBy->context);
}

UnbiasedEngineMR1::ModuleState& UnbiasedEngineMR1::Module()
{
    static ModuleState state;
    return state;
}

UnbiasedEngineMR1::UnbiasedEngineMR1() : host(Module().kernel)
{
    UnbiasedEngineMR1::ReleaseReferences();
}

UnbiasedEngineMR1::~UnbiasedEngineMR1() = default;

UnbiasedEngineMR1::UnbiasedEngineMR1(const UnbiasedEngineMR1& source)
    : RayTracer(source),
      context(source.context),
      depthLimit(source.depthLimit),
      passLimit(source.passLimit),
      timeLimit(source.timeLimit),
      maxSamples(source.maxSamples),
      superSamplingX(source.superSamplingX),
      superSamplingY(source.superSamplingY),
      randomSeed(source.randomSeed),
      customSeed(source.customSeed),
      filterKind(source.filterKind),
      filterLimit(source.filterLimit),
      imageWidth(source.imageWidth),
      imageHeight(source.imageHeight),
      initialized(source.initialized),
      lightTracing(source.lightTracing),
      volumetricScattering(source.volumetricScattering),
      motionBlur(source.motionBlur),
      displacement(source.displacement),
      relight(source.relight),
      repaintActive(source.repaintActive),
      joinedEvaluation(source.joinedEvaluation),
      clayMode(source.clayMode),
      prepared(source.prepared),
      repaint(source.repaint),
      workerIndex(source.workerIndex),
      seedBase(source.seedBase),
      clayReflectance(source.clayReflectance),
      warmUp(source.warmUp),
      refreshListener(source.refreshListener),
      host(source.host.kernel),
      filmLock(source.filmLock),
      sharedSampleTotal(source.sharedSampleTotal),
      pendingSamples(source.pendingSamples),
      film(source.film),
      currentChannel(source.currentChannel),
      channelsFlag(source.channelsFlag),
      normalChannel(source.normalChannel),
      positionChannel(source.positionChannel),
      uvChannel(source.uvChannel),
      depthChannel(source.depthChannel),
      alphaChannel(source.alphaChannel),
      objectIdChannel(source.objectIdChannel),
      materialIdChannel(source.materialIdChannel),
      maskChannel(source.maskChannel),
      invertMaskChannel(source.invertMaskChannel),
      maskCount(source.maskCount),
      changeFlags(source.changeFlags),
      effectiveChangeFlags(source.effectiveChangeFlags),
      masterEngine(source.masterEngine),
      initWorkerCount(source.initWorkerCount),
      masterThreadState(source.masterThreadState)
{
    host.job = source.host.job;
    imageFilename.Assign(source.imageFilename);
    filmFilename.Assign(source.filmFilename);
    AssignArrayList(hitArray, source.hitArray);
    AssignArrayList(segmentArray, source.segmentArray);
    AssignArrayList(lightHitArray, source.lightHitArray);
    AssignArrayList(lightSegmentArray, source.lightSegmentArray);
    AssignOwn(spectrumArray, source.spectrumArray);
    AssignOwn(repaintSpectra, source.repaintSpectra);
    AssignOwn(repaintPoints, source.repaintPoints);
    AssignOwn(repaintWeights, source.repaintWeights);
    AssignOwn(pointArray, source.pointArray);
    AssignOwn(weightArray, source.weightArray);
    AssignOwn(indexArray, source.indexArray);
    AssignOwn(deferredSplats, source.deferredSplats);
    AssignOwn(maskIds, source.maskIds);
    // Pending updates point into the source's film: the copy starts with
    // none of its own (a shared pass sizes them anew).
}

UnbiasedEngineMR1* UnbiasedEngineMR1::Create()
{
    auto* engine = new (std::nothrow) UnbiasedEngineMR1();
    if (engine != nullptr) {
        engine->SetName(engine->GetClassName());
    }
    return engine;
}

bool UnbiasedEngineMR1::SetKernel(KernelServices* kernel)
{
    Module().kernel = kernel;
    return kernel != nullptr;
}

void UnbiasedEngineMR1::Clone(ObjectRef& out) const
{
    auto* copy = new UnbiasedEngineMR1(*this);
    copy->context.Reset();
    out.Release();
    out.InitNew(copy);
}

RenderJob& UnbiasedEngineMR1::Job() const
{
    return host.job ? *host.job : SharedDefaultRenderJob();
}

void UnbiasedEngineMR1::ReleaseReferences()
{
    currentChannel = 0;
    deferredSplats.Destroy();
    changeFlags = kAllChanges;
    effectiveChangeFlags = kReportedChanges;
    masterEngine = nullptr;
    initWorkerCount = 1;
    masterThreadState = nullptr;
    pendingUpdates.reset();
    refreshListener = nullptr;
    context.Reset();
    pointArray.Destroy();
    weightArray.Destroy();
    RayTracer::ReleaseReferences();
}

bool UnbiasedEngineMR1::SetChangeFlags(uint32_t mask)
{
    changeFlags = mask;
    effectiveChangeFlags = mask & kReportedChanges;
    return true;
}

bool UnbiasedEngineMR1::TakeChangedFlag()
{
    if (!host.job) {
        return SharedDefaultRenderJob().running != 0;
    }
    const uint8_t running = host.job->running;
    host.job->running = 0;
    return running != 0;
}

bool UnbiasedEngineMR1::SetProgressCallback(ProgressCallback callback, void* userData)
{
    if (Job().running == 0) {
        return false;
    }
    if (host.job) {
        host.job->progressCallback = callback;
        host.job->progressUserData = userData;
        host.job->callbackInstalled = callback != nullptr ? 1 : 0;
    }
    return true;
}

bool UnbiasedEngineMR1::Shutdown()
{
    if (initialized == 0) {
        return false;
    }
    try {
        initialized = 0;
        if ((changeFlags & kWriteTagFirst) != 0) {
            context.Release();
        }
        if (workerIndex == 0) {
            ObjectRef* sceneSlot = host.GetSceneSlot();
            KernelServices* kernel = host.GetKernel();
            if (sceneSlot != nullptr && *sceneSlot && (*sceneSlot)->GetKind() == KindScene && kernel != nullptr) {
                static_cast<Scene&>(**sceneSlot).ReleaseRenderData(kernel->EnsureActiveEnvironment());
            }
            if (repaint != 0) {
                Module().repaintIds.Destroy();
                Module().repaintNames.Destroy();
            }
            ObjectRef* displaySlot = host.GetDisplaySlot();
            if (displaySlot != nullptr && *displaySlot && (*displaySlot)->GetKind() == KindDisplay) {
                static_cast<Display&>(**displaySlot).finalImage = true;
            }
        }
    } catch (...) {
        host.GetLogStream() << "Warning: Exception caught during shutdown procedure.\n";
        return false;
    }
    prepared = 0;
    return true;
}

UnbiasedEngineMR1* UnbiasedEngineMR1::AsEngine(Object* object)
{
    if (object == nullptr || object->GetKind() != KindRayTracer || !(object->GetClassName() == String(kClassName))) {
        return nullptr;
    }
    return dynamic_cast<UnbiasedEngineMR1*>(object);
}

bool UnbiasedEngineMR1::InitializeWorkers(const ObjectRefArray& workers, uint32_t seedBaseValue)
{
    for (uint32_t i = 0; i < workers.Count(); ++i) {
        if (AsEngine(workers[i].Get()) == nullptr) {
            return false;
        }
    }
    initWorkerCount = workers.Count();
    bool result = true;
    UnbiasedEngineMR1* first = workers.Count() != 0 ? AsEngine(workers[0].Get()) : nullptr;
    for (uint32_t i = 0; i < workers.Count(); ++i) {
        UnbiasedEngineMR1* worker = AsEngine(workers[i].Get());
        if (i > 0) {
            worker->masterEngine = first;
        }
        if (!worker->Initialize(i, seedBaseValue)) {
            result = false;
        }
        if (i > 0) {
            worker->masterEngine = nullptr;
        }
    }
    initWorkerCount = 1;
    return result;
}

bool UnbiasedEngineMR1::InitializeWorker(const Ref<EngineThreadState>& masterState, uint32_t index,
                                         uint32_t seedBaseValue)
{
    if (!masterState || masterState->engine == nullptr || AsEngine(masterState->engine) == nullptr) {
        return false;
    }
    auto* state = dynamic_cast<MR1ThreadState*>(masterState.Get());
    if (state == nullptr) {
        return false;
    }
    masterEngine = AsEngine(masterState->engine);
    masterThreadState = state;
    const bool result = Initialize(index, seedBaseValue);
    masterEngine = nullptr;
    masterThreadState = nullptr;
    return result;
}

bool UnbiasedEngineMR1::Initialize(uint32_t index, uint32_t seedBaseValue)
{
    if (initialized != 0) {
        host.GetLogStream() << "Warning: " << kClassName << " already initialized.\n";
        return false;
    }
    initialized = 1;
    workerIndex = index;
    seedBase = seedBaseValue;
    try {
        return PrepareRender();
    } catch (...) {
        host.GetLogStream() << "Warning: Exception caught during init procedure\n";
        return false;
    }
}

Ref<EngineThreadState>& UnbiasedEngineMR1::CreateThreadState(Ref<EngineThreadState>& out)
{
    out = nullptr;
    auto* state = new (std::nothrow) MR1ThreadState(this);
    if (state != nullptr) {
        out.InitNew(state);
    }
    return out;
}

bool UnbiasedEngineMR1::SetControl(const Ref<PlainRefCounted>& job)
{
    if (!job) {
        host.job = nullptr;
        return true;
    }
    auto* renderJob = dynamic_cast<RenderJob*>(job.Get());
    if (renderJob == nullptr) {
        return false;  // not a render job: nothing is bound
    }
    host.job = Ref<RenderJob>(renderJob);
    return true;
}

bool UnbiasedEngineMR1::SetRefreshListener(const Ref<RefreshListener>& listener)
{
    refreshListener = listener;
    return true;
}

uint32_t UnbiasedEngineMR1::GetSuperSampling(uint32_t& x, uint32_t& y)
{
    x = superSamplingX;
    y = superSamplingY;
    return superSamplingX;
}

uint32_t UnbiasedEngineMR1::GetLightCount()
{
    return relight != 0 ? context.GetLightSet().channelCount : 0;
}

String UnbiasedEngineMR1::GetLightName(uint32_t index)
{
    const LightSet& lights = context.GetLightSet();
    if (relight == 0 || index >= lights.channelCount) {
        return String();
    }
    if (index >= lights.channelSources.Count()) {
        return String("Sky/IBL");
    }
    ObjectRef* sceneSlot = host.GetSceneSlot();
    const Scene& scene = sceneSlot != nullptr && *sceneSlot && (*sceneSlot)->GetKind() == KindScene
                             ? static_cast<const Scene&>(**sceneSlot)
                             : SharedDefaultScene();
    const uint32_t source = lights.channelSources[index];
    const ObjectRefArray& list = index < lights.modelChannelCount ? scene.models : scene.lights;
    if (source < list.Count() && list[source]) {
        return list[source]->GetName();
    }
    return String();
}

ChannelEntryArray& UnbiasedEngineMR1::GetOutputChannels(ChannelEntryArray& out)
{
    out.Destroy();
    auto add = [&out](const String& name, uint32_t type, uint32_t subtype) {
        ChannelEntry entry;
        entry.name = name;
        entry.type = type;
        entry.subtype = subtype;
        out.Append(entry);
    };
    const ModuleState& module = Module();
    if (repaintActive != 0) {
        for (const String& name : module.repaintNames) {
            add(name, 1, 1);
        }
        for (const String& name : module.repaintNames) {
            String marked(name);
            marked.AppendText("~");
            add(marked, 1, 272);
        }
    }
    if (channelsFlag != 0) {
        struct Aux {
            const uint8_t* on;
            const char* name;
            uint32_t type, subtype;
        };
        const Aux aux[] = {{&normalChannel, "Normal", 1, 0},  {&positionChannel, "Position", 1, 256},
                           {&uvChannel, "UV", 5, 256},        {&depthChannel, "Depth", 3, 3},
                           {&alphaChannel, "Alpha", 3, 0},    {&objectIdChannel, "Object Id", 1, 0},
                           {&materialIdChannel, "Material Id", 1, 0}};
        for (const Aux& a : aux) {
            if (*a.on != 0) {
                add(String(a.name), a.type, a.subtype);
            }
        }
        if (maskChannel != 0) {
            const uint32_t count = maskCount < maskIds.Count() ? maskCount : maskIds.Count();
            for (uint32_t k = 0; k < count; ++k) {
                String name("Mask #");
                name.AppendUnsigned(maskIds[k]);
                add(name, 3, invertMaskChannel != 0 ? 4 : 0);
            }
        }
    }
    if (repaintActive != 0) {
        for (uint32_t i = 0; i < module.repaintNames.Count(); ++i) {
            add(String("Norm"), 3, 0);
        }
    }
    return out;
}

void UnbiasedEngineMR1::WriteStatusLine(Film& target)
{
    target.SetEngineInfo("MR1", 0, 0.0f, 0, 0);
}

void UnbiasedEngineMR1::AddSplatToChannel(float x, float y, int32_t row, int32_t column, const Spectrum& radiance,
                                          uint32_t channelCode)
{
    float xyz[3];
    radiance.ToXYZ(xyz);
    if (!(xyz[1] > kLuminanceFloor) || !std::isfinite(xyz[1])) {
        return;
    }
    AddFilmSample(x, y, row, column, xyz, channelCode);
}

void UnbiasedEngineMR1::AddFilmSample(float x, float y, int32_t row, int32_t column, const float xyz[3],
                                      uint32_t channelCode)
{
    if (film == nullptr || row < 0 || column < 0) {
        return;
    }
    FilmChannel* channel = &film->mainChannel;
    int32_t kind = int32_t(filterKind);
    if (relight != 0 || repaintActive != 0) {
        const uint32_t list = ChannelList(channelCode);
        const uint32_t index = ChannelIndex(channelCode);
        if (list == kLightChannelList) {
            channel = index < film->lightChannels.size() ? &film->lightChannels[index] : nullptr;
        } else if (list == kOutputChannelList) {
            channel = index < film->outputChannels.size() ? &film->outputChannels[index] : nullptr;
            if (index >= Module().repaintIds.Count()) {
                kind = 2;
            }
        }
    }
    if (channel == nullptr) {
        return;
    }
    // Positions outside the channel are dropped (type 2 takes a grid three
    // times finer than its elements).
    const uint64_t scale = channel->type == 2 ? 3 : 1;
    if (uint64_t(row) >= channel->height * scale || uint64_t(column) >= channel->width * scale) {
        return;
    }
    if (filmLock == nullptr) {
        if (kind == 0) {
            channel->AddSample(uint32_t(row), uint32_t(column), xyz);
        } else {
            channel->AddFilteredSample(xyz, uint32_t(row), uint32_t(column), x, y, kind, filterLimit);
        }
        return;
    }
    if (!pendingUpdates) {
        pendingUpdates = std::make_unique<SplatBatch>();
    }
    if (channel->AddFilteredSampleShared(xyz, uint32_t(row), uint32_t(column), x, y, kind, filterLimit,
                                         *pendingUpdates)) {
        FlushFilmUpdates();
    }
}

void UnbiasedEngineMR1::FlushFilmUpdates()
{
    if (film == nullptr || filmLock == nullptr) {
        return;
    }
    if (!pendingUpdates) {
        pendingUpdates = std::make_unique<SplatBatch>();
    }
    pendingUpdates->pendingWeight += pendingSamples;
    pendingSamples = 0.0;
    pendingUpdates->Flush(*film, *filmLock);
    filmLock->Lock();
    const double total = sharedSampleTotal != nullptr ? *sharedSampleTotal : film->sampleWeight;
    Module().sharedSampleTotal = total;
    filmLock->Unlock();
    if (refreshListener && ProgressiveUpdate::Due(total, superSamplingX, superSamplingY)) {
        refreshListener->Refresh(*this);
        ProgressiveUpdate::Rearm();
    }
    if (maxSamples != 0 && double(maxSamples) < total) {
        StopRender();
    }
}

void UnbiasedEngineMR1::CreatePixelSampler()
{
    const uint32_t xFactor = superSamplingX != 0 ? superSamplingX : 1;
    const uint32_t yFactor = superSamplingY != 0 ? superSamplingY : 1;
    const uint32_t rows = CellHaltonSampler::CellCount(imageHeight / yFactor);
    const uint32_t columns = CellHaltonSampler::CellCount(imageWidth / xFactor);
    Ref<Sampler> made;
    made.InitNew(new CellHaltonSampler(rows, columns));
    pixelSampler = made;
    context.SetSampler(pixelSampler);
    const uint32_t base = customSeed != -1 ? uint32_t(customSeed) : seedBase;
    context.threadSlot = workerIndex;
    pixelSampler->Seed(workerIndex + base);
}

void UnbiasedEngineMR1::ConfigureLightSet(Scene& scene, const Object& environment, uint32_t& preparationFlags)
{
    if (!context.lightSet) {
        context.lightSet.InitNew(new LightSet());
    }
    LightSet& lights = *context.lightSet;
    // An environment with the build option (a shadow catcher among its
    // models) needs the sky sampled as a light of its own, whatever it is.
    const bool option = environment.GetKind() == KindEnvironment &&
                        static_cast<const Environment&>(environment).GetBuildOption() != -1;
    lights.testEnvironmentLight = 1;
    lights.forceSkyLight = option ? 1 : 0;
    lights.forceSkyTable = 1;
    lights.findSun = 1;
    lights.useSunModel = 0;
    lights.redistributeSun = 1;
    const GlobalSettings& settings = scene.EnsureGlobalSettings();
    if (option != (lights.entries.Count() != 0) && settings.illumination == GlobalSettings::IlluminationPhysicalSky) {
        preparationFlags |= LightSet::kBuildSkyTable;
    }
}

bool UnbiasedEngineMR1::PrepareRender()
{
    prepared = 1;
    Module().sharedSampleTotal = 0.0;
    Module().renderStart = NowSeconds();

    if (masterEngine != nullptr) {
        imageWidth = masterEngine->imageWidth;
        imageHeight = masterEngine->imageHeight;
        context.CopyFrom(masterThreadState != nullptr ? masterThreadState->context : masterEngine->context);
        if ((changeFlags & (kRebuildPixelSampler | kFilmChanged)) != 0 || !pixelSampler) {
            CreatePixelSampler();
        } else {
            context.SetSampler(pixelSampler);
            context.threadSlot = workerIndex;
        }
        filterLimit = masterEngine->filterLimit;
        repaintActive = masterEngine->repaintActive;
        maskCount = masterEngine->maskCount;
        AssignOwn(maskIds, masterEngine->maskIds);
    } else {
        repaintActive = repaint;
        ObjectRef* sceneSlot = host.GetSceneSlot();
        if (sceneSlot == nullptr) {
            return false;
        }
        if (!*sceneSlot) {
            sceneSlot->InitNew(new Scene());
        }
        if ((*sceneSlot)->GetKind() != KindScene) {
            return false;
        }
        Scene& scene = static_cast<Scene&>(**sceneSlot);
        if ((changeFlags & kMaterialsChanged) != 0) {
            if (repaint != 0) {
                scene.clay.Set(0.5f, 0.0f, true);
            } else if (clayMode == 0) {
                scene.clay.Reset();
            } else {
                scene.clay.Set(clayReflectance, 0.0f, false);
            }
        }
        ObjectRef* cameraSlot = host.GetCameraSlot();
        if (cameraSlot == nullptr || !*cameraSlot || (*cameraSlot)->GetKind() != KindCamera) {
            return false;
        }
        Camera& camera = static_cast<Camera&>(**cameraSlot);
        camera.SetSupersampling(int32_t(superSamplingX), int32_t(superSamplingY));
        const int32_t width = camera.RenderWidth();
        const int32_t height = camera.RenderHeight();
        if (width < 1 || height < 1) {
            return false;
        }
        imageWidth = uint32_t(width);
        imageHeight = uint32_t(height);
        uint32_t preparationFlags = changeFlags;
        KernelServices* kernel = host.GetKernel();
        if (workerIndex == 0) {
            ObjectRef* displaySlot = host.GetDisplaySlot();
            if (displaySlot != nullptr && *displaySlot && (*displaySlot)->GetKind() == KindDisplay) {
                static_cast<Display&>(**displaySlot).finalImage = false;
            }
            host.SetProgress(1, 0.0f);
            if (kernel == nullptr) {
                return false;
            }
            Object& environment = kernel->EnsureActiveEnvironment();
            if (environment.GetKind() != KindEnvironment ||
                !scene.PrepareEnvironment(kernel, &camera, static_cast<Environment&>(environment), motionBlur,
                                          displacement, camera.GetTime(), 16512, 0, &preparationFlags)) {
                if (Job().running != 0) {
                    host.GetLogStream() << "Error: Can not initialize environment from scene.\n";
                }
                return false;
            }
            host.EnsureDisplay();
        }
        if (repaint != 0 && scene.clay.active == 0) {
            repaintActive = 0;
        }
        Module().repaintIds.Destroy();
        Module().repaintNames.Destroy();
        if (repaintActive != 0 && kernel != nullptr && kernel->EnsureActiveEnvironment().GetKind() == KindEnvironment) {
            const auto& environment = static_cast<const Environment&>(kernel->EnsureActiveEnvironment());
            for (const GatheredModelEntry& entry : environment.GetGatheredModels()) {
                const Model& model = OrDefault<Model>(entry.model);
                const Appearance& appearance = OrDefault<Appearance>(model.AppearanceSlot());
                if (appearance.repaintable == 0 || appearance.repaintId == 0 ||
                    Module().repaintIds.Contains(appearance.repaintId)) {
                    continue;
                }
                Module().repaintIds.Append(appearance.repaintId);
                Module().repaintNames.Append(appearance.GetName());
            }
        }
        if ((changeFlags & (kRebuildPixelSampler | kFilmChanged)) != 0 || !pixelSampler) {
            CreatePixelSampler();
            preparationFlags |= kRebuildPixelSampler;
        }
        context.sampleImagePosition = 1;
        context.maxDepth = depthLimit;
        context.lightTracing = lightTracing;
        // Prepare keeps absorption and scattering only where a medium needs them.
        context.mediaEnabled = 1;
        context.volumetricScattering = volumetricScattering;
        context.splatEngine = nullptr;
        context.splatFilm = nullptr;
        context.splatScale = 1.0f;
        context.buildLightSet = 1;
        if (kernel == nullptr) {
            return false;
        }
        ObjectRef environmentSlot(&kernel->EnsureActiveEnvironment());
        ConfigureLightSet(scene, kernel->EnsureActiveEnvironment(), preparationFlags);
        if (context.Prepare(*sceneSlot, *cameraSlot, environmentSlot, relight, preparationFlags) == 0) {
            return false;
        }
        // No warm-up pass: the Combo threshold stays open and the
        // warm-up factor is 1.
        filterLimit = kDefaultFilterLimit;
        context.brightness = 1.0f;
        maskCount = 0;
        maskIds.Destroy();
        if (maskChannel != 0) {
            AssignMaskChannels(scene, scene.models, maskIds);
            maskCount = maskIds.Count();
        }
    }
    masterEngine = nullptr;
    initWorkerCount = 1;
    effectiveChangeFlags = 0;
    channelsFlag = (normalChannel | positionChannel | uvChannel | depthChannel | alphaChannel | objectIdChannel |
                    materialIdChannel) != 0 ||
                           (maskChannel != 0 && maskCount > 0)
                       ? 1
                       : 0;
    ProgressiveUpdate::Reset();
    return true;
}

}  // namespace mireo
