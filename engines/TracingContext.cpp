#include "engines/TracingContext.h"

#include <new>

#include "core/object/Camera.h"
#include "shading/MersenneSampler.h"

namespace mireo {

namespace {

// Empties an array without giving up its storage.
template <class T>
void Empty(Array<T>& array)
{
    array.SetCount(0);
}

}  // namespace

TracingContext::TracingContext()
{
    Reset();
}

TracingContext::TracingContext(const TracingContext& source) : TracingContext()
{
    CopyFrom(source);
}

TracingContext::~TracingContext()
{
    sampler.Release();
    lightSet.Release();
    globalSettings = nullptr;
    environment = nullptr;
    cameraObject = nullptr;
}

void TracingContext::EnsureSampler()
{
    if (!sampler) {
        sampler.InitNew(new Sampler());
    }
}

void TracingContext::PointQueries()
{
    EnsureSampler();
    pathState.sampler = lightQuery.sampler = lightState.sampler = sampler.Get();
    pathState.wavelengths = lightQuery.bandTable = lightState.wavelengths = &bandTable;
}

void TracingContext::InstallDefaultSampler()
{
    sampler.ResetNew(new (std::nothrow) MersenneSampler(MersenneTwister::kDefaultSeed));
    EnsureSampler();
    pathState.sampler = lightQuery.sampler = lightState.sampler = sampler.Get();
}

void TracingContext::SetSampler(const Ref<Sampler>& given)
{
    sampler = given;
    EnsureSampler();
    pathState.sampler = lightQuery.sampler = lightState.sampler = sampler.Get();
}

void TracingContext::Reset()
{
    globalSettings = nullptr;
    environment = nullptr;
    cameraObject = nullptr;
    camera = &SharedDefaultCamera();
    lightSet.Release();
    sampler.ResetNew(new (std::nothrow) MersenneSampler(MersenneTwister::kDefaultSeed));
    bandTable = SpectralBandTable;
    bandWeight = 1.0f;

    threadSlot = 0;
    workerTag = 0;
    maxDepth = 100;
    maxDiffuseDepth = 0;
    maxGlossyDepth = 2;
    spareDepthLimit = 100;
    transparencyDepth = 25;
    internalReflectionDepth = 25;
    sssDepth = 25;
    sceneMediaFlags = 1;
    mediaEnabled = 1;
    volumetricScattering = 0;
    globalMediumEnabled = 0;
    russianRoulette = 0;
    regularizedWalk = 0;
    regularization = 1;
    lightTracing = 0;
    unidirectionalWeights = 0;
    hasNonSunLights = 0;
    surfaceFlagSource = 1;
    rouletteReference = 0;
    noShadowRays = 0;
    escapedPathsEvaluated = 1;
    backgroundVisible = 0;
    skyLighting = 0;
    skyMapsForRays = 0;
    alwaysTrackRayKind = 0;
    sampleImagePosition = 0;
    perspectiveCamera = 1;
    motionBlur = 0;
    hasSun = 0;
    sunRedistribution = 0;
    sunThroughPortals = 0;
    hitDataEnabled = 1;
    buildLightSet = 1;
    photonTracing = 0;
    sceneTime = shutterInterval = rayTime = 0.0f;
    imageWidth = imageHeight = 1;
    regionLeft = regionTop = 0;
    regionRight = regionBottom = 1;
    splatFilm = nullptr;
    splatEngine = nullptr;
    splatScale = 1.0f;
    regionAreaRatio = 1.0f;
    shadingNormalClamp = 100.0f;

    pathState.componentMask = 0xFFFFFFFFu;
    pathState.surfaceFlag = 1;
    pathState.adjoint = 0;
    pathState.wantDensities = unidirectionalWeights == 0 ? 1 : 0;
    pathState.spareBytes[0] = pathState.spareBytes[1] = 0;
    pathState.trackRayKind = 0;
    pathState.sideBit = 1;
    for (uint32_t& counter : pathState.counters) counter = 1;
    pathState.eventProbabilityStart = 1.0f;
    pathState.componentWeight = 1.0f;
    EnsureSampler();
    pathState.sampler = sampler.Get();
    pathState.wavelengths = &bandTable;
    pathState.wavelength = -1.0f;
    pathState.bandIndex = -1;
    pathState.time = 0.0f;
    pathState.hitRecord = nullptr;
    pathState.scratch.Destroy();

    lightQuery.sampler = sampler.Get();
    lightQuery.bandTable = &bandTable;
    lightQuery.wavelength = -1.0f;
    lightQuery.band = -1;

    lightState = pathState;
    lightState.surfaceFlag = 0;
    lightState.sampledComponent = kPassThrough;
    lightState.time = 0.0f;

    directLightingMask = kDefaultDirectLightingMask;
    Empty(mediumStack);
    Empty(spareStack);
    Empty(connectionPaths);
    Empty(connectionWeights);
    Empty(joinSegmentPairs);
    Empty(joinWeights);
    Empty(joinedHits);
    Empty(joinedSegments);
    auxCount = 0;
    auxValue = 0.0f;
    brightness = 1.0f;
    Empty(redistributionHits);
    Empty(redistributionSegments);
    redistributionList.SetCount(0);
    for (SampleQueue& queue : replayQueues) {
        queue.Clear();
        queue.SetGrowth(1);
    }
}

void TracingContext::CopyFrom(const TracingContext& source)
{
    if (this == &source) {
        return;
    }
    const Ref<Sampler> own = sampler;

    globalSettings = source.globalSettings;
    environment = source.environment;
    cameraObject = source.cameraObject;
    camera = source.camera;
    lightSet = source.lightSet;

    pathState = source.pathState;
    lightQuery = source.lightQuery;
    lightState = source.lightState;

    if (mediumStack.Capacity() < source.mediumStack.Count()) {
        mediumStack.Reserve(source.mediumStack.Count());
    }
    mediumStack.SetCount(0);
    mediumStack.growth = source.mediumStack.growth;
    for (const MediumEntry& entry : source.mediumStack) {
        mediumStack.Push(entry.appearance, entry.owner);
    }
    hitDataUsed = source.hitDataUsed;
    hitData = source.hitData;

    directLightingMask = source.directLightingMask;
    splatEngine = source.splatEngine;
    splatFilm = source.splatFilm;
    splatScale = source.splatScale;
    regionAreaRatio = source.regionAreaRatio;
    shadingNormalClamp = source.shadingNormalClamp;
    sceneTime = source.sceneTime;
    shutterInterval = source.shutterInterval;
    rayTime = source.rayTime;
    imageWidth = source.imageWidth;
    imageHeight = source.imageHeight;
    regionLeft = source.regionLeft;
    regionTop = source.regionTop;
    regionRight = source.regionRight;
    regionBottom = source.regionBottom;
    threadSlot = source.threadSlot;
    workerTag = source.workerTag;
    maxDepth = source.maxDepth;
    maxDiffuseDepth = source.maxDiffuseDepth;
    maxGlossyDepth = source.maxGlossyDepth;
    spareDepthLimit = source.spareDepthLimit;
    transparencyDepth = source.transparencyDepth;
    internalReflectionDepth = source.internalReflectionDepth;
    sssDepth = source.sssDepth;
    sceneMediaFlags = source.sceneMediaFlags;
    mediaEnabled = source.mediaEnabled;
    volumetricScattering = source.volumetricScattering;
    globalMediumEnabled = source.globalMediumEnabled;
    russianRoulette = source.russianRoulette;
    regularizedWalk = source.regularizedWalk;
    regularization = source.regularization;
    lightTracing = source.lightTracing;
    unidirectionalWeights = source.unidirectionalWeights;
    hasNonSunLights = source.hasNonSunLights;
    surfaceFlagSource = source.surfaceFlagSource;
    rouletteReference = source.rouletteReference;
    noShadowRays = source.noShadowRays;
    escapedPathsEvaluated = source.escapedPathsEvaluated;
    backgroundVisible = source.backgroundVisible;
    skyLighting = source.skyLighting;
    skyMapsForRays = source.skyMapsForRays;
    alwaysTrackRayKind = source.alwaysTrackRayKind;
    sampleImagePosition = source.sampleImagePosition;
    perspectiveCamera = source.perspectiveCamera;
    motionBlur = source.motionBlur;
    hasSun = source.hasSun;
    sunRedistribution = source.sunRedistribution;
    sunThroughPortals = source.sunThroughPortals;
    hitDataEnabled = source.hitDataEnabled;
    buildLightSet = source.buildLightSet;
    photonTracing = source.photonTracing;
    bandWeight = source.bandWeight;
    bandTable = source.bandTable;

    connectionPaths = source.connectionPaths;
    connectionWeights = source.connectionWeights;
    joinStatus = source.joinStatus;
    joinSegmentPairs = source.joinSegmentPairs;
    joinSegments = source.joinSegments;
    joinContributions = source.joinContributions;
    joinWeights = source.joinWeights;
    joinedHits = source.joinedHits;
    joinedSegments = source.joinedSegments;
    shadowHits = source.shadowHits;
    auxCount = source.auxCount;
    auxValue = source.auxValue;
    brightness = source.brightness;
    redistributionHits = source.redistributionHits;
    redistributionSegments = source.redistributionSegments;
    for (int i = 0; i < 3; ++i) {
        replayQueues[i] = source.replayQueues[i];
    }
    // Held-back entries point at the source's band table: never copied.
    redistributionList.SetCount(0);

    // The copy never shares the source's sampler.
    sampler = own;
    PointQueries();
    // Per-hit data pointers of the source would point into its pool.
    pathState.hitRecord = nullptr;
    lightState.hitRecord = nullptr;
}

int32_t TracingContext::Release()
{
    globalSettings = nullptr;
    environment = nullptr;
    cameraObject = nullptr;
    camera = &SharedDefaultCamera();
    lightSet.Release();
    return 1;
}

}  // namespace mireo
