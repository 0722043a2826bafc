// Name-based parameters of the render settings: the parameter list, reading
// into Variants with the text forms, and writing with the names of earlier
// versions.

#include "scene/RenderSettings.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <variant>

#include "core/object/Variant.h"

namespace mireo {

namespace {

using RS = RenderSettings;
using Member = std::variant<std::monostate, uint8_t RS::*, int32_t RS::*, float RS::*, RgbColor RS::*,
                            uint32_t RS::*>;

// Parameters whose value crosses as text or needs its own conversion.
enum class Special : uint8_t {
    None,
    EngineCore,
    InteractiveEngineCore,
    Supersampling,
    TimeLimit,
    Threads,
    Seed,
    Priority,
    Network,
    ServerAddress,
    CacheLevel,
    PrepassLevel,
    DeviceMask,
    BucketResolution,
    Channel,
};

struct ParameterEntry {
    const char* name;
    Member member;
    Special special = Special::None;
    // Accepted when written, but the value is dropped.
    bool ignoredOnWrite = false;
    uint32_t channel = 0;
};

constexpr ParameterEntry Text(const char* name, Special special) { return {name, {}, special}; }
constexpr ParameterEntry ChannelSwitch(const char* name, RenderChannel channel)
{
    return {name, {}, Special::Channel, false, channel};
}
template <typename T>
constexpr ParameterEntry Plain(const char* name, T RS::*member)
{
    return {name, Member(member)};
}
template <typename T>
constexpr ParameterEntry Ignored(const char* name, T RS::*member)
{
    return {name, Member(member), Special::None, true};
}

// The parameter list, in the order in which it is walked.
const ParameterEntry kParameters[] = {
    Text("Engine Core", Special::EngineCore),
    Text("./Interactive/Engine Core", Special::InteractiveEngineCore),
    Text("Supersampling", Special::Supersampling),
    Text("Time Limit", Special::TimeLimit),
    Plain("Sample Limit", &RS::sampleLimit),
    Plain("Warm Up", &RS::warmUp),
    Plain("Motion Blur", &RS::motionBlur),
    Plain("Displacement", &RS::displacement),
    Plain("Volumetric Scattering", &RS::volumetricScattering),
    Plain("Relight", &RS::relight),
    Plain("Image Saving", &RS::imageSaving),
    Plain("Film Saving", &RS::filmSaving),
    Text("Threads", Special::Threads),
    Text("Seed", Special::Seed),
    Text("Priority", Special::Priority),
    Text("Network", Special::Network),
    Plain("Server Port", &RS::serverPort),
    Plain("Upload Period", &RS::uploadPeriod),
    Text("Server Address", Special::ServerAddress),
    Plain("./Progressive/Tracing Depth", &RS::progressiveTracingDepth),
    Plain("./Progressive/Diffuse Depth", &RS::progressiveDiffuseDepth),
    Plain("./Progressive/Glossy Depth", &RS::progressiveGlossyDepth),
    Plain("./Progressive/Transparency Depth", &RS::progressiveTransparencyDepth),
    Plain("./Progressive/Internal Reflection Depth", &RS::progressiveInternalReflectionDepth),
    Plain("./Progressive/SSS Depth", &RS::progressiveSssDepth),
    Plain("Extended Tracing", &RS::extendedTracing),
    Plain("Trace Reflections", &RS::traceReflections),
    Plain("Trace Refractions", &RS::traceRefractions),
    Plain("Trace Transparencies", &RS::traceTransparencies),
    Plain("Trace Dispersion", &RS::traceDispersion),
    Plain("Max Contrast", &RS::maxContrast),
    Plain("Min AA Subdivs", &RS::minAaSubdivs),
    Plain("Max AA Subdivs", &RS::maxAaSubdivs),
    Plain("./Clay Render/Enable", &RS::clayRender),
    Plain("./Clay Render/Reflectance", &RS::clayReflectance),
    Plain("./Direct Lighting/Enable", &RS::directLighting),
    Plain("./Direct Lighting/Adaptive Sampling", &RS::directAdaptiveSampling),
    Plain("./Direct Lighting/Max Error", &RS::directMaxError),
    Plain("./Photon Mapping/Enable", &RS::photonMapping),
    Plain("Field Mapping", &RS::fieldMapping),
    Plain("./Caustics/Enable", &RS::caustics),
    Plain("./Photon Mapping/Check Visibility", &RS::photonCheckVisibility),
    Ignored("Leak Compensation", &RS::leakCompensation),
    Plain("./Photon Mapping/Indirect Photons Only", &RS::indirectPhotonsOnly),
    Plain("./Caustics/Sharpening", &RS::causticSharpening),
    Plain("./Field Mapping/Max Error", &RS::fieldMaxError),
    Plain("./Field Mapping/Field Density", &RS::fieldMapDensity),
    Plain("Field Density", &RS::fieldDensity),
    Plain("./Caustics/Captured Photons", &RS::causticCapturedPhotons),
    Plain("./Field Mapping/Cell Size", &RS::fieldCellSize),
    Plain("./Field Mapping/Force Nearest Cell", &RS::forceNearestCell),
    Plain("./Caustics/Estimation Photons", &RS::causticEstimationPhotons),
    Ignored("Global Radius", &RS::globalRadius),
    Ignored("Caustic Radius", &RS::causticRadius),
    Text("./Photon Mapping/Cache Level", Special::CacheLevel),
    Plain("./Gathering/Enable", &RS::gathering),
    Plain("./Gathering/Samples", &RS::gatherSamples),
    Ignored("./Gathering/Adaptive Steps", &RS::gatherAdaptiveSteps),
    Plain("./Gathering/Diffuse Depth", &RS::gatherDiffuseDepth),
    Ignored("./Gathering/Secondary Gather", &RS::secondaryGather),
    Ignored("./Gathering/Distance Threshold (m)", &RS::gatherDistanceThreshold),
    Ignored("./Gathering/Tracing Depth", &RS::gatherTracingDepth),
    Ignored("./Gathering/Glossy Depth", &RS::gatherGlossyDepth),
    Plain("./Gathering/Trace Reflections", &RS::gatherTraceReflections),
    Plain("./Gathering/Trace Refractions", &RS::gatherTraceRefractions),
    Plain("./Gathering/Trace Glossy Reflections", &RS::gatherTraceGlossyReflections),
    Plain("./Gathering/Trace Glossy Refractions", &RS::gatherTraceGlossyRefractions),
    Plain("./Gathering/Trace Transparencies", &RS::gatherTraceTransparencies),
    Ignored("./Gathering/Glossy Evaluation", &RS::gatherGlossyEvaluation),
    Ignored("./Gathering/Caustic Evaluation", &RS::gatherCausticEvaluation),
    Plain("./Gathering/Max Error", &RS::gatherMaxError),
    Plain("./IrrCache/Enable", &RS::irradianceCache),
    Plain("./IrrCache/Visualize", &RS::irradianceVisualize),
    Plain("./IrrCache/Force Interpolation", &RS::irradianceForceInterpolation),
    Text("./IrrCache/Prepass Level", Special::PrepassLevel),
    Plain("./IrrCache/Sample Density", &RS::irradianceSampleDensity),
    Plain("./IrrCache/Density Boost", &RS::irradianceDensityBoost),
    Plain("./IrrCache/Adaptive Density", &RS::irradianceAdaptiveDensity),
    Plain("./IrrCache/Max Contrast", &RS::irradianceMaxContrast),
    Plain("./IrrCache/Prepass Only", &RS::irradiancePrepassOnly),
    Plain("./IrrCache/Min Distance (px)", &RS::irradianceMinDistance),
    Plain("./IrrCache/Max Distance (px)", &RS::irradianceMaxDistance),
    Plain("./Subsurface Scattering/Enable", &RS::subsurfaceScattering),
    Plain("./Subsurface Scattering/Max Samples", &RS::sssMaxSamples),
    Plain("./Blurred Reflections/Enable", &RS::blurredReflections),
    Plain("./Blurred Reflections/Evaluate GI", &RS::blurredEvaluateGi),
    Plain("Min Blurred Subdivs", &RS::minBlurredSubdivs),
    Plain("Max Blurred Subdivs", &RS::maxBlurredSubdivs),
    Plain("./Ambient Occlusion/Enable", &RS::ambientOcclusion),
    Plain("./Ambient Occlusion/Affect GI", &RS::ambientOcclusionAffectGi),
    Plain("./Ambient Occlusion/Multiply", &RS::ambientOcclusionMultiply),
    Plain("./Ambient Occlusion/Clamp", &RS::ambientOcclusionClamp),
    Plain("./Ambient Occlusion/Samples", &RS::ambientOcclusionSamples),
    Plain("./Ambient Occlusion/Distance", &RS::ambientOcclusionDistance),
    Plain("./Ambient Occlusion/Low Color", &RS::ambientOcclusionLowColor),
    Plain("./Ambient Occlusion/High Color", &RS::ambientOcclusionHighColor),
    Plain("./Progressive/Ambient Occlusion/Enable", &RS::progressiveAmbientOcclusion),
    Plain("./Progressive/Ambient Occlusion/Distance", &RS::progressiveAmbientDistance),
    Plain("./Progressive/Ambient Occlusion/Intensity", &RS::progressiveAmbientIntensity),
    Plain("./Progressive/Ambient Occlusion/Color", &RS::progressiveAmbientColor),
    ChannelSwitch("./Channels/Color", ChannelColor),
    ChannelSwitch("./Channels/Normal", ChannelNormal),
    ChannelSwitch("./Channels/Position", ChannelPosition),
    ChannelSwitch("./Channels/UV", ChannelUv),
    ChannelSwitch("./Channels/Depth", ChannelDepth),
    ChannelSwitch("./Channels/Alpha", ChannelAlpha),
    ChannelSwitch("./Channels/Object Id", ChannelObjectId),
    ChannelSwitch("./Channels/Material Id", ChannelMaterialId),
    ChannelSwitch("./Channels/Shadow", ChannelShadow),
    ChannelSwitch("./Channels/Mask", ChannelMask),
    ChannelSwitch("./Channels/Raw Diffuse Color", ChannelRawDiffuseColor),
    ChannelSwitch("./Channels/Raw Diffuse Lighting", ChannelRawDiffuseLighting),
    ChannelSwitch("./Channels/Raw Diffuse GI", ChannelRawDiffuseGi),
    ChannelSwitch("./Channels/Self Illumination", ChannelSelfIllumination),
    ChannelSwitch("./Channels/Direct", ChannelDirect),
    ChannelSwitch("./Channels/AO", ChannelAo),
    ChannelSwitch("./Channels/GI", ChannelGi),
    ChannelSwitch("./Channels/SSS", ChannelSss),
    ChannelSwitch("./Channels/Reflection", ChannelReflection),
    ChannelSwitch("./Channels/Refraction", ChannelRefraction),
    ChannelSwitch("./Channels/Transparent", ChannelTransparent),
    ChannelSwitch("./Channels/Irradiance", ChannelIrradiance),
    ChannelSwitch("./Channels/Separate Passes Per Light", ChannelSeparatePassesPerLight),
    ChannelSwitch("./Channels/Invert Mask Channel", ChannelInvertMaskChannel),
    Plain("Repaint", &RS::repaint),
    Plain("./Biased/Clamping/Clamp Radiance", &RS::biasedClampRadiance),
    Plain("./Biased/Clamping/Clamp Level", &RS::biasedClampLevel),
    Plain("Adaptive Bias", &RS::adaptiveBias),
    Plain("Russian Roulette", &RS::russianRoulette),
    Plain("Russian Roulette Depth", &RS::russianRouletteDepth),
    Plain("Brightness Termination", &RS::brightnessTermination),
    Plain("Brightness Threshold", &RS::brightnessThreshold),
    Plain("./Biased/Supersampling", &RS::biasedSupersampling),
    Plain("./Clamping/Clamp Radiance", &RS::clampRadiance),
    Plain("./Clamping/Clamp Level", &RS::clampLevel),
    Plain("./Biased/Tracing Depth", &RS::biasedTracingDepth),
    Plain("./Biased/Glossy Depth", &RS::biasedGlossyDepth),
    Plain("./Progressive/Caustics/Enable", &RS::progressiveCaustics),
    Text("Device Mask", Special::DeviceMask),
    Plain("Bucket Rendering", &RS::bucketRendering),
    Text("Bucket Resolution", Special::BucketResolution),
};

// Other names of listed parameters, for reading and writing.
const struct {
    const char* alias;
    const char* target;
} kAliases[] = {
    {"./Field Mapping/Enable", "Field Mapping"},
    {"./Photon Mapping/Captured Photons", "./Field Mapping/Field Density"},
    {"Field Photons", "Field Density"},
    {"./Photon Mapping/Estimation Photons", "./Field Mapping/Cell Size"},
    {"./Channels/Raw Diffuse DL", "./Channels/Raw Diffuse Lighting"},
    {"./Channels/Direct Lighting (DL)", "./Channels/Direct"},
    {"./Channels/Ambient Occlusion (AO)", "./Channels/AO"},
    {"./Channels/Global Illumination (GI)", "./Channels/GI"},
    {"./Channels/Subsurface Scattering (SSS)", "./Channels/SSS"},
};

constexpr const char* kEngineCoreNames[EngineCoreCount] = {
    "Adaptive (BSD)",   "Unbiased (MR1)", "Unbiased (MR2)", "Unbiased (BPT)", "Progressive (AO)",
    "Progressive (MC)", "Adaptive (AMC)", "Corvex (AO)",    "Corvex (MC)",
};
constexpr const char* kSupersamplingNames[] = {"Auto", "None", "Normal", "High"};
constexpr const char* kPriorityNames[] = {"Lower", "Low", "Normal"};
constexpr const char* kNetworkNames[] = {"None", "Client", "Server", "Pure Server"};

const ParameterEntry* FindEntry(const String& name)
{
    const char* text = name.GetText();
    for (const auto& alias : kAliases) {
        if (std::strcmp(text, alias.alias) == 0) {
            text = alias.target;
            break;
        }
    }
    for (const ParameterEntry& entry : kParameters) {
        if (std::strcmp(text, entry.name) == 0) {
            return &entry;
        }
    }
    return nullptr;
}

// Index of text in a table of names, or -1.
template <size_t N>
int32_t IndexOf(const char* const (&names)[N], const char* text)
{
    for (size_t i = 0; i < N; ++i) {
        if (std::strcmp(names[i], text) == 0) {
            return int32_t(i);
        }
    }
    return -1;
}

// Reads an unsigned decimal number as "%u" does: leading blanks, an optional
// sign (a minus wraps), then at least one digit. Values past 32 bits saturate.
bool ScanUnsigned(const char*& text, uint32_t& out)
{
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p)) != 0) {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (std::isdigit(static_cast<unsigned char>(*p)) == 0) {
        return false;
    }
    uint64_t value = 0;
    while (std::isdigit(static_cast<unsigned char>(*p)) != 0) {
        value = value * 10 + uint64_t(*p - '0');
        if (value > UINT32_MAX) {
            value = UINT32_MAX;
        }
        ++p;
    }
    out = negative ? uint32_t(0u - uint32_t(value)) : uint32_t(value);
    text = p;
    return true;
}

