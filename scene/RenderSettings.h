#pragma once
// The render settings of a scene (kind 30, "Render Settings"): every choice
// a user makes for a render, as plain members with their defaults. The
// kernel copies them into the engines' and estimators' own parameters
// before a render; nothing reads this object while a render runs.
// The members are inline so that the kernel layer can make and copy
// instances; the name-based parameters live in RenderSettings.cpp.

#include <cstdint>

#include "core/foundation/String.h"
#include "core/runtime/KernelSettings.h"
#include "core/object/Object.h"
#include "core/object/RgbColor.h"

namespace mireo {

// Duration text of "Time Limit": "45s", "1m 30s", "1h", "1d 0h 1m 0s".
String FormatTimeLimit(uint32_t seconds);
// Seconds of a duration text; a text without unit letters counts minutes.
uint32_t ParseTimeLimit(const String& text);

// Engine-core index of "Engine Core" and "./Interactive/Engine Core".
enum EngineCore : int32_t {
    EngineCoreAdaptiveBsd,
    EngineCoreUnbiasedMr1,
    EngineCoreUnbiasedMr2,
    EngineCoreUnbiasedBpt,
    EngineCoreProgressiveAo,
    EngineCoreProgressiveMc,
    EngineCoreAdaptiveAmc,
    EngineCoreCorvexAo,
    EngineCoreCorvexMc,
    EngineCoreCount,
};

// The output-channel switches, stored as one block in this order.
enum RenderChannel : uint32_t {
    ChannelColor,
    ChannelNormal,
    ChannelPosition,
    ChannelUv,
    ChannelDepth,
    ChannelAlpha,
    ChannelObjectId,
    ChannelMaterialId,
    ChannelShadow,
    ChannelMask,
    ChannelRawDiffuseColor,
    ChannelRawDiffuseLighting,
    ChannelRawDiffuseGi,
    ChannelSelfIllumination,
    ChannelDirect,
    ChannelAo,
    ChannelGi,
    ChannelSss,
    ChannelReflection,
    ChannelRefraction,
    ChannelTransparent,
    ChannelIrradiance,
    ChannelSeparatePassesPerLight,
    ChannelInvertMaskChannel,
    RenderChannelCount,
};

class RenderSettings : public Object {
public:
    // The interactive core is "Corvex (AO)" when a Corvex driver slot is
    // ready at construction, else "Adaptive (AMC)".
    RenderSettings()
    {
        const EngineDriverStatus& drivers = GetEngineDriverStatus();
        interactiveEngineCore =
            drivers.zivoStatus == 0 || drivers.cpuStatus == 0 ? EngineCoreCorvexAo : EngineCoreAdaptiveAmc;
        channels[ChannelColor] = 1;
    }
    // Every member, the label included.
    RenderSettings(const RenderSettings& source) = default;
    RenderSettings& operator=(const RenderSettings& source) = default;

    ObjectKind GetKind() const override { return KindRenderSettings; }
    String GetClassName() const override { return String("Render Settings"); }

    // Parameters by name, with the names of earlier versions and the text
    // forms of engines, durations, fractions and sizes.
    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;

    // Copies the label and every setting (the count word stays) and raises
    // this object's change stamp by one, also when source is this object.
    void Assign(const RenderSettings& source)
    {
        *this = source;
        RaiseRevision();
    }

    // True when one of the switches "./Channels/Normal" through
    // "./Channels/Irradiance" is on; the colour channel, the separate
    // passes per light and the mask inversion do not count.
    bool HasExtraChannels() const
    {
        for (uint32_t i = ChannelNormal; i <= ChannelIrradiance; ++i) {
            if (channels[i] != 0) {
                return true;
            }
        }
        return false;
    }
    // Copies the channel switches, "./Channels/Color" included; nothing else.
    void CopyChannelsFrom(const RenderSettings& source)
    {
        for (uint32_t i = 0; i < RenderChannelCount; ++i) {
            channels[i] = source.channels[i];
        }
    }

    // Engine and limits.
    int32_t engineCore = EngineCoreUnbiasedMr1;
    int32_t interactiveEngineCore = EngineCoreAdaptiveAmc;
    int32_t supersampling = 0;
    int32_t timeLimit = 0;
    int32_t sampleLimit = 512;
    int32_t warmUp = 2;

    // Feature switches.
    uint8_t biasedSupersampling = 0;
    uint8_t motionBlur = 1;
    uint8_t displacement = 1;
    uint8_t volumetricScattering = 1;
    uint8_t relight = 0;
    uint8_t repaint = 0;
    uint8_t imageSaving = 1;
    uint8_t filmSaving = 1;

    // Execution and network: "Priority" 0 "Lower", 1 "Low", 2 "Normal";
    // "Network" 0 none, 1 "Client", 2 "Server", 3 "Pure Server".
    int32_t threads = 0;
    int32_t deviceMask = 3;
    int32_t seed = -1;
    int32_t priority = 1;
    int32_t network = 0;
    int32_t serverPort = 6200;
    int32_t uploadPeriod = 1;
    String serverAddress = "127.0.0.1";

    uint8_t channels[RenderChannelCount] = {};

