#pragma once
// "Unbiased Engine (MR1)": a path tracer with optional light tracing,
// relight channels (one per light group), repaint and auxiliary output
// channels. Copied once per worker thread; the first worker prepares the
// scene, later workers copy what it prepared.

#include <cstdint>
#include <memory>

#include "core/foundation/Array.h"
#include "core/foundation/Spectrum.h"
#include "core/foundation/String.h"
#include "core/object/IntersectionRecord.h"
#include "core/object/RayTracer.h"
#include "core/object/SplatBatch.h"
#include "engines/EngineContext.h"
#include "engines/PathSegment.h"
#include "engines/RelightContribution.h"
#include "engines/TracingContext.h"

namespace mireo {

class Film;
class KernelServices;
class Scene;
class UnbiasedEngineMR1;

using IntersectionRecordArrayList = Array<IntersectionArray>;
using PathSegmentArrayList = Array<PathSegmentArray>;

// The auxiliary values of one path: film position, the channel hit's
// normal, position, texture coordinates, inverse depth, alpha and ids.
struct ChannelValues {
    float x = 0.0f;
    float y = 0.0f;
    float normal[3] = {-1.0f, -1.0f, -1.0f};
    float position[3] = {0.0f, 0.0f, 0.0f};
    float u = 0.0f;
    float v = 0.0f;
    float depth = 0.0f;
    float alpha = 1.0f;
    int32_t objectId = -1;
    int32_t materialId = -1;
    int32_t mask = 0;
};

// A worker thread's start: the engine that made it and a copy of its
// prepared tracing context (with a sampler of its own).
class MR1ThreadState : public EngineThreadState {
public:
    explicit MR1ThreadState(UnbiasedEngineMR1* madeBy);

    TracingContext context;
};

class UnbiasedEngineMR1 : public RayTracer {
public:
    static constexpr const char* kClassName = "Unbiased Engine (MR1)";
    static constexpr const char* kRevision = "$Revision: 1720 $";
    static constexpr uint32_t kBatchSize = 32;
    static constexpr float kDefaultFilterLimit = 3.40282347e+38f;
    static constexpr float kLuminanceFloor = 1.17549435e-38f;

    // What every MR1 engine shares: the kernel given at registration, the
    // repaint groups, the shared sample total and the render start time.
    // Written only while no worker renders.
    struct ModuleState {
        KernelServices* kernel = nullptr;
        UIntArray repaintIds;
        StringArray repaintNames;
        double sharedSampleTotal = 0.0;
        double renderStart = 0.0;
    };
    static ModuleState& Module();

    UnbiasedEngineMR1();
    ~UnbiasedEngineMR1() override;

    // Registration.
    static UnbiasedEngineMR1* Create();
    static bool SetKernel(KernelServices* kernel);
    static const char* GetModuleName() { return kClassName; }
    static const char* GetModuleRevision() { return kRevision; }

    String GetClassName() const override { return String(kClassName); }
    String GetRevision() const override { return String(kRevision); }
    bool Shutdown() override;
    bool SetChangeFlags(uint32_t mask) override;
    uint32_t GetChangeFlags() const override { return changeFlags; }
    uint32_t GetEffectiveChangeFlags() const override { return effectiveChangeFlags; }
    // Reads the bound job's running byte and clears it; without a job the
    // shared default's (set) is read and nothing cleared.
    bool TakeChangedFlag() override;
    bool SetProgressCallback(ProgressCallback callback, void* userData) override;
    void ReleaseReferences() override;
    // A copy for a worker thread: same parameters, shared filters, job,
    // kernel and listener; its own reset tracing context, no pixel sampler
    // (its initialisation makes one) and own copies of every array.
    void Clone(ObjectRef& out) const override;

    // Commands and parameters (UnbiasedEngineMR1Parameters.cpp).
    StringArray GetMessageNames(ObjectStack* stack) override;
    bool Message(const String& text, ObjectStack* stack) override;
    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    StringArray GetParameterOptions(const String& name, ObjectStack* stack) override;