// Reads a signed decimal number as "%d" does, saturating at the 32-bit range.
bool ScanInteger(const char* text, int32_t& out)
{
    while (std::isspace(static_cast<unsigned char>(*text)) != 0) {
        ++text;
    }
    const bool negative = *text == '-';
    if (*text == '+' || *text == '-') {
        ++text;
    }
    if (std::isdigit(static_cast<unsigned char>(*text)) == 0) {
        return false;
    }
    int64_t value = 0;
    while (std::isdigit(static_cast<unsigned char>(*text)) != 0) {
        value = value * 10 + (*text - '0');
        if (value > int64_t(INT32_MAX) + 1) {
            value = int64_t(INT32_MAX) + 1;
        }
        ++text;
    }
    value = negative ? -value : value;
    out = value > INT32_MAX ? INT32_MAX : int32_t(value);
    return true;
}

// Reads "%u<separator>%u"; true only when both numbers are read.
bool ScanPair(const char* text, char separator, uint32_t& first, uint32_t& second)
{
    uint32_t a = 0;
    uint32_t b = 0;
    if (!ScanUnsigned(text, a) || *text != separator) {
        return false;
    }
    ++text;
    if (!ScanUnsigned(text, b)) {
        return false;
    }
    first = a;
    second = b;
    return true;
}