    // Tracing depths.
    int32_t progressiveTracingDepth = 5;
    int32_t progressiveDiffuseDepth = 0;
    int32_t progressiveGlossyDepth = 2;
    int32_t progressiveTransparencyDepth = 15;
    int32_t progressiveInternalReflectionDepth = 15;
    int32_t progressiveSssDepth = 15;
    int32_t biasedTracingDepth = 5;
    int32_t biasedGlossyDepth = 2;

    // Tracing switches and path termination.
    uint8_t extendedTracing = 0;
    uint8_t traceReflections = 1;
    uint8_t traceRefractions = 1;
    uint8_t traceTransparencies = 1;
    uint8_t traceDispersion = 0;
    uint8_t russianRoulette = 1;
    uint8_t brightnessTermination = 1;
    int32_t russianRouletteDepth = 4;
    float brightnessThreshold = 0.001f;

    // Ambient occlusion and the progressive ambient light.
    uint8_t ambientOcclusion = 0;
    uint8_t ambientOcclusionAffectGi = 0;
    uint8_t ambientOcclusionMultiply = 0;
    uint8_t ambientOcclusionClamp = 0;
    uint8_t progressiveAmbientOcclusion = 1;
    int32_t ambientOcclusionSamples = 100;
    float ambientOcclusionDistance = 10.0f;
    float progressiveAmbientDistance = 10.0f;
    float progressiveAmbientIntensity = 10.0f;
    RgbColor ambientOcclusionLowColor = {0.0f, 0.0f, 0.0f};
    RgbColor ambientOcclusionHighColor = {1.0f, 1.0f, 1.0f};
    RgbColor progressiveAmbientColor = {1.0f, 1.0f, 1.0f};

    // Antialiasing, clay render and direct lighting.
    float maxContrast = 0.02f;
    int32_t minAaSubdivs = 0;
    int32_t maxAaSubdivs = 4;
    uint8_t clayRender = 0;
    float clayReflectance = 0.5f;
    uint8_t directLighting = 1;
    uint8_t directAdaptiveSampling = 1;
    float directMaxError = 0.02f;

    // Photon mapping, field mapping and caustics. The cache level is -1 for
    // none, 0 for 1/1 and n for 1/(2n).
    uint8_t photonMapping = 1;
    uint8_t fieldMapping = 1;
    uint8_t caustics = 0;
    uint8_t photonCheckVisibility = 1;
    uint8_t leakCompensation = 0;
    uint8_t indirectPhotonsOnly = 0;
    uint8_t causticSharpening = 0;
    uint8_t forceNearestCell = 1;
    float fieldMaxError = 0.02f;
    int32_t fieldMapDensity = 100000;
    int32_t fieldDensity = 100000;
    int32_t causticCapturedPhotons = 10000;
    int32_t fieldCellSize = 1000;
    int32_t causticEstimationPhotons = 100;
    float globalRadius = 0.0f;
    float causticRadius = 0.0f;
    int32_t photonCacheLevel = 0;

    // Final gathering.
    uint8_t gathering = 1;
    uint8_t secondaryGather = 0;
    float gatherDistanceThreshold = 0.1f;
    int32_t gatherSamples = 100;
    int32_t gatherAdaptiveSteps = 0;
    int32_t gatherDiffuseDepth = 3;
    int32_t gatherTracingDepth = 0;
    int32_t gatherGlossyDepth = 0;
    float gatherMaxError = 0.04f;
    uint8_t gatherTraceReflections = 0;
    uint8_t gatherTraceRefractions = 1;
    uint8_t gatherTraceGlossyReflections = 0;
    uint8_t gatherTraceGlossyRefractions = 1;
    uint8_t gatherTraceTransparencies = 1;
    uint8_t gatherGlossyEvaluation = 0;
    uint8_t gatherCausticEvaluation = 0;

    // Irradiance cache. The prepass level packs a fraction: numerator in the
    // high 16 bits, denominator in the low 16; 0 means no prepass.
    uint8_t irradianceCache = 1;
    uint8_t irradianceVisualize = 0;
    uint8_t irradianceForceInterpolation = 1;
    uint8_t irradiancePrepassOnly = 0;
    uint8_t irradianceAdaptiveDensity = 1;
    uint32_t irradiancePrepassLevel = 0x00010001u;
    float irradianceMaxContrast = 0.02f;
    float irradianceSampleDensity = 0.7f;
    float irradianceDensityBoost = 1.0f;
    float irradianceMinDistance = 4.0f;
    float irradianceMaxDistance = 40.0f;

    // Subsurface scattering, blurred reflections, bias and clamping.
    uint8_t subsurfaceScattering = 0;
    int32_t sssMaxSamples = 10000;
    uint8_t blurredReflections = 1;
    uint8_t blurredEvaluateGi = 1;
    int32_t minBlurredSubdivs = 0;
    int32_t maxBlurredSubdivs = 3;
    float adaptiveBias = 0.25f;
    uint8_t progressiveCaustics = 0;
    uint8_t biasedClampRadiance = 1;
    uint8_t clampRadiance = 1;
    float biasedClampLevel = 1.0f;
    float clampLevel = 1.0f;

    // Rendering by parts (no parameter names) and by buckets.
    uint8_t renderByParts = 0;
    int32_t partsAcross = 8;
    int32_t partsDown = 8;
    uint8_t bucketRendering = 0;
    int32_t bucketWidth = 64;
    int32_t bucketHeight = 64;
};

}  // namespace mireo
