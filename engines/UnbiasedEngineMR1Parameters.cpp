// The commands and named parameters of "Unbiased Engine (MR1)": fixed
// tables dispatched by exact, case-sensitive name. Writes only store the
// value; refused values leave the field as it was.

#include <cstdio>

#include "core/object/Variant.h"
#include "core/object/VariantKind.h"
#include "engines/UnbiasedEngineMR1.h"

namespace mireo {

namespace {

constexpr uint32_t kAutomaticSeed = 5489;

const char* const kListedNames[] = {"Time Limit (sec)", "Max Samples", "Volumetric Scattering", "Motion Blur",
                                    "Displacement", "Relight", "Repaint", "Super Sampling", "Image Filename",
                                    "Film Filename", "Random Seed", "Warm Up"};
const char* const kFilterNames[] = {"Box", "Tent", "Gauss", "Combo"};

bool IsString(const Variant& value)
{
    return value.GetTypeCode() == uint32_t(VariantKind::String);
}

bool IsInteger(const Variant& value)
{
    return value.GetTypeCode() == uint32_t(VariantKind::Integer);
}

int32_t IntegerOf(const Variant& value)
{
    int32_t out = 0;
    return value.GetInteger(out) ? out : 0;
}

uint8_t SwitchOf(const Variant& value)
{
    bool out = false;
    return value.GetBoolean(out) && out ? 1 : 0;
}

String TextOf(const Variant& value)
{
    return IsString(value) ? String(value.GetString()) : String();
}

// An unsigned decimal number at the start of the text ("%u"); false when
// the text does not begin with one.
bool ReadUnsigned(const String& text, uint32_t& out)
{
    unsigned value = 0;
    if (std::sscanf(text.GetText(), "%u", &value) != 1) {
        return false;
    }
    out = value;
    return true;
}

StringArray ListOf(std::initializer_list<const char*> names)
{
    StringArray list;
    for (const char* name : names) {
        list.Append(String(name));
    }
    return list;
}

}  // namespace

StringArray UnbiasedEngineMR1::GetMessageNames(ObjectStack*)
{
    return prepared != 0 ? ListOf({"Stop Tracing", "Stop Tracing Next Pass"}) : StringArray();
}

bool UnbiasedEngineMR1::Message(const String& text, ObjectStack*)
{
    if (text == "Stop Tracing" || text == "Stop Tracing Next Pass") {
        const bool wasRunning = TakeChangedFlag();
        if (!host.job) {
            localStop = 1;  // a render without a job stops at its next batch
        }
        return wasRunning;
    }
    return false;
}

StringArray UnbiasedEngineMR1::GetParameterNames(ObjectStack*)
{
    StringArray list;
    for (const char* name : kListedNames) {
        list.Append(String(name));
    }
    return list;
}

bool UnbiasedEngineMR1::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    if (name == "Max Ray Tracing Depth") {
        value = Variant::FromInteger(depthLimit > 1 ? int32_t(depthLimit - 1) : 0);
    } else if (name == "Time Limit (sec)") {
        value = Variant::FromInteger(int32_t(timeLimit));
    } else if (name == "Max Samples") {
        value = Variant::FromInteger(int32_t(maxSamples));
    } else if (name == "Filtering") {
        if (filterKind > 3) {
            return false;
        }
        value = Variant::FromText(kFilterNames[filterKind]);
    } else if (name == "Image Filename") {
        value = Variant::FromString(imageFilename);
    } else if (name == "Film Filename") {
        value = Variant::FromString(filmFilename);
    } else if (name == "Random Seed") {
        value = randomSeed == kAutomaticSeed ? Variant::FromText("Automatic") : Variant::FromInteger(int32_t(randomSeed));
    } else if (name == "Super Sampling") {
        if (uint64_t(superSamplingX) * superSamplingY == 1) {
            value = Variant::FromText("None");
        } else {
            char text[32];
            std::snprintf(text, sizeof text, "%ux%u", superSamplingX, superSamplingY);
            value = Variant::FromText(text);
        }
    } else if (name == "Warm Up") {
        value = Variant::FromInteger(int32_t(warmUp));
    } else if (name == "Light Tracing") {
        value = Variant::FromBoolean(lightTracing != 0);
    } else if (name == "Volumetric Scattering") {
        value = Variant::FromBoolean(volumetricScattering != 0);
    } else if (name == "Motion Blur") {
        value = Variant::FromBoolean(motionBlur != 0);
    } else if (name == "Displacement") {
        value = Variant::FromBoolean(displacement != 0);
    } else if (name == "Relight") {
        value = Variant::FromBoolean(relight != 0);
    } else if (name == "Repaint") {
        value = Variant::FromBoolean(repaint != 0);
    } else if (name == "Joined Evaluation") {
        value = Variant::FromBoolean(joinedEvaluation != 0);
    } else {
        return false;
    }
    return true;
}