String FormatPair(uint32_t first, char separator, uint32_t second)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u%c%u", first, separator, second);
    return String(text);
}

// True when the Variant holds text; the text is then in out.
bool TextOf(const Variant& value, const char*& out)
{
    if (value.GetKind() != VariantKind::String) {
        return false;
    }
    out = value.GetString().GetText();
    return true;
}

int32_t IntegerOf(const Variant& value)
{
    int32_t result = 0;
    if (!value.GetInteger(result)) {
        result = 0;
    }
    return result;
}

bool BooleanOf(const Variant& value)
{
    bool result = false;
    if (!value.GetBoolean(result)) {
        result = false;
    }
    return result;
}

bool ReadSpecial(const RS& s, const ParameterEntry& entry, Variant& value)
{
    switch (entry.special) {
    case Special::EngineCore:
        if (s.engineCore < 0 || s.engineCore >= EngineCoreCount) {
            return false;
        }
        value = Variant::FromText(kEngineCoreNames[s.engineCore]);
        return true;
    case Special::InteractiveEngineCore:
        if (s.interactiveEngineCore < EngineCoreProgressiveAo || s.interactiveEngineCore >= EngineCoreCount) {
            return false;
        }
        value = Variant::FromText(kEngineCoreNames[s.interactiveEngineCore]);
        return true;
    case Special::Supersampling:
        if (s.supersampling >= 0 && s.supersampling <= 3) {
            value = Variant::FromText(kSupersamplingNames[s.supersampling]);
        } else {
            value = Variant::FromString(FormatPair(uint32_t(s.supersampling), 'x', uint32_t(s.supersampling)));
        }
        return true;
    case Special::TimeLimit:
        value = s.timeLimit == 0 ? Variant::FromText("0") : Variant::FromString(FormatTimeLimit(uint32_t(s.timeLimit)));
        return true;
    case Special::Threads:
        value = s.threads == 0 ? Variant::FromText("Max") : Variant::FromInteger(s.threads);
        return true;
    case Special::Seed:
        value = s.seed == -1 ? Variant::FromText("Auto") : Variant::FromInteger(s.seed);
        return true;
    case Special::Priority:
        if (s.priority < 0 || s.priority > 2) {
            return false;
        }
        value = Variant::FromText(kPriorityNames[s.priority]);
        return true;
    case Special::Network:
        if (s.network < 0 || s.network > 3) {
            return false;
        }
        value = Variant::FromText(kNetworkNames[s.network]);
        return true;
    case Special::ServerAddress:
        value = Variant::FromString(s.serverAddress);
        return true;
    case Special::CacheLevel:
        if (s.photonCacheLevel == -1) {
            value = Variant::FromText("None");
        } else {
            const uint32_t denominator = s.photonCacheLevel == 0 ? 1u : 2u * uint32_t(s.photonCacheLevel);
            value = Variant::FromString(FormatPair(1, '/', denominator));
        }
        return true;
    case Special::PrepassLevel:
        if (s.irradiancePrepassLevel == 0) {
            value = Variant::FromText("None");
        } else {
            value = Variant::FromString(
                FormatPair(s.irradiancePrepassLevel >> 16, '/', s.irradiancePrepassLevel & 0xFFFFu));
        }
        return true;
    case Special::DeviceMask:
        if ((s.deviceMask & 3) == 3) {
            value = Variant::FromText("GPU+CPU");
        } else if ((s.deviceMask & 2) != 0) {
            value = Variant::FromText("CPU");
        } else if ((s.deviceMask & 1) != 0) {
            value = Variant::FromText("GPU");
        } else {
            return false;
        }
        return true;
    case Special::BucketResolution:
        value = Variant::FromString(FormatPair(uint32_t(s.bucketWidth), 'x', uint32_t(s.bucketHeight)));
        return true;
    case Special::Channel:
        value = Variant::FromBoolean(s.channels[entry.channel] != 0);
        return true;
    case Special::None:
        break;
    }
    return false;
}

