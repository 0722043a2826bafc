#include "network/DistributedRayTracer.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>

#include "core/foundation/Thread.h"
#include "core/foundation/Time.h"
#include "core/object/Camera.h"
#include "core/object/Film.h"
#include "core/object/Variant.h"
#include "core/runtime/KernelServices.h"
#include "core/runtime/KernelSettings.h"
#include "core/runtime/LogStream.h"
#include "engines/DirectLightEstimator.h"
#include "engines/IrradianceEstimator.h"
#include "engines/ProgressRecord.h"
#include "kernel/Kernel.h"
#include "kernel/KernelStartup.h"
#include "network/FrameScheduler.h"
#include "network/PartScheduler.h"
#include "scene/Environment.h"

namespace mireo {

namespace {

KernelServices* classKernel = nullptr;

constexpr const char* kCorvexEngine = "Corvex Engine";
constexpr uint32_t kUnlimited = 0xFFFFFFFFu;

int64_t NowSeconds()
{
    return int64_t(std::time(nullptr));
}

// The film's duration timer: a fresh film starts counting from 0.
void StartFilmTimer(Film& film)
{
    if (film.restart != 0) {
        film.statistics.duration = 0;
    }
    film.statistics.timerStart = uint64_t(NowSeconds());
}

void StopFilmTimer(Film& film)
{
    if (film.statistics.timerStart != 0) {
        const uint64_t now = uint64_t(NowSeconds());
        if (now > film.statistics.timerStart) {
            film.statistics.duration += int32_t(now - film.statistics.timerStart);
        }
        film.statistics.timerStart = 0;
    }
}

void SleepMilliseconds(uint32_t milliseconds)
{
    struct timespec pause = {time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
}

RayTracer* AsRayTracer(const ObjectRef& slot)
{
    return slot && slot->GetKind() == KindRayTracer ? static_cast<RayTracer*>(slot.Get()) : nullptr;
}

// The kernel a "Fill" names, when it is one this process knows; the
// address is compared, never followed.
KernelServices* KnownKernel(const void* named, KernelServices* own)
{
    if (named == nullptr) {
        return nullptr;
    }
    KernelServices* candidates[] = {own, classKernel, KernelStartup::GetApplicationKernel()};
    for (KernelServices* candidate : candidates) {
        if (candidate != nullptr && dynamic_cast<const void*>(candidate) == named) {
            return candidate;
        }
    }
    return nullptr;
}

}  // namespace

DistributedRayTracer::DistributedRayTracer() : context(classKernel)
{
    Reset();
}

DistributedRayTracer::~DistributedRayTracer()
{
    DestroyWorkerRecords();
}

DistributedRayTracer* DistributedRayTracer::Create()
{
    auto* tracer = new (std::nothrow) DistributedRayTracer();
    if (tracer != nullptr) {
        tracer->SetName(tracer->GetClassName());
    }
    return tracer;
}

bool DistributedRayTracer::SetKernel(KernelServices* kernel)
{
    classKernel = kernel;
    return kernel != nullptr;
}

void DistributedRayTracer::Reset()
{
    initialized = projectPrepared = 0;
    packPath.AssignText(nullptr);
    spareFileName = "temp.png";
    partWidth = partHeight = 32;
    networkMode = kNetworkNone;
    listeningPort = 6200;
    serverBeacon = 1;
    host = "127.0.0.1";
    hostPort = 0;
    nextPart = 0;
    serverRole = pureServerActive = pureServer = clientRole = subscribed = partsMode = corvexBase = 0;
    resetNodeTable = 1;
    film = nullptr;
    runningWorkers = 0;
    firstWorker = 0;
    passesDone = 0;
    {
        pauseLock.Lock();
        pauseTokens = 0;
        pauseLock.Unlock();
    }
    setupEndTime = renderEndTime = renderStartTime = 0;
    uploadLow = uploadHigh = 1;
    timeLimit = maxSamples = 0;
    workerCountChanged = 0;
    pauseChanged = 0;
    targetWorkers = 1;
    pauseRequest = 0;
    engineNames.Destroy();
    engines.Destroy();
    ReleaseReferences();
}

void DistributedRayTracer::ReleaseReferences()
{
    batchFrameThread = nullptr;
    DestroyWorkerRecords();
    changeFlags = kAllChanges;
    effectiveChangeFlags = 0;
    hostObject.Release();
    RayTracer::ReleaseReferences();
}

void DistributedRayTracer::DestroyWorkerRecords()
{
    // A record whose thread still runs is stopped and waited for rather
    // than terminated in the middle of a film merge.
    bool running = false;
    for (const auto& record : workers) {
        running = running || (record && record->running.load());
    }
    if (running) {
        for (const ObjectRef& slot : engines) {
            if (slot) {
                slot->TakeChangedFlag();
            }
        }
        WakePausedWorkers(true);
    }
    workers.clear();
}

RayTracer* DistributedRayTracer::Engine(uint32_t index) const
{
    return index < engines.Count() ? AsRayTracer(engines[index]) : nullptr;
}

bool DistributedRayTracer::JobRunning() const
{
    return (context.job ? context.job->running : SharedDefaultRenderJob().running) != 0;
}

void DistributedRayTracer::SetStage(uint32_t stage)
{
    if (context.job && !context.job->progress) {
        context.job->progress.InitNew(new ProgressRecord());
    }
    context.SetProgress(stage, 0.0f);
}

bool DistributedRayTracer::SetChangeFlags(uint32_t mask)
{
    changeFlags = mask;
    effectiveChangeFlags = mask & kReportedChanges;
    for (const ObjectRef& slot : engines) {
        if (slot) {
            slot->SetChangeFlags(changeFlags);
        }
    }
    return true;
}

bool DistributedRayTracer::StopTracing()
{
    if (serverRole != 0) {
        SetStage(ProgressRecord::kShuttingDownServer);
    } else if (clientRole != 0) {
        SetStage(ProgressRecord::kShuttingDownClient);
    }
    const bool wasRunning = JobRunning();
    if (context.job) {
        context.job->running = 0;
        context.job->callbackInstalled = 0;
    }
    WakePausedWorkers(true);
    for (const ObjectRef& slot : engines) {
        if (slot) {
            slot->TakeChangedFlag();
        }
    }
    return wasRunning;
}

void DistributedRayTracer::TakeEngineChangedFlags()
{
    for (const ObjectRef& slot : engines) {
        if (slot) {
            slot->TakeChangedFlag();
        }
    }
}

bool DistributedRayTracer::SetProgressCallback(ProgressCallback callback, void* userData)
{
    if (context.job) {
        context.job->progressCallback = callback;
        context.job->progressUserData = userData;
        context.job->callbackInstalled = callback != nullptr ? 1 : 0;
    }
    return JobRunning();
}

void DistributedRayTracer::Clone(ObjectRef& out) const
{
    auto* copy = new (std::nothrow) DistributedRayTracer();
    if (copy == nullptr) {
        out.Release();
        return;
    }
    copy->CopyParametersFrom(const_cast<DistributedRayTracer&>(*this), nullptr);
    out.InitNew(copy);
}

bool DistributedRayTracer::SetSharedMode(bool flag)
{
    (void)flag;
    return engines.Count() == 0;
}

bool DistributedRayTracer::SetControl(const Ref<PlainRefCounted>& job)
{
    if (!job) {
        context.job = nullptr;
        return true;
    }
    auto* renderJob = dynamic_cast<RenderJob*>(job.Get());
    if (renderJob == nullptr) {
        return false;  // not a render job: nothing is bound
    }
    context.job = Ref<RenderJob>(renderJob);
    return true;
}

bool DistributedRayTracer::SetRefreshListener(const Ref<RefreshListener>& listener)
{
    hostObject = listener;
    return true;
}

bool DistributedRayTracer::PrecomputeWorker(uint32_t index)
{
    passesDone = index + 1;
    RayTracer* master = Engine(0);
    return master == nullptr || master->Precompute(engines, index);
}

// Pause gate.

uint32_t DistributedRayTracer::PauseTokens()
{
    pauseLock.Lock();
    const uint32_t tokens = pauseTokens;
    pauseLock.Unlock();
    return tokens;
}

void DistributedRayTracer::WakePausedWorkers(bool clearTokens)
{
    pauseLock.Lock();
    if (clearTokens) {
        pauseTokens = 0;
    }
    ++pauseGeneration;
    pauseWake.WakeAll();
    pauseLock.Unlock();
}

void DistributedRayTracer::PauseWorkers(uint32_t count)
{
    if (context.job) {
        context.job->callbackInstalled = 0;
    }
    pauseLock.Lock();
    pauseTokens = count;
    ++pauseGeneration;
    pauseWake.WakeAll();
    pauseLock.Unlock();
    const size_t records = workers.size();
    if (count == 0 || count > records) {
        return;
    }
    for (size_t i = records - count; i < records; ++i) {
        if (workers[i] && workers[i]->engine) {
            workers[i]->engine->SetProgressCallback(&DistributedRayTracer::WaitIfPaused, this);
        }
    }
}

void DistributedRayTracer::WaitIfPaused(void* tracerPointer)
{
    auto* tracer = static_cast<DistributedRayTracer*>(tracerPointer);
    if (tracer == nullptr) {
        return;
    }
    tracer->pauseLock.Lock();
    if (tracer->pauseTokens > 0) {
        --tracer->pauseTokens;
        const uint64_t generation = tracer->pauseGeneration;
        while (generation == tracer->pauseGeneration) {
            tracer->pauseWake.Wait(tracer->pauseLock);
        }
    }
    tracer->pauseLock.Unlock();
}

void DistributedRayTracer::ApplyPauseRequest()
{
    const int64_t target = targetWorkers.load();
    int64_t paused = pauseRequest.load();
    if (paused < 0) {
        paused += target;
    }
    paused = paused < 0 ? 0 : paused > target ? target : paused;
    PauseWorkers(uint32_t(paused));
    pauseChanged = 0;
}

void DistributedRayTracer::SetModuleThreadCounts(uint32_t count)
{
    auto* kernel = dynamic_cast<Kernel*>(context.GetKernel());
    if (kernel == nullptr) {
        return;
    }
    const ObjectRef& environment = kernel->GetActiveModule(ListEnvironments);
    if (environment && environment->GetKind() == KindEnvironment) {
        static_cast<Environment&>(*environment).SetThreadCount(count);
    }
    const ObjectRef& irradiance = kernel->GetActiveModule(ListIrradianceEstimators);
    if (irradiance && irradiance->GetKind() == KindIrradianceEstimator) {
        static_cast<IrradianceEstimator&>(*irradiance).SetThreadCount(count);
    }
    const ObjectRef& direct = kernel->GetActiveModule(ListDirectLightEstimators);
    if (direct && direct->GetKind() == KindDirectLightEstimator) {
        static_cast<DirectLightEstimator&>(*direct).SetThreadCount(count);
    }
}

// Life cycle.

bool DistributedRayTracer::Initialize(uint32_t index, uint32_t seedBase)
{
    (void)index;
    if (initialized != 0) {
        Log().WriteText("Warning: Distributed ray tracer already initialized.\n");
        return false;
    }
    initialized = 1;
    try {
        return Setup(seedBase);
    } catch (...) {
        String stage;
        GetProgress(&stage);
        Log().WriteText("Warning: Exception caught during init procedure (").WriteText(stage.GetText()).WriteText(")\n");
        return false;
    }
}

bool DistributedRayTracer::Setup(uint32_t firstWorkerValue)
{
    SetStage(0);
    renderStartTime = NowSeconds();
    passesDone = 0;
    partsMode = pureServerActive = clientRole = subscribed = serverRole = 0;
    firstWorker = firstWorkerValue;
    corvexBase = 0;

    RenderJob* job = context.job.Get();
    if (resetNodeTable != 0 && job != nullptr && job->nodeTable) {
        NodeTable& table = *job->nodeTable;
        table.lock.Lock();
        table.Reset();
        table.lock.Unlock();
    }
    SetStage(1);
    RayTracer* master = Engine(0);
    if ((changeFlags & kWriteTagBit) != 0 && film != nullptr && master != nullptr) {
        master->WriteStatusLine(*film);
    }
    DestroyWorkerRecords();

    const uint32_t mode = master != nullptr ? master->GetThreadingMode() : 0;
    partsMode = mode == 3 ? 1 : 0;
    serverRole = networkMode == kNetworkServer && listeningPort > 0 ? 1 : 0;
    clientRole = networkMode >= kNetworkClient && !host.IsEmpty() ? 1 : 0;
    if (serverRole != 0 || clientRole != 0) {
        // The network roles are not part of this program: the render runs
        // on the local workers alone.
        Log().WriteText("Warning: Network rendering is not available; rendering locally.\n");
        serverRole = clientRole = 0;
    }
    if (mode != 0) {
        corvexBase = master->GetClassName() == kCorvexEngine ? 1 : 0;
        if (job != nullptr) {
            SetStage(1);
            job->progress->countsDevices = corvexBase;
            job->progress->devices = 1;
        }
    }
    if (mode == 0 || (mode == 1 && serverRole == 0 && clientRole == 0)) {
        if (engines.Count() != 0) {
            const String name = engines[0] ? engines[0]->GetName() : String();
            Log()
                .WriteText("Error: Base ray tracer module ")
                .WriteText(name.GetText())
                .WriteText(" does not support multi threading.\n");
        } else {
            Log().WriteText("Error: No base ray tracing or server job has been defined.\n");
        }
        return false;
    }
    workers.clear();
    workers.resize(engines.Count());

    if (!context.job) {
        Ref<RenderJob> created;
        created.InitNew(new RenderJob());
        created->progress.InitNew(new ProgressRecord());
        context.job = created;
        job = created.Get();
    }
    // The worker engines render the tracer's job: its scene, camera and stop bytes.
    for (const ObjectRef& slot : engines) {
        if (RayTracer* engine = AsRayTracer(slot)) {
            engine->SetControl(Ref<PlainRefCounted>(context.job.Get()));
        }
    }
    if (job->nodeTable) {
        job->nodeTable->networkRole = serverRole != 0 ? 1 : clientRole != 0 ? 2 : 0;
    }
    SetModuleThreadCounts(engines.Count());
    runningWorkers = engines.Count();
    if (job->nodeTable) {
        job->nodeTable->localThreads = pureServerActive != 0 ? 0 : engines.Count();
    }
    setupEndTime = NowSeconds();
    if (job->nodeTable && job->nodeTable->role == 0) {
        job->nodeTable->startTime = setupEndTime;
    }
    renderEndTime = 0;
    SetChangeFlags(changeFlags);
    master->SetClientMode(partsMode != 0 && clientRole != 0, partsMode != 0);
    const bool ok = master->InitializeWorkers(engines, firstWorker);
    if (!ok) {
        return false;
    }
    SetStage(ProgressRecord::kSynchronizing);
    effectiveChangeFlags = 0;
    for (const ObjectRef& slot : engines) {
        if (RayTracer* engine = AsRayTracer(slot)) {
            engine->SetRefreshListener(hostObject);
            effectiveChangeFlags |= engine->GetEffectiveChangeFlags();
        }
    }
    return true;
}

bool DistributedRayTracer::Render(Film& targetFilm)
{
    if (engineNames.Count() == 0) {
        return true;
    }
    StartFilmTimer(targetFilm);
    film = &targetFilm;
    auto giveUp = [this, &targetFilm](bool result) {
        Shutdown();
        StopFilmTimer(targetFilm);
        return result;
    };

    const uint32_t seedBase = targetFilm.restart != 0 ? 0 : targetFilm.threadCount;
    const bool ok = Initialize(0, seedBase);
    if (!ok || !JobRunning()) {
        return giveUp(!JobRunning());
    }

    ObjectRef* cameraSlot = context.GetCameraSlot();
    const Camera* camera = cameraSlot != nullptr && *cameraSlot && (*cameraSlot)->GetKind() == KindCamera
                               ? static_cast<const Camera*>(cameraSlot->Get())
                               : nullptr;
    const int32_t renderWidth = camera != nullptr ? camera->RenderWidth() : 0;
    const int32_t renderHeight = camera != nullptr ? camera->RenderHeight() : 0;
    if (renderWidth < 1 || renderHeight < 1) {
        return giveUp(false);
    }
    int32_t superX = 1, superY = 1;
    camera->GetSupersampling(superX, superY);
    superX = superX < 1 ? 1 : superX;
    superY = superY < 1 ? 1 : superY;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    camera->GetRenderRectangle(x0, y0, x1, y1);
    const uint32_t fullSize[2] = {uint32_t(camera->ImageWidth()), uint32_t(camera->ImageHeight())};
    const uint32_t region[2] = {uint32_t(x0), uint32_t(y0)};

    RayTracer* master = Engine(0);
    uint32_t width = uint32_t(renderWidth), height = uint32_t(renderHeight);
    master->GetPassResolution(width, height);
    ChannelEntryArray lightNames, outputNames;
    master->GetChannelNames(lightNames);
    master->GetOutputChannels(outputNames);
    const uint32_t localThreads = serverRole != 0 ? 0 : engines.Count();
    if (!targetFilm.Prepare(width, height, uint32_t(superX), uint32_t(superY), master->GetPreparedWeight(),
                            &lightNames, &outputNames, master->GetFilmChannelType(), region, fullSize,
                            localThreads)) {
        Log().WriteText("Error: Failed in allocating image (not enough available memory).\n");
        return giveUp(false);
    }
    RenderJob& job = *context.job;
    job.progress->factors[0] = uint16_t(superX > 0xFFFF ? 0xFFFF : superX);
    job.progress->factors[1] = uint16_t(superY > 0xFFFF ? 0xFFFF : superY);
    master->ConfigureWorkers(engines, targetFilm);

    PartScheduler scheduler;
    if (partsMode != 0) {
        master->GetTileSize(partWidth, partHeight);
        uint32_t startPass = 0;
        const uint32_t passCount = master->GetPassState(startPass);
        scheduler.Setup(this, x0, y0, uint32_t(x1), uint32_t(y1), partWidth, partHeight, passCount, startPass);
    }

    for (uint32_t i = 0; i < engines.Count(); ++i) {
        RayTracer* engine = Engine(i);
        if (engine != nullptr) {
            engine->MapIndex(i);
        }
        auto record = std::make_unique<RenderServerThread>();
        record->engine = engines[i];
        record->partScheduler = partsMode != 0 ? &scheduler : nullptr;
        record->workerIndex = i;
        record->processorIndex = int32_t(i);
        record->remoteParts = partsMode != 0 && clientRole != 0 ? 1 : 0;
        record->film = &targetFilm;
        record->tracer = this;
        workers[i] = std::move(record);
    }
    if (!JobRunning()) {
        return giveUp(true);
    }

    job.progress->fractionProgress = partsMode;
    for (uint32_t i = 0; i < workers.size(); ++i) {
        RenderServerThread& record = *workers[i];
        if (record.handle != nullptr) {
            WaitForThread(record.handle);
            record.handle = nullptr;
        }
        if (!record.Start(record.processorIndex, 3)) {
            record.failed = 1;
            Log().WriteText("Error: Failed to start worker thread ").WriteUnsigned(i).WriteText(".\n");
        }
    }

    workerCountChanged = 0;
    targetWorkers = runningWorkers.load();
    if (pauseChanged != 0 || pauseRequest != 0) {
        ApplyPauseRequest();
    }
    uint16_t checkPeriod = (changeFlags & kSlowTickBit) != 0 ? 5 : 200;
    const uint32_t limit = partsMode != 0 ? 0 : timeLimit;
    uint16_t counter = 0;
    for (;;) {
        SleepMilliseconds((changeFlags & kSlowTickBit) != 0 ? longTickMilliseconds : shortTickMilliseconds);
        uint32_t running = 0;
        for (const auto& record : workers) {
            running += record && record->running.load() ? 1 : 0;
        }
        runningWorkers = running;
        if (pauseChanged != 0) {
            ApplyPauseRequest();
        }
        (corvexBase != 0 ? job.progress->devices : job.progress->threads) = running;
        if (running == 0) {
            break;
        }
        if (limit != 0) {
            ++counter;
            if (counter == checkPeriod) {
                if (uint64_t(NowSeconds() - renderStartTime) >= limit) {
                    StopTracing();
                    checkPeriod = 0;
                }
                counter = 0;
            }
        }
        if (batchFrameThread != nullptr &&
            (!batchFrameThread->running.load() ||
             (batchFrameThread->frameScheduler != nullptr && batchFrameThread->listenerMode != 0 &&
              batchFrameThread->frameScheduler->AllFramesDone()))) {
            StopTracing();
        }
    }

    if (renderEndTime == 0) {
        renderEndTime = NowSeconds();
        if (job.nodeTable && job.nodeTable->role == 0) {
            job.nodeTable->lastCommitTime = renderEndTime;
        }
    }
    job.callbackInstalled = 0;
    WakePausedWorkers(true);
    bool result = false;
    for (const auto& record : workers) {
        result = result || (record && record->failed.load() == 0);
    }
    result = result && pureServerActive == 0;
    Shutdown();
    StopFilmTimer(targetFilm);
    film = nullptr;
    return result;
}

bool DistributedRayTracer::Shutdown()
{
    if (initialized == 0) {
        return false;
    }
    initialized = 0;
    try {
        SetStage(ProgressRecord::kShuttingDown);
        DestroyWorkerRecords();
        for (const ObjectRef& slot : engines) {
            if (slot) {
                slot->Shutdown();
            }
        }
        SetModuleThreadCounts(1);
        if (serverRole != 0) {
            projectPrepared = 0;
        }
        SetStage(0);
        return true;
    } catch (...) {
        Log().WriteText("Warning: Exception caught during shutdown procedure.\n");
        return false;
    }
}

// Parameters and messages.

StringArray DistributedRayTracer::GetParameterNames(ObjectStack*)
{
    StringArray names;
    for (const char* name : {"Time Limit (sec)", "Upload Low", "Upload High", "Network Mode", "Listening Port",
                             "Server Beacon", "Host"}) {
        names.Append(String(name));
    }
    return names;
}

StringArray DistributedRayTracer::GetParameterOptions(const String& name, ObjectStack*)
{
    StringArray options;
    if (name == "Network Mode") {
        for (const char* option : {"None", "Server", "Client", "Pure Server"}) {
            options.Append(String(option));
        }
    }
    return options;
}

bool DistributedRayTracer::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    if (name == "Network Mode") {
        value = Variant::FromText(networkMode == kNetworkServer   ? "Server"
                                  : networkMode == kNetworkClient ? "Client"
                                                                  : "None");
    } else if (name == "Host") {
        String text = host;
        if (hostPort != 0) {
            text.AppendText(":").AppendUnsigned(hostPort);
        }
        value = Variant::FromString(text);
    } else if (name == "Listening Port") {
        value = Variant::FromInteger(int32_t(listeningPort));
    } else if (name == "Threads") {
        value = Variant::FromInteger(int32_t(engineNames.Count()));
    } else if (name == "Upload Low") {
        value = Variant::FromInteger(int32_t(uploadLow));
    } else if (name == "Upload High") {
        value = Variant::FromInteger(int32_t(uploadHigh));
    } else if (name == "Time Limit (sec)") {
        value = Variant::FromInteger(int32_t(timeLimit));
    } else if (name == "Server Beacon") {
        value = Variant::FromBoolean(serverBeacon != 0);
    } else {
        return false;
    }
    return true;
}

bool DistributedRayTracer::SetParameter(const String& name, const Variant& value, ObjectStack*)
{
    auto integer = [&value]() {
        int32_t number = 0;
        return value.GetInteger(number) ? uint32_t(number) : 0u;
    };
    if (name == "Network Mode") {
        if (value.GetKind() != VariantKind::String) {
            return false;
        }
        const String& text = value.GetString();
        if (text == "None") {
            networkMode = kNetworkNone;
        } else if (text == "Server") {
            networkMode = kNetworkServer;
            pureServer = 0;
        } else if (text == "Client") {
            networkMode = kNetworkClient;
        } else if (text == "Pure Server") {
            networkMode = kNetworkServer;
            pureServer = 1;
        } else {
            return false;
        }
    } else if (name == "Listening Port") {
        listeningPort = integer();
    } else if (name == "Upload Low") {
        uploadLow = integer();
    } else if (name == "Upload High") {
        uploadHigh = integer();
    } else if (name == "Time Limit (sec)") {
        timeLimit = integer();
    } else if (name == "Max Samples") {
        maxSamples = integer();
    } else if (name == "Server Beacon") {
        bool flag = false;
        serverBeacon = value.GetBoolean(flag) && flag ? 1 : 0;
    } else if (name == "Host") {
        const String text = value.GetKind() == VariantKind::String ? value.GetString() : String();
        const uint32_t colon = text.FindChar(':');
        if (colon == String::kNone || colon >= text.Length()) {
            host = text;
            hostPort = 0;
            return true;
        }
        const char* rest = text.GetText() + colon + 1;
        while (*rest == ' ' || *rest == '\t') {
            ++rest;
        }
        if (*rest < '0' || *rest > '9') {
            return false;
        }
        char* end = nullptr;
        const unsigned long port = std::strtoul(rest, &end, 10);
        hostPort = port > 0xFFFFFFFFul ? 0xFFFFFFFFu : uint32_t(port);
        host = text.Left(colon);
    } else {
        return false;
    }
    return true;
}

StringArray DistributedRayTracer::GetMessageNames(ObjectStack*)
{
    StringArray names;
    if (context.job && context.job->running != 0) {
        names.Append(String("Stop Tracing"));
        names.Append(String("Stop Tracing Next Pass"));
    }
    names.Append(String("Fill"));
    return names;
}

bool DistributedRayTracer::Message(const String& text, ObjectStack*)
{
    if (text == "Stop Tracing" || text == "Stop Tracing Next Pass") {
        return StopTracing();
    }
    if (text.StartsWith("Fill")) {
        return Fill(text);
    }
    if (text == "Remove Thread") {
        uint32_t target = targetWorkers.load();
        if (target == 0) {
            return false;
        }
        targetWorkers = target - 1;
        workerCountChanged = 1;
        return true;
    }
    if (text == "Add Thread") {
        ++targetWorkers;
        workerCountChanged = 1;
        return true;
    }
    if (text == "Pause Thread") {
        const int32_t request = pauseRequest.load();
        if (uint32_t(request) >= targetWorkers.load()) {
            return false;
        }
        pauseRequest = request + 1;
        pauseChanged = 1;
        return true;
    }
    if (text == "Pause Threads") {
        const uint32_t target = targetWorkers.load();
        if (target <= uint32_t(pauseRequest.load())) {
            return false;
        }
        pauseRequest = int32_t(target > uint32_t(INT32_MAX) ? uint32_t(INT32_MAX) : target);
        pauseChanged = 1;
        return true;
    }
    if (text.StartsWith("Unpause ")) {
        const long running = std::strtol(text.GetText() + 8, nullptr, 10);
        const long bounded = running > INT32_MAX ? INT32_MAX : running < -INT32_MAX ? -INT32_MAX : running;
        pauseRequest = int32_t(-bounded);
        pauseChanged = 1;
        return true;
    }
    if (text == "Prepare Project") {
        return PrepareProject();
    }
    return false;
}

bool DistributedRayTracer::Fill(const String& text)
{
    if (initialized != 0) {
        // The workers of a running render hold these engines.
        Log().WriteText("Warning: Fill refused while the distributed ray tracer renders.\n");
        return false;
    }
    uint32_t limit = kUnlimited;
    void* named = nullptr;
    if (!(text == "Fill") && text.Length() > 5) {
        unsigned int readLimit = kUnlimited;
        if (std::sscanf(text.GetText() + 5, "%u %p", &readLimit, &named) >= 1) {
            limit = readLimit;
        }
    }
    KernelServices* kernel = KnownKernel(named, context.GetKernel());
    if (kernel == nullptr) {
        kernel = context.GetKernel();
    }
    engineNames.Destroy();
    engines.Destroy();
    ObjectRefArray* list = kernel != nullptr ? kernel->GetModuleListOfKind(KindRayTracer) : nullptr;
    for (uint32_t i = 0; list != nullptr && i < list->Count() && engineNames.Count() < limit; ++i) {
        const ObjectRef slot = (*list)[i];
        RayTracer* engine = AsRayTracer(slot);
        const uint32_t mode = engine != nullptr && engine != this ? engine->GetThreadingMode() : 0;
        if (mode == 0) {
            continue;
        }
        engineNames.Append(engine->GetName());
        engines.Append(slot);
        if (mode == 1) {
            break;
        }
    }
    const uint32_t gathered = engineNames.Count();
    return gathered >= 2 || (gathered >= 1 && networkMode != kNetworkNone) || networkMode == kNetworkServer;
}

bool DistributedRayTracer::PrepareProject()
{
    if (projectPrepared != 0) {
        return true;
    }
    const uint32_t remembered = context.job && context.job->progress ? context.job->progress->stage : 0;
    SetStage(ProgressRecord::kPreparingProject);
    packPath = String::ConcatText(GetSessionFolder(), "/Upload/temp.pack.mireo");
    auto* kernel = dynamic_cast<Kernel*>(context.GetKernel());
    projectPrepared = kernel != nullptr && kernel->WritePackFile(packPath, nullptr, nullptr) ? 1 : 0;
    SetStage(remembered);
    return projectPrepared != 0;
}

// Queries answered by the base engine.

uint32_t DistributedRayTracer::GetLightCount()
{
    RayTracer* master = Engine(0);
    return master != nullptr ? master->GetLightCount() : 0;
}

String DistributedRayTracer::GetLightName(uint32_t index)
{
    RayTracer* master = Engine(0);
    return master != nullptr ? master->GetLightName(index) : String();
}

ChannelEntryArray& DistributedRayTracer::GetChannelNames(ChannelEntryArray& out)
{
    RayTracer* master = Engine(0);
    return master != nullptr ? master->GetChannelNames(out) : out;
}

ChannelEntryArray& DistributedRayTracer::GetOutputChannels(ChannelEntryArray& out)
{
    RayTracer* master = Engine(0);
    return master != nullptr ? master->GetOutputChannels(out) : out;
}

bool DistributedRayTracer::GetPassResolution(uint32_t& width, uint32_t& height)
{
    RayTracer* master = Engine(0);
    return master != nullptr && master->GetPassResolution(width, height);
}

bool DistributedRayTracer::GetTileSize(uint32_t& width, uint32_t& height)
{
    RayTracer* master = Engine(0);
    return master != nullptr && master->GetTileSize(width, height);
}

uint32_t DistributedRayTracer::GetSuperSampling(uint32_t& x, uint32_t& y)
{
    RayTracer* master = Engine(0);
    return master != nullptr ? master->GetSuperSampling(x, y) : 0;
}

void DistributedRayTracer::WriteStatusLine(Film& target)
{
    if (RayTracer* master = Engine(0)) {
        master->WriteStatusLine(target);
    }
}

bool DistributedRayTracer::QueryFlag(bool& out)
{
    RayTracer* master = Engine(0);
    if (master == nullptr) {
        out = false;
        return false;
    }
    return master->QueryFlag(out);
}

bool DistributedRayTracer::DeviceRequest(DeviceRequestRecord* request, double first, double second, int32_t option)
{
    RayTracer* master = Engine(0);
    return master != nullptr && master->DeviceRequest(request, first, second, option);
}

bool DistributedRayTracer::ConvertFilmToImage(Film& source, RgbPixelBuffer& image, double& value)
{
    RayTracer* master = Engine(0);
    return master != nullptr && master->ConvertFilmToImage(source, image, value);
}

bool DistributedRayTracer::LoadCacheFile(uint32_t kind, const String& path)
{
    RayTracer* master = Engine(0);
    return master != nullptr && master->LoadCacheFile(kind, path);
}

bool DistributedRayTracer::SaveMapFile(uint32_t kind, const String& path)
{
    RayTracer* master = Engine(0);
    return master != nullptr && master->SaveMapFile(kind, path);
}

bool DistributedRayTracer::NeedsMapFile(uint32_t kind)
{
    RayTracer* master = Engine(0);
    return master != nullptr && master->NeedsMapFile(kind);
}

}  // namespace mireo

