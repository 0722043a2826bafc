// Turning a scene's render settings into the parameters of the kernel's
// engines, environment and estimators.

#include "scene/Environment.h"
#include "core/foundation/Thread.h"
#include "kernel/Kernel.h"
#include "core/runtime/KernelSettings.h"
#include "core/runtime/ModuleRegistry.h"
#include "kernel/SlotInitializers.h"
#include "core/object/RayTracer.h"
#include "core/object/Variant.h"
#include "engines/CorvexDeviceCounts.h"
#include "scene/RenderSettings.h"

namespace mireo {

namespace {

constexpr const char kAdaptiveEngine[] = "Adaptive Engine (BSD)";
constexpr const char kProgressiveEngine[] = "Progressive Engine (PPT)";
constexpr const char kPerceptualDirect[] = "Perceptual Direct Estimator";
constexpr const char kAdaptiveDirect[] = "Adaptive Direct Estimator";
constexpr const char kDiffuseInterreflection[] = "Diffuse Interreflection";
constexpr const char kPhotonMapping[] = "Photon Mapping";

// The engine class of each "Engine Core".
constexpr const char* kEngineCoreName[EngineCoreCount] = {
    kAdaptiveEngine,         "Unbiased Engine (MR1)",  "Unbiased Engine (MR2)",
    "Unbiased Engine (BPT)", kProgressiveEngine,       kProgressiveEngine,
    "Unbiased Engine (MR2)", "Corvex Engine",          "Corvex Engine",
};

// The engine parameter of each output channel after "./Channels/Color".
constexpr const char* kChannelParameter[RenderChannelCount] = {
    nullptr,
    "Normal Channel",
    "Position Channel",
    "UV Channel",
    "Depth Channel",
    "Alpha Channel",
    "Object Id Channel",
    "Material Id Channel",
    "Shadow Channel",
    "Mask Channel",
    "Raw Diffuse Color Pass",
    "Raw Diffuse Lighting Pass",
    "Raw Diffuse GI Pass",
    "Self Illumination Pass",
    "Direct Pass",
    "AO Pass",
    "GI Pass",
    "SSS Pass",
    "Reflection Pass",
    "Refraction Pass",
    "Transparent Pass",
    "Irradiance Pass",
    "Separate Passes Per Light",
    "Invert Mask Channel",
};

// The process-wide class of the environment that engines without a
// requirement get.
String& DefaultEnvironmentClass()
{
    static String name;
    return name;
}

// Sets typed values on one module by name; each answers whether the module
// took the value.
class ParameterWriter {
public:
    explicit ParameterWriter(Object& module) : module_(module) {}

    bool Boolean(const char* name, bool value) { return Set(name, Variant::FromBoolean(value)); }
    bool Integer(const char* name, int32_t value) { return Set(name, Variant::FromInteger(value)); }
    bool Real(const char* name, float value) { return Set(name, Variant::FromReal(value)); }
    bool Text(const char* name, const String& value) { return Set(name, Variant::FromString(value)); }
    bool Rgb(const char* name, const RgbColor& value)
    {
        return Set(name, Variant::FromRgb(value.red, value.green, value.blue));
    }

private:
    bool Set(const char* name, const Variant& value) { return module_.SetParameter(String(name), value, nullptr); }