bool WriteSpecial(RS& s, const ParameterEntry& entry, const Variant& value)
{
    const char* text = nullptr;
    const bool isText = TextOf(value, text);
    switch (entry.special) {
    case Special::EngineCore: {
        const int32_t core = isText ? IndexOf(kEngineCoreNames, text) : -1;
        if (core < 0) {
            return false;
        }
        s.engineCore = core;
        return true;
    }
    case Special::InteractiveEngineCore: {
        const int32_t core = isText ? IndexOf(kEngineCoreNames, text) : -1;
        if (core < EngineCoreProgressiveAo) {
            return false;
        }
        s.interactiveEngineCore = core;
        return true;
    }
    case Special::Supersampling: {
        if (!isText) {
            return false;
        }
        const int32_t named = IndexOf(kSupersamplingNames, text);
        if (named >= 0) {
            s.supersampling = named;
            return true;
        }
        uint32_t across = 0;
        uint32_t down = 0;
        if (!ScanPair(text, 'x', across, down) || across != down) {
            return false;
        }
        s.supersampling = int32_t(across);
        return true;
    }
    case Special::TimeLimit:
        if (isText) {
            s.timeLimit = int32_t(ParseTimeLimit(value.GetString()));
            return true;
        }
        if (value.GetKind() == VariantKind::Integer) {
            s.timeLimit = IntegerOf(value);
            return true;
        }
        return false;
    case Special::Threads:
        if (isText) {
            if (std::strcmp(text, "Max") == 0 || std::strcmp(text, "max") == 0) {
                s.threads = 0;
                return true;
            }
            uint32_t count = 0;
            if (!ScanUnsigned(text, count)) {
                return false;
            }
            s.threads = int32_t(count);
            return true;
        }
        s.threads = IntegerOf(value);
        return true;
    case Special::Seed:
        if (isText) {
            if (std::strcmp(text, "Auto") == 0) {
                s.seed = -1;
                return true;
            }
            int32_t seed = 0;
            if (!ScanInteger(text, seed)) {
                return false;
            }
            s.seed = seed;
            return true;
        }
        s.seed = IntegerOf(value);
        return true;
    case Special::Priority: {
        const int32_t priority = isText ? IndexOf(kPriorityNames, text) : -1;
        if (priority < 0) {
            return false;
        }
        s.priority = priority;
        return true;
    }
    case Special::Network: {
        const int32_t network = isText ? IndexOf(kNetworkNames, text) : -1;
        if (network < 0) {
            return false;
        }
        s.network = network;
        return true;
    }
    case Special::ServerAddress:
        if (!isText) {
            return false;
        }
        s.serverAddress = value.GetString();
        return true;
    case Special::CacheLevel:
        if (isText) {
            uint32_t a = 0;
            uint32_t b = 0;
            s.photonCacheLevel = ScanPair(text, '/', a, b) && a != 0 ? int32_t((b / 2) / a) : -1;
            return true;
        }
        s.photonCacheLevel = IntegerOf(value);
        return true;
    case Special::PrepassLevel:
        if (isText) {
            uint32_t a = 0;
            uint32_t b = 0;
            s.irradiancePrepassLevel = ScanPair(text, '/', a, b) && a != 0 ? (a << 16) | (b & 0xFFFFu) : 0u;
            return true;
        } else {
            const int32_t n = IntegerOf(value);
            if (n == -1) {
                s.irradiancePrepassLevel = 0;
            } else if (n >= 0 && n <= 65535) {
                s.irradiancePrepassLevel = (1u << 16) | (uint32_t(n + 1) & 0xFFFFu);
            } else {
                s.irradiancePrepassLevel = uint32_t(n);
            }
            return true;
        }
    case Special::DeviceMask:
        if (!isText) {
            return false;
        }
        if (std::strcmp(text, "CPU") == 0) {
            s.deviceMask = 2;
        } else if (std::strcmp(text, "GPU") == 0) {
            s.deviceMask = 1;
        } else if (std::strcmp(text, "GPU+CPU") == 0 || std::strcmp(text, "CPU+GPU") == 0) {
            s.deviceMask = 3;
        } else {
            return false;
        }
        return true;
    case Special::BucketResolution: {
        uint32_t width = 0;
        uint32_t height = 0;
        if (!ScanPair(isText ? text : "", 'x', width, height)) {
            return false;
        }
        s.bucketWidth = int32_t(width);
        s.bucketHeight = int32_t(height);
        return true;
    }
    case Special::Channel:
        s.channels[entry.channel] = BooleanOf(value) ? 1 : 0;
        return true;
    case Special::None:
        break;
    }
    return false;
}