    bool InitializeWorkers(const ObjectRefArray& workers, uint32_t seedBase) override;
    bool InitializeWorker(const Ref<EngineThreadState>& masterState, uint32_t index, uint32_t seedBase) override;
    bool Initialize(uint32_t index, uint32_t seedBase) override;
    Ref<EngineThreadState>& CreateThreadState(Ref<EngineThreadState>& out) override;
    bool IsInitialized() const override { return initialized != 0; }
    bool SetControl(const Ref<PlainRefCounted>& job) override;
    bool SetRefreshListener(const Ref<RefreshListener>& listener) override;
    uint32_t GetThreadingMode() override { return 2; }
    uint32_t GetSuperSampling(uint32_t& x, uint32_t& y) override;
    void AddSplatToChannel(float x, float y, int32_t row, int32_t column, const Spectrum& radiance,
                           uint32_t channelCode) override;
    void AddSplat(float x, float y, int32_t row, int32_t column, const Spectrum& radiance) override
    {
        AddSplatToChannel(x, y, row, column, radiance, currentChannel);
    }
    uint32_t GetLightCount() override;
    String GetLightName(uint32_t index) override;
    ChannelEntryArray& GetOutputChannels(ChannelEntryArray& out) override;
    void WriteStatusLine(Film& film) override;
    // One pass over the image in batches of 32 paths, into a private film
    // (no lock) or a film shared with other workers; ends at the pass limit,
    // at the limits and on a stop. False when a batch threw.
    bool RenderPass(Film& film, Mutex* filmLock) override;
    // A whole render of this engine alone into the film.
    bool Render(Film& film) override;

    // Traces count paths (eye and light subpath each), evaluates them and
    // writes radiance and auxiliary channels into the film.
    void TracePathBatch(Film& film, uint32_t count);
    // The auxiliary values of a path from its eye hits and segments.
    void GatherChannelValues(ChannelValues& out, float x, float y, const PathSegmentArray& segments,
                             const IntersectionArray& hits);
    // Writes the switched-on auxiliary channels of a path.
    void AddChannelSamples(Film& film, const ChannelValues& values);
    void AddChannelSamplesShared(Film& film, const ChannelValues& values);
    // Row and column of a film position: a position outside the image
    // (or not a number) lands in its last row or column.
    void PixelOf(float x, float y, int32_t& row, int32_t& column) const;
    // A stop byte of this engine alone: a pass without a bound render job
    // ends through it when a limit is reached (the shared default job is
    // never stopped). Cleared at the start of every pass.
    bool StopRequested() const { return localStop != 0; }

    // Writes an XYZ colour into the film channel the code selects (the main
    // channel unless relight or repaint is in use): directly into a private
    // film, through the pending updates into a shared one.
    void AddFilmSample(float x, float y, int32_t row, int32_t column, const float xyz[3], uint32_t channelCode);
    // Applies the pending updates under the film lock, adds the pending
    // samples to the shared total, refreshes when due and stops at the
    // sample limit.
    void FlushFilmUpdates();
    // Makes, installs and seeds the cell-scheduled pixel sampler.
    void CreatePixelSampler();
    // The preparation behind Initialize.
    bool PrepareRender();
    // The light set's build options for this engine (the set is made when
    // missing); asks for the sky table when the sky's status may change.
    void ConfigureLightSet(Scene& scene, const Object& environment, uint32_t& preparationFlags);

    // The bound job's bytes, or the shared default job's.
    RenderJob& Job() const;