bool UnbiasedEngineMR1::SetParameter(const String& name, const Variant& value, ObjectStack*)
{
    struct Switch {
        const char* name;
        uint8_t* field;
    };
    const Switch switches[] = {{"Light Tracing", &lightTracing},
                               {"Volumetric Scattering", &volumetricScattering},
                               {"Motion Blur", &motionBlur},
                               {"Displacement", &displacement},
                               {"Relight", &relight},
                               {"Repaint", &repaint},
                               {"Joined Evaluation", &joinedEvaluation}};
    const Switch laterSwitches[] = {{"Clay Mode", &clayMode},
                                    {"Normal Channel", &normalChannel},
                                    {"Position Channel", &positionChannel},
                                    {"UV Channel", &uvChannel},
                                    {"Depth Channel", &depthChannel},
                                    {"Alpha Channel", &alphaChannel},
                                    {"Object Id Channel", &objectIdChannel},
                                    {"Material Id Channel", &materialIdChannel},
                                    {"Mask Channel", &maskChannel},
                                    {"Invert Mask Channel", &invertMaskChannel}};

    if (name == "Max Ray Tracing Depth") {
        const int32_t v = IntegerOf(value);
        depthLimit = uint32_t(v > 1 ? v : 1) + 1;
        return true;
    }
    if (name == "Time Limit (sec)") {
        timeLimit = uint32_t(IntegerOf(value));
        return true;
    }
    if (name == "Max Samples") {
        maxSamples = uint32_t(IntegerOf(value));
        return true;
    }
    if (name == "Filtering") {
        if (IsInteger(value)) {
            filterKind = uint32_t(IntegerOf(value));
            return true;
        }
        if (!IsString(value)) {
            return false;
        }
        for (uint32_t k = 0; k < 4; ++k) {
            if (value.GetString() == kFilterNames[k]) {
                filterKind = k;
                return true;
            }
        }
        return false;
    }
    if (name == "Image Filename") {
        imageFilename = TextOf(value);
        return true;
    }
    if (name == "Film Filename") {
        filmFilename = TextOf(value);
        return true;
    }
    if (name == "Random Seed") {
        if (IsInteger(value)) {
            randomSeed = uint32_t(IntegerOf(value));
            return true;
        }
        if (!IsString(value)) {
            return false;
        }
        if (value.GetString() == "Automatic") {
            randomSeed = kAutomaticSeed;
            return true;
        }
        uint32_t seed = 0;
        if (!ReadUnsigned(value.GetString(), seed)) {
            return false;
        }
        randomSeed = seed;
        return true;
    }
    if (name == "Super Sampling") {
        const String text = TextOf(value);
        if (text == "None") {
            superSamplingX = superSamplingY = 1;
            return true;
        }
        unsigned x = 0, y = 0;
        if (std::sscanf(text.GetText(), "%ux%u", &x, &y) != 2) {
            return false;
        }
        superSamplingX = x;
        superSamplingY = y;
        return true;
    }
    if (name == "Warm Up") {
        const int32_t v = IntegerOf(value);
        if (uint32_t(v) > 2) {
            return false;
        }
        warmUp = uint32_t(v);
        return true;
    }
    for (const Switch& entry : switches) {
        if (name == entry.name) {
            *entry.field = SwitchOf(value);
            return true;
        }
    }
    if (name == "Antialiasing" || name == "Supersampling") {
        switch (IntegerOf(value)) {
        case 0:
        case 2: superSamplingX = superSamplingY = 2; return true;
        case 1: superSamplingX = superSamplingY = 1; return true;
        case 3: superSamplingX = superSamplingY = 3; return true;
        default: return false;
        }
    }
    if (name == "Clay Reflectance") {
        float v = 0.0f;
        clayReflectance = value.GetReal(v) ? v : 0.0f;
        return true;
    }
    for (const Switch& entry : laterSwitches) {
        if (name == entry.name) {
            *entry.field = SwitchOf(value);
            return true;
        }
    }
    if (name == "Experimental") {
        return true;
    }
    if (name == "Custom Seed") {
        customSeed = IntegerOf(value);
        return true;
    }
    return false;
}

StringArray UnbiasedEngineMR1::GetParameterOptions(const String& name, ObjectStack*)
{
    if (name == "Filtering") {
        return ListOf({"Box", "Tent", "Gauss", "Combo"});
    }
    if (name == "Super Sampling") {
        return ListOf({"None", "2x2", "3x3"});
    }
    if (name == "Warm Up") {
        return ListOf({"None", "Group", "Detail"});
    }
    return StringArray();
}

}  // namespace mireo