// Names of earlier versions, accepted only when written. Returns true when
// the name is one of them; result then holds the outcome.
bool WriteEarlierName(RS& s, const char* name, const Variant& value, bool& result)
{
    const char* text = nullptr;
    const bool isText = TextOf(value, text);
    result = true;
    if (std::strcmp(name, "Time Limit (sec)") == 0) {
        s.timeLimit = IntegerOf(value);
    } else if (std::strcmp(name, "Time Limit (min)") == 0 || std::strcmp(name, "Time (min)") == 0) {
        s.timeLimit = int32_t(uint32_t(IntegerOf(value)) * 60u);
    } else if (std::strcmp(name, "Max Samples") == 0) {
        const int32_t samples = IntegerOf(value);
        result = samples > 0;
        if (result) {
            s.sampleLimit = samples;
        }
    } else if (std::strcmp(name, "Tracing Depth") == 0) {
        s.progressiveTracingDepth = s.biasedTracingDepth = IntegerOf(value);
    } else if (std::strcmp(name, "Diffuse Depth") == 0) {
        s.progressiveDiffuseDepth = IntegerOf(value);
    } else if (std::strcmp(name, "Glossy Depth") == 0) {
        s.progressiveGlossyDepth = s.biasedGlossyDepth = IntegerOf(value);
    } else if (std::strcmp(name, "./Global Illumination/Enable") == 0) {
        const bool on = BooleanOf(value);
        s.photonMapping = s.gathering = on ? 1 : 0;
        if (!on) {
            s.subsurfaceScattering = 0;
        }
    } else if (std::strcmp(name, "Caustics") == 0) {
        s.caustics = s.progressiveCaustics = BooleanOf(value) ? 1 : 0;
    } else if (std::strcmp(name, "./Ambient Occlusion/Min Formula") == 0) {
        s.ambientOcclusionClamp = BooleanOf(value) ? 1 : 0;
    } else if (std::strcmp(name, "Engine Class") == 0) {
        const char* const classes[] = {"Biased", "Unbiased", "Interactive"};
        const int32_t cores[] = {EngineCoreAdaptiveBsd, EngineCoreUnbiasedMr1, EngineCoreCorvexAo};
        const int32_t index = isText ? IndexOf(classes, text) : -1;
        result = index >= 0;
        if (result) {
            s.engineCore = cores[index];
        }
    } else if (std::strcmp(name, "./Unbiased/Engine Core") == 0) {
        if (isText && std::strcmp(text, "Unbiased (MR1)") == 0) {
            if (s.engineCore == EngineCoreUnbiasedMr2) {
                s.engineCore = EngineCoreUnbiasedMr1;
            }
        } else if (isText && std::strcmp(text, "Unbiased (MR2)") == 0) {
            if (s.engineCore == EngineCoreUnbiasedMr1) {
                s.engineCore = EngineCoreUnbiasedMr2;
            }
        } else {
            result = false;
        }
    } else if (std::strcmp(name, "./Interactive GPU/Engine Core") == 0) {
        if (isText && std::strcmp(text, "Corvex (AO)") == 0) {
            if (s.engineCore == EngineCoreCorvexMc) {
                s.engineCore = EngineCoreCorvexAo;
            }
            s.interactiveEngineCore = EngineCoreCorvexAo;
        } else if (isText && std::strcmp(text, "Corvex (MC)") == 0) {
            if (s.engineCore == EngineCoreCorvexAo) {
                s.engineCore = EngineCoreCorvexMc;
            }
            s.interactiveEngineCore = EngineCoreCorvexMc;
        } else {
            result = false;
        }
    } else {
        return false;
    }
    return true;
}

}  // namespace

