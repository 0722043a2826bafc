#pragma once
// "Distributed Ray Tracer" (old name "Threaded Ray Tracer"): the engine
// every render runs through. It renders nothing itself: "Fill" gathers the
// kernel's copies of the base engine, one per worker thread, and a render
// runs each on its own thread into one shared film, merging whole passes
// under the film lock or taking region parts from the part scheduler.
// Parameters: "Time Limit (sec)", "Upload Low", "Upload High", "Network
// Mode", "Listening Port", "Server Beacon", "Host"; "Threads" (read only),
// "Max Samples" (write only).

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/foundation/ConditionVariable.h"
#include "core/foundation/Mutex.h"
#include "core/foundation/String.h"
#include "core/object/RayTracer.h"
#include "engines/EngineContext.h"
#include "network/RenderServerThread.h"

namespace mireo {

class KernelServices;

class DistributedRayTracer : public RayTracer {
public:
    static constexpr const char* kClassName = "Distributed Ray Tracer";
    static constexpr const char* kLegacyName = "Threaded Ray Tracer";
    static constexpr const char* kRevision = "$Revision: 1733 $";
    // Mode bits of the change flags: the base engine writes its tag into
    // the film; the render loop ticks every 200 ms instead of every 2 ms.
    static constexpr uint32_t kWriteTagBit = 0x01000000u;
    static constexpr uint32_t kSlowTickBit = 0x02000000u;
    static constexpr uint32_t kNetworkNone = 0, kNetworkServer = 1, kNetworkClient = 2;

    DistributedRayTracer();
    ~DistributedRayTracer() override;

    // Registration.
    static DistributedRayTracer* Create();
    static bool SetKernel(KernelServices* kernel);
    static const char* GetModuleName() { return kClassName; }
    static const char* GetModuleRevision() { return kRevision; }

    String GetClassName() const override { return String(kClassName); }
    String GetRevision() const override { return String(kRevision); }
    bool Shutdown() override;
    bool SetChangeFlags(uint32_t mask) override;
    uint32_t GetChangeFlags() const override { return changeFlags; }
    uint32_t GetEffectiveChangeFlags() const override { return effectiveChangeFlags; }
    // Stops the render: clears the job's running byte, wakes paused workers
    // and stops every engine; answers whether the job was running.
    bool TakeChangedFlag() override { return StopTracing(); }
    bool StopTracing();
    bool SetProgressCallback(ProgressCallback callback, void* userData) override;
    void ReleaseReferences() override;
    // A fresh tracer with this one's listed parameters (no engines).
    void Clone(ObjectRef& out) const override;

    StringArray GetMessageNames(ObjectStack* stack) override;
    bool Message(const String& text, ObjectStack* stack) override;
    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    StringArray GetParameterOptions(const String& name, ObjectStack* stack) override;

    // The engines keep no shared mode: true only without engines.
    bool SetSharedMode(bool flag);
    bool Initialize(uint32_t index, uint32_t seedBase) override;
    bool IsInitialized() const override { return initialized != 0; }
    bool SetControl(const Ref<PlainRefCounted>& job) override;
    // The host's refresh listener, handed to every worker engine by the set-up.
    bool SetRefreshListener(const Ref<RefreshListener>& listener) override;
    uint32_t GetThreadingMode() override { return 0; }
    bool Render(Film& film) override;
    bool PrecomputeWorker(uint32_t index) override;

    // Forwarded to engine 0; the empty answer without engines.
    uint32_t GetLightCount() override;
    String GetLightName(uint32_t index) override;
    ChannelEntryArray& GetChannelNames(ChannelEntryArray& out) override;
    ChannelEntryArray& GetOutputChannels(ChannelEntryArray& out) override;
    bool GetPassResolution(uint32_t& width, uint32_t& height) override;
    bool GetTileSize(uint32_t& width, uint32_t& height) override;
    uint32_t GetSuperSampling(uint32_t& x, uint32_t& y) override;
    void WriteStatusLine(Film& film) override;
    bool QueryFlag(bool& out) override;
    bool DeviceRequest(DeviceRequestRecord* request, double first, double second, int32_t option) override;
    bool ConvertFilmToImage(Film& film, RgbPixelBuffer& image, double& value) override;
    bool LoadCacheFile(uint32_t kind, const String& path) override;
    bool SaveMapFile(uint32_t kind, const String& path) override;
    bool NeedsMapFile(uint32_t kind) override;

