// The display's named parameters: the fixed settings, the regions of
// interest ("Roi %u") and the frame blending ("./Blending/...").

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sstream>

#include "core/object/Variant.h"
#include "scene/Display.h"

namespace mireo {

namespace {

enum class Field { Bool, Real, Int, FilterKind, CrfFile, Rois };

struct FixedParameter {
    const char* name;
    Field field;
    bool Display::*flag = nullptr;
    float Display::*real = nullptr;
    int32_t Display::*integer = nullptr;
};

constexpr FixedParameter B(const char* name, bool Display::*member) { return {name, Field::Bool, member, nullptr, nullptr}; }
constexpr FixedParameter R(const char* name, float Display::*member) { return {name, Field::Real, nullptr, member, nullptr}; }
constexpr FixedParameter I(const char* name, int32_t Display::*member) { return {name, Field::Int, nullptr, nullptr, member}; }
constexpr FixedParameter S(const char* name, Field field) { return {name, field, nullptr, nullptr, nullptr}; }

// The fixed parameters in the order the names are listed.
const FixedParameter kFixed[] = {
    S("Filter", Field::FilterKind),
    B("Balance", &Display::balance),
    B("Burn", &Display::burn),
    B("Bloom", &Display::bloom),
    B("Glare", &Display::glare),
    B("Vignetting", &Display::vignetting),
    B("Chroma", &Display::chroma),
    B("Contrast", &Display::contrast),
    B("Enable CRF", &Display::enableCrf),
    R("Sharpness", &Display::sharpness),
    R("Burn Weight", &Display::burnWeight),
    I("Glare Blades", &Display::glareBlades),
    R("Bloom Weight", &Display::bloomWeight),
    R("Bloom Radius", &Display::bloomRadius),
    R("Vignetting Weight", &Display::vignettingWeight),
    R("Chroma Weight", &Display::chromaWeight),
    R("Contrast Weight", &Display::contrastWeight),
    R("Temperature", &Display::temperature),
    R("Gamma", &Display::gamma),
    R("Brightness", &Display::brightness),
    R("ISO", &Display::iso),
    R("Shutter Speed", &Display::shutterSpeed),
    R("f-number", &Display::fNumber),
    R("Focus Distance", &Display::focusDistance),
    R("Min Z (m)", &Display::minZ),
    R("Max Z (m)", &Display::maxZ),
    S("CRF File", Field::CrfFile),
    B("False Color", &Display::falseColour),
    R("Min Il-Lum", &Display::minIlLum),
    R("Max Il-Lum", &Display::maxIlLum),
    S("Rois", Field::Rois),
};

// Limits that keep a script or file from asking for gigabytes of regions
// or relighting elements.
constexpr uint32_t kMaxRois = 65536;
constexpr uint32_t kMaxFrameElements = 65536;

const char* const kBlendingNames[] = {"./Blending/Total Frames", "./Blending/Start Frame", "./Blending/End Frame",
                                      "./Blending/Current Frame", "./Blending/Begin Frames"};

const FixedParameter* FindFixed(const String& name)
{
    for (const FixedParameter& parameter : kFixed) {
        if (name.EqualsExact(parameter.name)) {
            return &parameter;
        }
    }
    return nullptr;
}

// Reads a decimal u32 at text; the position after it, or null when there
// are no digits or the number does not fit.
const char* ParseUnsigned(const char* text, uint32_t& out)
{
    uint64_t value = 0;
    const char* p = text;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + uint64_t(*p - '0');
        if (value > UINT32_MAX) {
            return nullptr;
        }
        ++p;
    }
    if (p == text) {
        return nullptr;
    }
    out = uint32_t(value);
    return p;
}

// The index of a "Roi %u" name; false when the rest is not a number.
bool RoiIndex(const String& name, uint32_t& index)
{
    const char* end = ParseUnsigned(name.GetText() + 4, index);
    return end != nullptr && *end == 0;
}

}  // namespace