    TracingContext context;
    uint32_t depthLimit = 2500;
    uint32_t passLimit = 1000000;
    uint32_t timeLimit = 0;
    uint32_t maxSamples = 0;
    uint32_t superSamplingX = 2;
    uint32_t superSamplingY = 2;
    uint32_t randomSeed = 5489;
    int32_t customSeed = -1;
    uint32_t filterKind = 3;
    float filterLimit = kDefaultFilterLimit;
    uint32_t imageWidth = 1;
    uint32_t imageHeight = 1;
    uint8_t initialized = 0;
    uint8_t lightTracing = 1;
    uint8_t volumetricScattering = 1;
    uint8_t motionBlur = 1;
    uint8_t displacement = 1;
    uint8_t relight = 0;
    uint8_t repaintActive = 0;
    uint8_t joinedEvaluation = 1;
    uint8_t clayMode = 0;
    uint8_t prepared = 0;
    uint8_t repaint = 0;
    uint32_t workerIndex = 0;
    uint32_t seedBase = 0;
    float clayReflectance = 0.5f;
    uint32_t warmUp = 2;
    Ref<RefreshListener> refreshListener;
    EngineContext host;
    String imageFilename{"temp.png"};
    String filmFilename{"temp.img.mireo"};
    Mutex* filmLock = nullptr;
    double* sharedSampleTotal = nullptr;
    double pendingSamples = 0.0;
    Film* film = nullptr;
    Ref<Sampler> pixelSampler;
    IntersectionRecordArrayList hitArray;
    PathSegmentArrayList segmentArray;
    IntersectionRecordArrayList lightHitArray;
    PathSegmentArrayList lightSegmentArray;
    Array<Spectrum> spectrumArray;
    // One radiance per repaint group of the current path.
    Array<Spectrum> repaintSpectra;
    Array<RepaintUV> repaintPoints;
    Array<float> repaintWeights;
    Array<float> pointArray;
    Array<float> weightArray;
    UIntArray indexArray;
    std::unique_ptr<SplatBatch> pendingUpdates;
    uint32_t currentChannel = 0;
    Array<RelightContribution> deferredSplats;
    uint8_t channelsFlag = 0;
    uint8_t normalChannel = 0;
    uint8_t positionChannel = 0;
    uint8_t uvChannel = 0;
    uint8_t depthChannel = 0;
    uint8_t alphaChannel = 0;
    uint8_t objectIdChannel = 0;
    uint8_t materialIdChannel = 0;
    uint8_t maskChannel = 0;
    uint8_t invertMaskChannel = 0;
    uint32_t maskCount = 0;
    UIntArray maskIds;
    uint32_t changeFlags = kAllChanges;
    uint32_t effectiveChangeFlags = kReportedChanges;
    UnbiasedEngineMR1* masterEngine = nullptr;
    uint32_t initWorkerCount = 1;
    MR1ThreadState* masterThreadState = nullptr;
    uint8_t localStop = 0;

private:
    // Writes a spectrum with the channel code when its Y passes the floor.
    void WriteSpectrum(float x, float y, int32_t row, int32_t column, const Spectrum& radiance, uint32_t code);
    // A colour into output channel index with the Gauss filter (dropped
    // outside the film's channels).
    void AddOutputSample(Film& film, uint32_t index, float x, float y, int32_t row, int32_t column,
                         const float xyz[3]);
    // The relight channel code of the light path's emitter (0: main).
    uint32_t LightChannelCode(const IntersectionArray& lightHits, const PathSegmentArray& lightSegments) const;
    // Ends the render: clears the bound job's running byte, or without a
    // job sets the local stop byte.
    void StopRender();
    // Whether the pass must end now; calls the job's progress callback when
    // it is enabled.
    bool PassShouldEnd();
    // Writes the film file named by "Film Filename" under the film lock.
    void SaveFilmFile(Film& film);
    // The member-wise copy of a clone (see Clone).
    UnbiasedEngineMR1(const UnbiasedEngineMR1& source);
    // Whether the element is an MR1 engine (exact class name).
    static UnbiasedEngineMR1* AsEngine(Object* object);
};

}  // namespace mireo