String FormatTimeLimit(uint32_t seconds)
{
    enum { Seconds, Minutes, Hours, Days } form = Seconds;
    uint32_t days = 0;
    uint32_t hours = 0;
    uint32_t minutes = 0;
    uint32_t rest = seconds;
    if (seconds >= 86400u) {
        days = seconds / 86400u;
        rest = seconds % 86400u;
        form = Days;
    }
    if (rest >= 3600u) {
        hours = rest / 3600u;
        rest %= 3600u;
        if (form != Days) {
            form = Hours;
        }
    }
    if (rest >= 60u) {
        minutes = rest / 60u;
        rest %= 60u;
        if (form == Seconds) {
            form = Minutes;
        }
    }
    char text[64];
    switch (form) {
    case Seconds:
        std::snprintf(text, sizeof text, "%us", rest);
        break;
    case Minutes:
        if (rest > 0) {
            std::snprintf(text, sizeof text, "%um %us", minutes, rest);
        } else {
            std::snprintf(text, sizeof text, "%um", minutes);
        }
        break;
    case Hours:
        if (minutes > 0 || rest > 0) {
            std::snprintf(text, sizeof text, "%uh %um %us", hours, minutes, rest);
        } else {
            std::snprintf(text, sizeof text, "%uh", hours);
        }
        break;
    case Days:
        if (hours > 0 || minutes > 0 || rest > 0) {
            std::snprintf(text, sizeof text, "%ud %uh %um %us", days, hours, minutes, rest);
        } else {
            std::snprintf(text, sizeof text, "%ud", days);
        }
        break;
    }
    return String(text);
}