StringArray Display::GetParameterNames(ObjectStack* /*stack*/)
{
    StringArray names;
    for (const FixedParameter& parameter : kFixed) {
        names.Append(String(parameter.name));
    }
    for (uint32_t i = 0; i < rois.Count(); ++i) {
        names.Append(String("Roi ").AppendUnsigned(i));
    }
    for (const char* name : kBlendingNames) {
        names.Append(String(name));
    }
    for (const auto& [frame, entry] : frameWeights) {
        for (uint32_t j = 0; j < entry.Count(); ++j) {
            names.Append(String("./Blending/Frame ").AppendUnsigned(frame).AppendText("/Weight ").AppendUnsigned(j));
        }
    }
    return names;
}

bool Display::GetParameter(const String& name, Variant& value, ObjectStack* /*stack*/)
{
    if (const FixedParameter* parameter = FindFixed(name)) {
        switch (parameter->field) {
        case Field::Bool: value = Variant::FromBoolean(this->*(parameter->flag)); break;
        case Field::Real: value = Variant::FromReal(this->*(parameter->real)); break;
        case Field::Int: value = Variant::FromInteger(this->*(parameter->integer)); break;
        case Field::FilterKind: value = Variant::FromBoolean(filterKind > 0); break;
        case Field::CrfFile: value = Variant::FromFile(crfFile); break;
        case Field::Rois: value = Variant::FromInteger(int32_t(rois.Count())); break;
        }
        return true;
    }
    if (name.StartsWith("Roi ")) {
        uint32_t index = 0;
        if (!RoiIndex(name, index) || index >= rois.Count()) {
            return false;
        }
        const int32_t* v = rois[index].values;
        char text[64];
        std::snprintf(text, sizeof(text), "%d %d %d %d", v[0], v[1], v[2], v[3]);
        value = Variant::FromText(text);
        return true;
    }
    if (name.StartsWith("./Blending/")) {
        return GetBlending(name, value);
    }
    return false;
}

bool Display::SetParameter(const String& name, const Variant& value, ObjectStack* /*stack*/)
{
    if (const FixedParameter* parameter = FindFixed(name)) {
        bool flag = false;
        float real = 0.0f;
        int32_t integer = 0;
        switch (parameter->field) {
        case Field::Bool:
            value.GetBoolean(flag);
            this->*(parameter->flag) = flag;
            break;
        case Field::Real:
            value.GetReal(real);
            this->*(parameter->real) = real;
            break;
        case Field::Int:
            value.GetInteger(integer);
            this->*(parameter->integer) = integer;
            break;
        case Field::FilterKind:
            value.GetBoolean(flag);
            filterKind = flag ? 1 : 0;
            break;
        case Field::CrfFile: {
            const VariantKind kind = value.GetKind();
            crfFile = kind == VariantKind::File || kind == VariantKind::String ? value.GetFileName() : String();
            LoadResponseCurve();
            break;
        }
        case Field::Rois:
            value.GetInteger(integer);
            // A negative count stands for no regions.
            return SetRoiCount(integer > 0 ? uint32_t(integer) : 0);
        }
        return true;
    }
    if (name.StartsWith("Roi ")) {
        uint32_t index = 0;
        if (!RoiIndex(name, index) || value.GetKind() != VariantKind::String || index >= kMaxRois) {
            return false;
        }
        RoiRecord record;
        if (std::sscanf(value.GetString().GetText(), "%d %d %d %d", &record.values[0], &record.values[1],
                        &record.values[2], &record.values[3]) <= 0) {
            return false;
        }
        if (index >= rois.Count() && !SetRoiCount(index + 1)) {
            return false;
        }
        rois[index] = record;
        return true;
    }
    if (name.StartsWith("./Blending/")) {
        return SetBlending(name, value);
    }
    return false;
}

StringArray Display::GetParameterOptions(const String& name, ObjectStack* /*stack*/)
{
    StringArray options;
    if (name.EqualsExact("CRF File")) {
        for (const String& file : ListResponseCurveFiles()) {
            options.Append(file);
        }
    }
    return options;
}

bool Display::SetRoiCount(uint32_t count)
{
    // Records past the old count start as zero; a count above the limit or
    // whose storage cannot be had is refused and the list stays as it was.
    if (count > kMaxRois) {
        return false;
    }
    if (count > rois.Capacity()) {
        Array<RoiRecord> grown;
        if (!grown.Reserve(count)) {
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) {
            grown.Items()[i] = i < rois.Count() ? rois[i] : RoiRecord{};
        }
        grown.SetCount(count);
        rois = std::move(grown);
        return true;
    }
    for (uint32_t i = rois.Count(); i < count; ++i) {
        rois.Items()[i] = RoiRecord{};
    }
    rois.SetCount(count);
    return true;
}