    Object& module_;
};

bool ClassIs(const Object& module, const char* name)
{
    return module.GetClassName() == name;
}

// The module of a list element; an empty element first gets an inert
// module of the list's base class.
Object& ModuleAt(ObjectRef& slot, KernelModuleList list)
{
    if (!slot) {
        switch (list) {
        case ListRayTracers: EnsureNullRayTracer(slot); break;
        case ListEnvironments: EnsureEnvironment(slot); break;
        case ListDirectLightEstimators: EnsureObjectA(slot); break;
        default: EnsureObjectB(slot); break;
        }
    }
    return *slot;
}

bool ListHasClass(ObjectRefArray& entries, KernelModuleList list, const char* name)
{
    for (ObjectRef& slot : entries) {
        if (ClassIs(ModuleAt(slot, list), name)) {
            return true;
        }
    }
    return false;
}

// Render devices of the Corvex cores: the devices of the driver slots that
// the mask selects, at least 1.
int32_t DeviceCount(const RenderSettings& settings)
{
    const int32_t core = settings.engineCore;
    if (core != EngineCoreCorvexAo && core != EngineCoreCorvexMc) {
        return 1;
    }
    const uint32_t mask = uint32_t(settings.deviceMask);
    uint32_t devices = 0;
    if (mask <= 7) {
        const CorvexDeviceCounts& counts = GetCorvexDeviceCounts();
        for (uint32_t slot = 0; slot < CorvexDeviceCounts::kSlotCount; ++slot) {
            if ((mask & (1u << slot)) != 0) {
                devices += counts.slots[slot];
            }
        }
    }
    return devices != 0 ? int32_t(devices) : 1;
}

// The values every engine gets first.
void SetCommonValues(ParameterWriter& engine, bool adaptiveEngine, const RenderSettings& settings)
{
    const bool limited = settings.engineCore != EngineCoreAdaptiveBsd;
    engine.Integer("Supersampling",
                   adaptiveEngine && settings.biasedSupersampling == 0 ? 0 : settings.supersampling);
    engine.Boolean("Motion Blur", settings.motionBlur != 0);
    engine.Boolean("Displacement", settings.displacement != 0);
    engine.Boolean("Volumetric Scattering", settings.volumetricScattering != 0);
    engine.Boolean("Subsurface Scattering", settings.subsurfaceScattering != 0);
    engine.Integer("SSS Max Samples", settings.sssMaxSamples);
    engine.Integer("Time Limit (sec)", limited ? settings.timeLimit : 0);
    engine.Real("Max Samples", limited ? float(settings.sampleLimit) : 0.0f);
    engine.Integer("Warm Up", settings.warmUp);
    engine.Text("Image Filename", settings.imageSaving != 0 ? GetSessionFolder() + "/temp.png" : String());
    engine.Text("Film Filename", settings.filmSaving != 0 ? GetSessionFolder() + "/temp.img.mireo" : String());
    engine.Boolean("Clay Mode", settings.clayRender != 0);
    engine.Real("Clay Reflectance", settings.clayReflectance);
    engine.Boolean("Bucket Rendering", settings.bucketRendering != 0);
    engine.Integer("Bucket Width", settings.bucketWidth);
    engine.Integer("Bucket Height", settings.bucketHeight);
}

// The adaptive and progressive engines' values; answers whether the engine
// took "Final Gathering".
bool SetBiasedValues(ParameterWriter& engine, bool adaptiveEngine, const RenderSettings& settings)
{
    const RenderSettings& s = settings;
    if (!adaptiveEngine) {
        engine.Boolean("Biased Tracing", s.engineCore == EngineCoreProgressiveAo);
        engine.Boolean("Bidirectional", s.engineCore == EngineCoreProgressiveMc && s.progressiveCaustics == 1);
        engine.Integer("Max Tracing Depth", s.progressiveTracingDepth);
        engine.Integer("Max Diffuse Depth", s.progressiveDiffuseDepth);
        engine.Integer("Max Glossy Depth", s.progressiveGlossyDepth);
    } else {
        engine.Integer("Max Tracing Depth", s.biasedTracingDepth);
        engine.Integer("Max Glossy Depth", s.biasedGlossyDepth);
        engine.Boolean("./Sampling Criteria/Trace Reflections", s.traceReflections != 0);
        engine.Boolean("./Sampling Criteria/Trace Refractions", s.traceRefractions != 0);
        engine.Boolean("./Sampling Criteria/Trace Transparencies", s.traceTransparencies != 0);
        engine.Boolean("./Sampling Criteria/Trace Dispersion", s.traceDispersion != 0);
    }
    const bool gathering = s.gathering != 0;
    const float gatherError = s.gatherMaxError > 0.000001f ? s.gatherMaxError : 0.000001f;
    engine.Integer("Russian Roulette Depth", s.russianRoulette != 0 ? s.russianRouletteDepth : -1);
    engine.Real("Brightness Threshold", s.brightnessTermination != 0 ? s.brightnessThreshold : 0.0f);
    engine.Real("Antialiasing Threshold", s.maxContrast);
    engine.Integer("Min AA Subdivs", s.minAaSubdivs);
    engine.Integer("Max AA Subdivs", s.maxAaSubdivs);
    engine.Boolean("Blurred Reflections", s.blurredReflections != 0);
    engine.Boolean("Blurred Evaluate GI", s.blurredEvaluateGi != 0);
    engine.Integer("Min Blurred Subdivs", s.minBlurredSubdivs);
    engine.Integer("Max Blurred Subdivs", s.maxBlurredSubdivs);
    engine.Integer("Irradiance Prepass", gathering ? int32_t(s.irradiancePrepassLevel) : -1);
    const bool tookGathering = engine.Boolean("Final Gathering", gathering);
    engine.Boolean("Ray Tracing Pass", s.irradiancePrepassOnly == 0);
    engine.Boolean("Secondary Gathering", s.secondaryGather != 0);
    engine.Real("Secondary Gathering Threshold", s.gatherDistanceThreshold);
    engine.Integer("Final Gathering Samples", s.gatherSamples);
    engine.Integer("Final Gathering Epochs", s.gatherAdaptiveSteps + 1);
    engine.Integer("Final Gathering Diffuse Depth", s.gatherDiffuseDepth);
    engine.Integer("Final Gathering Tracing Depth", s.gatherTracingDepth);
    engine.Integer("Final Gathering Glossy Depth", s.gatherGlossyDepth);
    engine.Boolean("Final Gathering Glossy Evaluation", s.gatherGlossyEvaluation != 0);
    engine.Boolean("Final Gathering Caustic Evaluation", s.gatherCausticEvaluation != 0);
    engine.Real("Final Gathering Direct Error Scale", s.directMaxError / gatherError);
    engine.Integer("Final Gathering Trace Reflections", s.gatherTraceReflections != 0 ? 1 : 0);
    engine.Integer("Final Gathering Trace Refractions", s.gatherTraceRefractions != 0 ? 1 : 0);
    engine.Integer("Final Gathering Trace Glossy Reflections", s.gatherTraceGlossyReflections != 0 ? 1 : 0);
    engine.Integer("Final Gathering Trace Glossy Refractions", s.gatherTraceGlossyRefractions != 0 ? 1 : 0);
    engine.Boolean("Final Gathering Force Nearest Neighbour", s.forceNearestCell != 0);
    engine.Boolean("Irradiance Adaptive Density", s.irradianceAdaptiveDensity != 0);
    engine.Real("Irradiance Adaptive Error", s.irradianceMaxContrast);
    engine.Real("Irradiance Error", 1.0f - s.irradianceSampleDensity);
    engine.Real("Prepass Error Scale", 1.0f / (s.irradianceDensityBoost + 1.0f));
    engine.Real("Irradiance Min Distance", s.irradianceMinDistance);
    engine.Real("Irradiance Max Distance", s.irradianceMaxDistance);
    engine.Real("Irradiance Caching", s.irradianceCache != 0 ? 1.0f : 0.0f);
    engine.Real("Irradiance Force Interpolation", s.irradianceForceInterpolation != 0 ? 1.0f : 0.0f);
    engine.Real("Irradiance Visualize", s.irradianceVisualize != 0 ? 1.0f : 0.0f);
    engine.Boolean("Ambient Occlusion", s.ambientOcclusion != 0);
    engine.Boolean("Ambient Occlusion Affect GI", s.ambientOcclusionAffectGi != 0);
    engine.Boolean("Ambient Occlusion Dirt", s.ambientOcclusionMultiply != 0);
    engine.Boolean("Ambient Occlusion Min Formula", s.ambientOcclusionClamp != 0);
    engine.Real("Ambient Occlusion Samples", float(s.ambientOcclusionSamples));
    engine.Real("Ambient Occlusion Distance", s.ambientOcclusionDistance);
    engine.Rgb("Ambient Occlusion Low Color", s.ambientOcclusionLowColor);
    engine.Rgb("Ambient Occlusion High Color", s.ambientOcclusionHighColor);
    engine.Boolean("Ambient Lighting", s.progressiveAmbientOcclusion != 0);
    engine.Real("Ambient Distance", s.progressiveAmbientDistance);
    engine.Real("Ambient Intensity", s.progressiveAmbientIntensity);
    engine.Rgb("Ambient Color", s.progressiveAmbientColor);
    if (adaptiveEngine) {
        engine.Boolean("Clamp Radiance", s.biasedClampRadiance != 0);
        engine.Real("Clamp Level", s.biasedClampLevel);
        engine.Integer("Render Parts X", s.renderByParts != 0 ? s.partsAcross : 1);
        engine.Integer("Render Parts Y", s.renderByParts != 0 ? s.partsDown : 1);
    }
    return tookGathering;
}

// The values of the other engines, by engine core.
void SetCoreValues(ParameterWriter& engine, const RenderSettings& s, int32_t devices)
{
    switch (s.engineCore) {
    case EngineCoreUnbiasedMr2: engine.Boolean("Adaptive", false); break;
    case EngineCoreAdaptiveAmc:
        engine.Boolean("Adaptive", true);
        engine.Real("Adaptive Bias", s.adaptiveBias);
        engine.Boolean("Bidirectional", s.progressiveCaustics == 1);
        engine.Integer("Max Ray Tracing Depth", s.progressiveTracingDepth);
        break;
    case EngineCoreCorvexAo:
    case EngineCoreCorvexMc:
        engine.Boolean("Biased Tracing", s.engineCore == EngineCoreCorvexAo);
        engine.Integer("Max Tracing Depth", s.progressiveTracingDepth);
        engine.Integer("Max Diffuse Depth", s.progressiveDiffuseDepth);
        engine.Integer("Max Glossy Depth", s.progressiveGlossyDepth);
        engine.Boolean("Extended Tracing", s.extendedTracing != 0);
        engine.Integer("Transparency Depth", s.progressiveTransparencyDepth);
        engine.Integer("Internal Reflection Depth", s.progressiveInternalReflectionDepth);
        engine.Integer("SSS Depth", s.progressiveSssDepth);
        engine.Boolean("Clamp Radiance", s.clampRadiance != 0);
        engine.Real("Clamp Level", s.clampLevel);
        engine.Integer("Threads", s.threads != 0 ? s.threads : int32_t(GetProcessorCount()));
        engine.Integer("Devices", devices);
        engine.Integer("Device Mask", s.deviceMask);
        engine.Boolean("Ambient Lighting", s.progressiveAmbientOcclusion != 0);
        engine.Real("Ambient Distance", s.progressiveAmbientDistance);
        engine.Real("Ambient Intensity", s.progressiveAmbientIntensity);
        break;
    default: break;
    }
}

void SetChannelValues(ParameterWriter& engine, const RenderSettings& settings)
{
    for (uint32_t channel = ChannelNormal; channel < RenderChannelCount; ++channel) {
        engine.Boolean(kChannelParameter[channel], settings.channels[channel] != 0);
    }
    engine.Boolean("Relight", settings.relight != 0);
    engine.Boolean("Repaint", settings.repaint != 0);
}

}  // namespace

void EnsureEnvironment(ObjectRef& slot)
{
    if (!slot) {
        slot.InitNew(new Environment());
    }
}

void SetDefaultEnvironmentClass(const String& name)
{
    DefaultEnvironmentClass().Assign(name);
}

const String& GetDefaultEnvironmentClass()
{
    return DefaultEnvironmentClass();
}

bool Kernel::AddModule(KernelModuleList list, int32_t classIndex)
{
    ObjectRef module;
    module.InitNew(GetModuleRegistry().CreateObject(classIndex));
    if (!module) {
        return false;
    }
    ObjectRefArray& entries = GetModuleList(list);
    if (!entries.Append(module, 1)) {
        return false;
    }
    ObjectRef& active = GetActiveModule(list);
    if (!active) {
        active = entries[0];
    }
    return true;
}

bool Kernel::AddRayTracer(int32_t classIndex)
{
    return AddModule(ListRayTracers, classIndex);
}

bool Kernel::AddEnvironment(int32_t classIndex)
{
    return AddModule(ListEnvironments, classIndex);
}

bool Kernel::AddDirectLightEstimator(int32_t classIndex)
{
    return AddModule(ListDirectLightEstimators, classIndex);
}

bool Kernel::AddIrradianceEstimator(int32_t classIndex)
{
    return AddModule(ListIrradianceEstimators, classIndex);
}

void Kernel::ClearEnvironments()
{
    for (uint32_t i = environments.Count(); i-- > 0;) {
        environments[i].Release();
    }
    environments.Destroy();
    activeEnvironment.Release();
}

void Kernel::ApplyRenderSettings(const RenderSettings& settings)
{
    const int32_t core = settings.engineCore;
    const bool knownCore = core >= 0 && core < EngineCoreCount;

    // The engine of the chosen core, created when the kernel has none.
    if (knownCore) {
        const char* engineClass = kEngineCoreName[core];
        bool found = false;
        for (ObjectRef& slot : rayTracers) {
            if (ClassIs(ModuleAt(slot, ListRayTracers), engineClass)) {
                activeRayTracer = slot;
                found = true;
                break;
            }
        }
        if (!found) {
            const int32_t index = GetModuleRegistry().FindClass(String(engineClass), KindRayTracer);
            if (index >= 0 && AddRayTracer(index)) {
                activeRayTracer = rayTracers[rayTracers.Count() - 1];
            }
        }
    }

    // The environment the engine needs, else the default one.
    EnsureNullRayTracer(activeRayTracer);
    String environmentClass;
    if (activeRayTracer->GetKind() == KindRayTracer) {
        environmentClass = static_cast<RayTracer&>(*activeRayTracer).GetRequiredEnvironment();
    }
    if (environmentClass.IsEmpty()) {
        environmentClass = GetDefaultEnvironmentClass();
    }
    if (!environmentClass.IsEmpty()) {
        EnsureEnvironment(activeEnvironment);
        if (!(activeEnvironment->GetClassName() == environmentClass)) {
            const int32_t index = GetModuleRegistry().FindClass(environmentClass, KindEnvironment);
            if (index >= 0) {
                ClearEnvironments();
                AddEnvironment(index);
            }
        }
    }
    EnsureEnvironment(activeEnvironment);
    if (activeEnvironment->GetKind() == KindEnvironment) {
        static_cast<Environment&>(*activeEnvironment).ClearStamp();
    }

    // Every value to every engine.
    const int32_t devices = DeviceCount(settings);
    bool engineTookGathering = false;
    for (ObjectRef& slot : rayTracers) {
        Object& module = ModuleAt(slot, ListRayTracers);
        const bool adaptiveEngine = ClassIs(module, kAdaptiveEngine);
        ParameterWriter engine(module);
        SetCommonValues(engine, adaptiveEngine, settings);
        if (adaptiveEngine || ClassIs(module, kProgressiveEngine)) {
            engineTookGathering |= SetBiasedValues(engine, adaptiveEngine, settings);
        } else {
            SetCoreValues(engine, settings, devices);
        }
        SetChannelValues(engine, settings);
    }

    // Direct lighting: at most one estimator ends enabled and active.
    const bool directOn = settings.directLighting != 0;
    const bool adaptiveSampling = settings.directAdaptiveSampling != 0;
    const char* wantedDirect = adaptiveSampling ? kPerceptualDirect : kAdaptiveDirect;
    if (!ListHasClass(directLightEstimators, ListDirectLightEstimators, wantedDirect)) {
        const int32_t index = GetModuleRegistry().FindClass(String(wantedDirect), KindDirectLightEstimator);
        if (index >= 0) {
            AddDirectLightEstimator(index);
        }
    }
    bool perceptual = directOn && adaptiveSampling;
    bool classic = directOn && !adaptiveSampling;
    for (ObjectRef& slot : directLightEstimators) {
        Object& module = ModuleAt(slot, ListDirectLightEstimators);
        const bool enabled =
            ClassIs(module, kPerceptualDirect) ? perceptual : ClassIs(module, kAdaptiveDirect) && classic;
        ParameterWriter estimator(module);
        estimator.Boolean("Enabled", enabled);
        estimator.Real("Perceptual Threshold", settings.directMaxError);
        estimator.Integer("Max Blurred Subdivs", settings.maxBlurredSubdivs);
        if (enabled) {
            activeDirectLightEstimator = slot;
            perceptual = false;
            classic = false;
        }
    }

    // Irradiance: final gathering through the estimator only when no engine
    // gathers itself.
    const bool gather = settings.gathering != 0 && !engineTookGathering;
    for (const char* name : {kDiffuseInterreflection, kPhotonMapping}) {
        if (!ListHasClass(irradianceEstimators, ListIrradianceEstimators, name)) {
            const int32_t index = GetModuleRegistry().FindClass(String(name), KindIrradianceEstimator);
            if (index >= 0) {
                AddIrradianceEstimator(index);
            }
        }
    }
    const RenderSettings& s = settings;
    for (ObjectRef& slot : irradianceEstimators) {
        Object& module = ModuleAt(slot, ListIrradianceEstimators);
        ParameterWriter estimator(module);
        if (ClassIs(module, kDiffuseInterreflection)) {
            estimator.Boolean("Enabled", s.gathering != 0);
            estimator.Integer("Final Gathering Rays", s.gatherSamples);
            estimator.Real("Accuracy", 1.0f - s.irradianceSampleDensity);
            estimator.Integer("Max Recursion Depth", s.gatherDiffuseDepth);
            estimator.Integer("Max Ray Tracing Depth", s.gatherTracingDepth);
            estimator.Boolean("Secondary Final Gathering", s.secondaryGather != 0);
            estimator.Real("Secondary Final Gathering Threshold", s.gatherDistanceThreshold);
            estimator.Boolean("./Tracing Criteria/Trace Reflections", s.gatherTraceReflections != 0);
            estimator.Boolean("./Tracing Criteria/Trace Specular", s.gatherTraceReflections != 0);
            estimator.Boolean("./Tracing Criteria/Trace Refractions", s.gatherTraceRefractions != 0);
            estimator.Boolean("./Tracing Criteria/Trace Transmitted", s.gatherTraceRefractions != 0);
            estimator.Boolean("./Tracing Criteria/Trace Transparencies", s.gatherTraceTransparencies != 0);
            estimator.Text("Secondary Estimator", s.photonMapping != 0 ? String(kPhotonMapping) : String());
            if (gather) {
                activeIrradianceEstimator = slot;
            }
        } else if (ClassIs(module, kPhotonMapping)) {
            estimator.Boolean("Enabled", (s.fieldMapping != 0 && s.gathering != 0) || s.caustics != 0);
            estimator.Boolean("Globals", s.gathering != 0 && s.fieldMapping != 0);
            estimator.Boolean("Far Field", s.fieldMapping != 0);
            estimator.Real("Far Field Error", s.fieldMaxError);
            estimator.Boolean("Caustics", s.caustics != 0);
            estimator.Integer("Global Photons", s.fieldMapDensity);
            estimator.Integer("Field Density", s.fieldDensity);
            estimator.Integer("Caustic Photons", s.causticCapturedPhotons);
            estimator.Integer("Global Count", s.fieldCellSize);
            estimator.Integer("Caustic Count", s.causticEstimationPhotons);
            estimator.Real("Global Radius", s.globalRadius);
            estimator.Real("Caustic Radius", s.causticRadius);
            estimator.Boolean("Light Leak Compensation", s.photonCheckVisibility != 0);
            estimator.Boolean("Leak Compensation", s.leakCompensation != 0);
            estimator.Boolean("Indirect Only", s.indirectPhotonsOnly != 0);
            estimator.Boolean("Caustic Sharpening", s.causticSharpening != 0);
            estimator.Integer("Cache Level", s.photonCacheLevel);
            if (!gather) {
                activeIrradianceEstimator = slot;
            }
        }
    }

    // Priority, workers and network role.
    SetRenderThreadSetting(s.priority - 2);
    const bool corvex = core == EngineCoreCorvexAo || core == EngineCoreCorvexMc;
    ConfigureThreads(corvex ? devices : s.threads, s.network != 0, s.network == 3, s.serverPort,
                     s.network == 1 ? s.serverAddress : String(), true);

    // Limits on what is now active, the seed on every engine.
    EnsureNullRayTracer(activeRayTracer);
    ParameterWriter active(*activeRayTracer);
    active.Integer("Time Limit (sec)", core != EngineCoreAdaptiveBsd ? s.timeLimit : 0);
    active.Real("Max Samples", core != EngineCoreAdaptiveBsd ? float(s.sampleLimit) : 0.0f);
    if (s.network != 0) {
        active.Integer("Upload Low", s.uploadPeriod);
        active.Integer("Upload High", s.uploadPeriod);
    }
    for (ObjectRef& slot : rayTracers) {
        ParameterWriter(ModuleAt(slot, ListRayTracers)).Integer("Custom Seed", s.seed);
    }
}

}  // namespace mireo