    // Decides the roles, initialises the worker engines; true when the
    // render can start.
    bool Setup(uint32_t firstWorkerValue);
    // Pauses the last count workers at their next progress callback.
    void PauseWorkers(uint32_t count);
    // The progress callback of a paused worker: sleeps while pause tokens
    // are left, until the next wake-up.
    static void WaitIfPaused(void* tracer);
    // Stops every engine (a part worker that finished all parts).
    void TakeEngineChangedFlags();
    bool PrepareProject();
    Mutex& GetFilmLock() { return filmLock; }

    // Read-only views for the workers and the part scheduler.
    const ObjectRefArray& Engines() const { return engines; }
    const StringArray& EngineNames() const { return engineNames; }
    RayTracer* Engine(uint32_t index) const;
    RenderJob* Job() const { return context.job.Get(); }
    // The job's running byte (the shared default job's when there is none).
    bool JobRunning() const;
    bool IsClientRole() const { return clientRole != 0; }
    EngineContext& Context() { return context; }
    uint32_t WorkerRecordCount() const { return uint32_t(workers.size()); }
    uint32_t PauseTokens();

    // Settings and command state (public for the render loop's readers).
    uint32_t partWidth = 32, partHeight = 32;
    String host{"127.0.0.1"};
    uint32_t hostPort = 0;
    uint32_t networkMode = 0;
    uint32_t listeningPort = 6200;
    uint32_t firstWorker = 0;
    uint8_t serverRole = 0;
    uint8_t pureServerActive = 0;
    uint8_t pureServer = 0;
    uint8_t clientRole = 0;
    uint8_t subscribed = 0;
    uint8_t partsMode = 0;
    uint8_t resetNodeTable = 1;
    uint8_t corvexBase = 0;
    uint8_t projectPrepared = 0;
    RenderServerThread* batchFrameThread = nullptr;
    std::atomic<uint32_t> runningWorkers{0};
    std::atomic<uint32_t> nextPart{0};
    std::atomic<uint32_t> passesDone{0};
    int64_t setupEndTime = 0;
    int64_t renderEndTime = 0;
    int64_t renderStartTime = 0;
    uint32_t timeLimit = 0;
    uint32_t maxSamples = 0;
    uint32_t uploadLow = 1, uploadHigh = 1;
    uint8_t serverBeacon = 1;
    std::atomic<uint8_t> workerCountChanged{0};
    std::atomic<uint8_t> pauseChanged{0};
    std::atomic<uint32_t> targetWorkers{1};
    std::atomic<int32_t> pauseRequest{0};
    String packPath;
    String spareFileName{"temp.png"};
    // Milliseconds the render loop sleeps per tick; the slow-tick bit
    // switches to the long tick.
    uint32_t shortTickMilliseconds = 2;
    uint32_t longTickMilliseconds = 200;

private:
    void Reset();
    bool Fill(const String& text);
    // Applies pauseRequest against targetWorkers.
    void ApplyPauseRequest();
    void WakePausedWorkers(bool clearTokens);
    void DestroyWorkerRecords();
    // Sets the worker count of the kernel's environment and estimators.
    void SetModuleThreadCounts(uint32_t count);
    LogStream& Log() { return context.GetLogStream(); }
    void SetStage(uint32_t stage);

    StringArray engineNames;
    ObjectRefArray engines;
    uint8_t initialized = 0;
    EngineContext context;
    Film* film = nullptr;
    std::vector<std::unique_ptr<RenderServerThread>> workers;
    uint32_t changeFlags = kAllChanges;
    uint32_t effectiveChangeFlags = 0;
    Ref<RefreshListener> hostObject;
    Mutex filmLock;
    uint32_t pauseTokens = 0;
    // Counts wake-ups, so that a spurious wake does not end a pause.
    uint64_t pauseGeneration = 0;
    Mutex pauseLock;
    ConditionVariable pauseWake;
};

}  // namespace mireo