bool Display::GetBlending(const String& name, Variant& value) const
{
    const uint32_t* const numbers[4] = {&totalFrames, &startFrame, &endFrame, &currentFrame};
    for (int i = 0; i < 4; ++i) {
        if (name.EqualsExact(kBlendingNames[i])) {
            value = Variant::FromInteger(int32_t(*numbers[i]));
            return true;
        }
    }
    if (name.EqualsExact(kBlendingNames[4])) {
        value = Variant::FromBoolean(true);
        return true;
    }
    if (!name.StartsWith("./Blending/Frame ")) {
        return true;  // an unknown blending name: no value
    }
    uint32_t frame = 0;
    uint32_t element = 0;
    const char* rest = ParseUnsigned(name.GetText() + 17, frame);
    if (rest == nullptr || std::strncmp(rest, "/Weight ", 8) != 0) {
        return false;
    }
    const char* end = ParseUnsigned(rest + 8, element);
    const FrameWeights* entry = frameWeights.Find(frame);
    if (end == nullptr || *end != 0 || entry == nullptr || element >= entry->Count()) {
        return false;
    }
    std::ostringstream text;
    const float* colour = &entry->colours[size_t(element) * 3];
    text << entry->weights[element] << ' ' << colour[0] << ' ' << colour[1] << ' ' << colour[2] << ' '
         << int(entry->flags[element]);
    const std::string out = text.str().substr(0, 199);
    value = Variant::FromText(out.c_str());
    return true;
}

bool Display::SetBlending(const String& name, const Variant& value)
{
    uint32_t* const frameNumbers[4] = {&totalFrames, &startFrame, &endFrame, &currentFrame};
    for (int i = 0; i < 4; ++i) {
        if (name.EqualsExact(kBlendingNames[i])) {
            int32_t integer = 0;
            value.GetInteger(integer);
            *frameNumbers[i] = uint32_t(integer);
            return true;
        }
    }
    if (name.EqualsExact(kBlendingNames[4])) {
        bool begin = false;
        value.GetBoolean(begin);
        if (begin) {
            frameWeights.Clear();
        }
        return true;
    }
    if (!name.StartsWith("./Blending/Frame ")) {
        return true;  // an unknown blending name changes nothing
    }
    if (value.GetKind() != VariantKind::String) {
        return true;
    }
    uint32_t frame = 0;
    const char* rest = ParseUnsigned(name.GetText() + 17, frame);
    if (rest == nullptr) {
        return false;
    }
    FrameWeights& entry = frameWeights[frame];
    uint32_t element = 0;
    const char* end = std::strncmp(rest, "/Weight ", 8) == 0 ? ParseUnsigned(rest + 8, element) : nullptr;
    if (end == nullptr || *end != 0 || element >= kMaxFrameElements) {
        return false;
    }
    // Weight, colour and flag; what the text does not supply stays 1.
    float numbers[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    int flag = 1;
    std::istringstream text(value.GetString().GetText());
    uint32_t read = 0;
    for (float parsed = 0.0f; read < 4 && text >> parsed; ++read) {
        numbers[read] = parsed;
    }
    int parsedFlag = 0;
    if (read == 4 && text >> parsedFlag) {
        flag = parsedFlag;
    }
    const float weight = numbers[0];
    const float* colour = numbers + 1;
    try {
        if (element >= entry.Count()) {
            entry.flags.resize(size_t(element) + 1, 1);
            entry.weights.resize(size_t(element) + 1, 1.0f);
            entry.colours.resize((size_t(element) + 1) * 3, 1.0f);
        }
    } catch (const std::bad_alloc&) {
        entry.flags.resize(entry.weights.size());
        entry.colours.resize(entry.weights.size() * 3);
        return false;
    }
    entry.weights[element] = weight;
    entry.colours[size_t(element) * 3 + 0] = colour[0];
    entry.colours[size_t(element) * 3 + 1] = colour[1];
    entry.colours[size_t(element) * 3 + 2] = colour[2];
    entry.flags[element] = uint8_t(flag != 0 ? 1 : 0);
    return true;
}

}  // namespace mireo