uint32_t ParseTimeLimit(const String& value)
{
    const char* text = value.GetText();
    const uint32_t length = uint32_t(std::strlen(text));
    uint32_t units[4] = {};  // days, hours, minutes, seconds
    bool sawUnit = false;
    for (uint32_t i = 0; i < length; ++i) {
        int32_t unit = -1;
        switch (text[i]) {
        case 'D': case 'd': unit = 0; break;
        case 'H': case 'h': unit = 1; break;
        case 'M': case 'm': unit = 2; break;
        case 'S': case 's': unit = 3; break;
        default: break;
        }
        if (unit < 0) {
            continue;
        }
        sawUnit = true;
        if (i == 0) {
            continue;
        }
        // Back over non-digits to a digit, then to the start of its run.
        int64_t j = int64_t(i) - 1;
        while (j >= 0 && std::isdigit(static_cast<unsigned char>(text[j])) == 0) {
            --j;
        }
        if (j < 0) {
            continue;
        }
        while (j > 0 && std::isdigit(static_cast<unsigned char>(text[j - 1])) != 0) {
            --j;
        }
        const char* start = text + j;
        uint32_t number = 0;
        if (ScanUnsigned(start, number)) {
            units[unit] = number;
        }
    }
    if (!sawUnit) {
        uint32_t minutes = 0;
        if (ScanUnsigned(text, minutes)) {
            units[2] = minutes;
        }
    }
    // Texts past the 32-bit range give the longest limit, not a wrapped one.
    const uint64_t total =
        uint64_t(units[0]) * 86400u + uint64_t(units[1]) * 3600u + uint64_t(units[2]) * 60u + units[3];
    return total > UINT32_MAX ? UINT32_MAX : uint32_t(total);
}

