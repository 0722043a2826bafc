#include "kernel/ExrConfiguration.h"

#include <cstring>

#include "core/object/Variant.h"

namespace mireo {

namespace {

constexpr const char* kChannelNames[ExrConfiguration::kChannelCount] = {
    "Main Bits",        "Relight Bits",     "Normal Bits",       "Depth Bits",
    "Alpha Bits",       "Object Id Bits",   "Material Id Bits",  "Direct Bits",
    "AO Bits",          "GI Bits",          "SSS Bits",          "Reflection Bits",
    "Refraction Bits",  "Transparent Bits", "Irradiance Bits",   "Position Bits",
    "UV Bits",          "Shadow Bits",      "Mask Bits",         "Raw Diffuse Bits",
    "Raw Lighting Bits", "Raw GI Bits",     "Self Illumination Bits",
};
constexpr const char kForceRgb[] = "Force RGB";
constexpr const char kSaveMultiLayered[] = "Save Multi Layered";

}  // namespace

ExrConfiguration::ExrConfiguration()
{
    const ExrOutputDefaults initial;
    std::memcpy(channelBits, initial.channelBits, kChannelCount);
    forceRgb = initial.forceRgb;
    flags = initial.flags;
}

ExrConfiguration::~ExrConfiguration() = default;

ObjectKind ExrConfiguration::GetKind() const
{
    return KindInterface;
}

String ExrConfiguration::GetClassName() const
{
    return String("EXR Configuration");
}

const char* ExrConfiguration::ChannelName(uint32_t index)
{
    return kChannelNames[index];
}

int32_t ExrConfiguration::FindChannel(const String& name)
{
    for (uint32_t i = 0; i < kChannelCount; ++i) {
        if (name == kChannelNames[i]) {
            return int32_t(i);
        }
    }
    return -1;
}

StringArray ExrConfiguration::GetParameterNames(ObjectStack*)
{
    StringArray names;
    names.Reserve(kChannelCount + 2);
    for (const char* name : kChannelNames) {
        names.Append(String(name));
    }
    names.Append(String(kForceRgb));
    names.Append(String(kSaveMultiLayered));
    return names;
}

bool ExrConfiguration::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    const int32_t channel = FindChannel(name);
    if (channel >= 0) {
        value = Variant::FromInteger(channelBits[channel]);
    } else if (name == kForceRgb) {
        value = Variant::FromBoolean(forceRgb != 0);
    } else if (name == kSaveMultiLayered) {
        value = Variant::FromBoolean(flags == ExrOutputDefaults::kSaveMultiLayered);
    } else {
        return false;
    }
    return true;
}

bool ExrConfiguration::SetParameter(const String& name, const Variant& value, ObjectStack*)
{
    const int32_t channel = FindChannel(name);
    if (channel >= 0) {
        int32_t bits = 0;
        value.GetInteger(bits);
        channelBits[channel] = uint8_t(bits);
    } else if (name == kForceRgb) {
        bool on = false;
        value.GetBoolean(on);
        forceRgb = on ? 1 : 0;
    } else if (name == kSaveMultiLayered) {
        bool on = false;
        value.GetBoolean(on);
        flags = on ? ExrOutputDefaults::kSaveMultiLayered : 0;
    } else if (name == "Commit") {
        StoreDefaults();
    } else {
        return false;
    }
    return true;
}

void ExrConfiguration::Assign(const ExrConfiguration& source)
{
    if (this == &source) {
        return;
    }
    Object::operator=(source);
    RaiseRevision();
    std::memcpy(channelBits, source.channelBits, kChannelCount);
    forceRgb = source.forceRgb;
    flags = source.flags;
}

void ExrConfiguration::StoreDefaults() const
{
    ExrOutputDefaults& defaults = ExrOutputDefaults::Global();
    std::memcpy(defaults.channelBits, channelBits, kChannelCount);
    defaults.forceRgb = forceRgb;
    defaults.flags = flags;
}

void ExrConfiguration::LoadDefaults()
{
    const ExrOutputDefaults& defaults = ExrOutputDefaults::Global();
    std::memcpy(channelBits, defaults.channelBits, kChannelCount);
    forceRgb = defaults.forceRgb;
    flags = defaults.flags;
}

}  // namespace mireo