StringArray RenderSettings::GetParameterNames(ObjectStack*)
{
    StringArray names;
    for (const ParameterEntry& entry : kParameters) {
        names.Append(String(entry.name));
    }
    return names;
}

bool RenderSettings::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    const ParameterEntry* entry = FindEntry(name);
    if (entry == nullptr) {
        if (name.EqualsExact("Time Limit (sec)")) {
            value = Variant::FromInteger(timeLimit);
            return true;
        }
        if (name.EqualsExact("Time Limit (min)")) {
            value = Variant::FromInteger(int32_t(uint32_t(timeLimit) / 60u));
            return true;
        }
        return false;
    }
    if (entry->special != Special::None) {
        Variant result;
        if (!ReadSpecial(*this, *entry, result)) {
            return false;
        }
        value = result;
        return true;
    }
    std::visit(
        [&](auto member) {
            using M = decltype(member);
            if constexpr (std::is_same_v<M, uint8_t RS::*>) {
                value = Variant::FromBoolean(this->*member != 0);
            } else if constexpr (std::is_same_v<M, int32_t RS::*>) {
                value = Variant::FromInteger(this->*member);
            } else if constexpr (std::is_same_v<M, float RS::*>) {
                value = Variant::FromReal(this->*member);
            } else if constexpr (std::is_same_v<M, RgbColor RS::*>) {
                const RgbColor& c = this->*member;
                value = Variant::FromRgb(c.red, c.green, c.blue);
            } else if constexpr (std::is_same_v<M, uint32_t RS::*>) {
                value = Variant::FromInteger(int32_t(this->*member));
            }
        },
        entry->member);
    return true;
}

bool RenderSettings::SetParameter(const String& name, const Variant& value, ObjectStack*)
{
    const ParameterEntry* entry = FindEntry(name);
    if (entry == nullptr) {
        bool result = false;
        return WriteEarlierName(*this, name.GetText(), value, result) && result;
    }
    if (entry->ignoredOnWrite) {
        return true;
    }
    if (entry->special != Special::None) {
        return WriteSpecial(*this, *entry, value);
    }
    std::visit(
        [&](auto member) {
            using M = decltype(member);
            if constexpr (std::is_same_v<M, uint8_t RS::*>) {
                this->*member = BooleanOf(value) ? 1 : 0;
            } else if constexpr (std::is_same_v<M, int32_t RS::*>) {
                this->*member = IntegerOf(value);
            } else if constexpr (std::is_same_v<M, float RS::*>) {
                float real = 0.0f;
                if (!value.GetReal(real)) {
                    real = 0.0f;
                }
                this->*member = real;
            } else if constexpr (std::is_same_v<M, RgbColor RS::*>) {
                this->*member = value.GetRgb();
            } else if constexpr (std::is_same_v<M, uint32_t RS::*>) {
                this->*member = uint32_t(IntegerOf(value));
            }
        },
        entry->member);
    return true;
}

}  // namespace mireo
