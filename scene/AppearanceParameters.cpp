#include "core/object/Appearance.h"

#include "core/object/Variant.h"
#include "core/object/VariantKind.h"

namespace mireo {

namespace {

constexpr const char* kNames[] = {"Description",      "Two-Sided",          "Shadow Catcher",
                                  "Ambient Level",    "Perceptual Level",   "Emitter Accuracy",
                                  "Emitter Min Rays", "Emitter Max Rays",   "Passive Emitter",
                                  "Ambient Emitter",  "Global Photons",     "Caustic Photons",
                                  "Min Blurred Subdivs", "Max Blurred Subdivs", "Tracing Depth",
                                  "Active Dirt",      "Dirt",               "Repaintable",
                                  "Room",             "Preview"};
constexpr uint32_t kAlwaysListed = 19;
// The type code of "Preview": the address of an RGB pixel buffer.
constexpr int32_t kPreviewType = 2004;

bool Is(const String& name, const char* text) { return name == text; }

// A Boolean read from a value; false when it cannot be converted.
uint8_t ToFlag(const Variant& value)
{
    bool b = false;
    value.GetBoolean(b);
    return b ? 1 : 0;
}

float ToReal(const Variant& value)
{
    float r = 0.0f;
    value.GetReal(r);
    return r;
}

int32_t ToInteger(const Variant& value)
{
    int32_t i = 0;
    value.GetInteger(i);
    return i;
}

bool IsDefaultText(const Variant& value)
{
    return value.GetKind() == VariantKind::String && value.GetString() == "Default";
}

Variant DefaultOrInteger(uint16_t member)
{
    return member == Appearance::kDefault ? Variant::FromText("Default") : Variant::FromInteger(member);
}

}  // namespace

StringArray Appearance::GetParameterNames(ObjectStack*)
{
    StringArray names;
    const uint32_t count = preview.HasPixels() ? kAlwaysListed + 1 : kAlwaysListed;
    for (uint32_t i = 0; i < count; ++i) names.Append(String(kNames[i]));
    return names;
}

bool Appearance::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    struct Flag {
        const char* name;
        uint8_t member;
    };
    const Flag flags[] = {{"Two-Sided", twoSided},           {"Shadow Catcher", shadowCatcher},
                          {"Passive Emitter", passiveEmitter}, {"Ambient Emitter", ambientEmitter},
                          {"Global Photons", globalPhotons},   {"Caustic Photons", causticPhotons},
                          {"Active Dirt", activeDirt},         {"Repaintable", repaintable}};
    for (const Flag& f : flags) {
        if (Is(name, f.name)) {
            value = Variant::FromBoolean(f.member != 0);
            return true;
        }
    }
    struct Real {
        const char* name;
        float member;
    };
    const Real reals[] = {{"Ambient Level", ambientLevel},
                          {"Perceptual Level", perceptualLevel},
                          {"Emitter Accuracy", emitterAccuracy},
                          {"Dirt", dirt}};
    for (const Real& r : reals) {
        if (Is(name, r.name)) {
            value = Variant::FromReal(r.member);
            return true;
        }
    }
    if (Is(name, "Description")) {
        value = Variant::FromString(description);
    } else if (Is(name, "Emitter Min Rays")) {
        value = Variant::FromInteger(emitterMinRays);
    } else if (Is(name, "Emitter Max Rays")) {
        value = Variant::FromInteger(emitterMaxRays);
    } else if (Is(name, "Min Blurred Subdivs")) {
        value = DefaultOrInteger(minBlurredSubdivs);
    } else if (Is(name, "Max Blurred Subdivs")) {
        value = DefaultOrInteger(maxBlurredSubdivs);
    } else if (Is(name, "Tracing Depth")) {
        value = DefaultOrInteger(tracingDepth);
    } else if (Is(name, "Room")) {
        value = room.IsEmpty() ? Variant::FromText("Default") : Variant::FromString(room);
    } else if (Is(name, "Preview")) {
        value = Variant::FromDataPointer(&preview, true);
    } else {
        return false;
    }
    return true;
}

bool Appearance::SetParameter(const String& name, const Variant& value, ObjectStack*)
{
    struct Flag {
        const char* name;
        uint8_t* member;
    };
    const Flag flags[] = {{"Two-Sided", &twoSided},           {"Shadow Catcher", &shadowCatcher},
                          {"Shadow-Only", &shadowCatcher},     {"Passive Emitter", &passiveEmitter},
                          {"Ambient Emitter", &ambientEmitter}, {"Global Photons", &globalPhotons},
                          {"Caustic Photons", &causticPhotons}, {"Active Dirt", &activeDirt},
                          {"Repaintable", &repaintable}};
    bool taken = false;
    for (const Flag& f : flags) {
        if (Is(name, f.name)) {
            *f.member = ToFlag(value);
            taken = true;
            break;
        }
    }
    if (!taken) {
        if (Is(name, "Description")) {
            const bool text = value.GetKind() == VariantKind::String && !value.GetString().IsEmpty();
            description = text ? String(value.GetString()) : String();
        } else if (Is(name, "Ambient Level")) {
            ambientLevel = ToReal(value);
        } else if (Is(name, "Perceptual Level")) {
            perceptualLevel = ToReal(value);
        } else if (Is(name, "Emitter Accuracy")) {
            emitterAccuracy = ToReal(value);
        } else if (Is(name, "Emitter Min Rays")) {
            emitterMinRays = uint16_t(ToInteger(value));
        } else if (Is(name, "Emitter Max Rays")) {
            emitterMaxRays = uint16_t(ToInteger(value));
        } else if (Is(name, "Min Blurred Subdivs") || Is(name, "Max Blurred Subdivs")) {
            uint16_t& member = Is(name, "Min Blurred Subdivs") ? minBlurredSubdivs : maxBlurredSubdivs;
            if (IsDefaultText(value)) {
                member = kDefault;
            } else {
                const uint32_t v = uint32_t(ToInteger(value));
                if (v != kDefault && v > 7) return false;
                member = uint16_t(v);
            }
        } else if (Is(name, "Tracing Depth")) {
            tracingDepth = IsDefaultText(value) ? kDefault : uint16_t(ToInteger(value));
        } else if (Is(name, "Dirt")) {
            if (value.GetKind() == VariantKind::Boolean) {
                activeDirt = value.BooleanValue() != 0 ? 1 : 0;
            } else {
                dirt = ToReal(value);
            }
        } else if (Is(name, "Room")) {
            const bool named = value.GetKind() == VariantKind::String && !value.GetString().IsEmpty() &&
                               !(value.GetString() == "Default");
            room = named ? String(value.GetString()) : String();
        } else if (Is(name, "Preview")) {
            void* image = value.GetDataPointer();
            if (value.GetKind() != VariantKind::DataPointer || image == nullptr) return false;
            if (image != &preview) preview.CopyFrom(*static_cast<const RgbPixelBuffer*>(image));
        } else {
            return false;
        }
    }
    RaiseRevision();
    return true;
}

int32_t Appearance::GetParameterType(const String& name, ObjectStack* stack)
{
    if (Is(name, "Preview")) return kPreviewType;
    Variant value;
    if (!GetParameter(name, value, stack)) return 0;
    return int32_t(value.GetTypeCode());
}

StringArray Appearance::GetParameterOptions(const String& name, ObjectStack*)
{
    StringArray options;
    auto add = [&](const char* text) { options.Append(String(text)); };
    const char* suffix = "Subdivs";
    const uint32_t n = name.Length();
    if (n >= 7 && String(name.GetText() + n - 7) == suffix) {
        for (const char* text : {"Default", "0", "1", "2", "3", "4", "5", "6", "7"}) add(text);
    } else if (Is(name, "Tracing Depth")) {
        for (const char* text :
             {"Default", "0", "1", "2", "3", "4", "5", "6", "8", "10", "12", "15", "20", "25", "30", "50"}) {
            add(text);
        }
    } else if (Is(name, "Room")) {
        add("Default");
        const StringArray& rooms = RoomNameList();
        for (uint32_t i = 0; i < rooms.Count(); ++i) options.Append(rooms[i]);
    }
    return options;
}

String Appearance::GetUiGroupName(uint32_t group) const { return group == 0 ? String("General") : String(); }

Object::UiItemFlags Appearance::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    static constexpr uint32_t kFlags[11] = {1, 1, 1, 0, 33, 2, 1057, 1025, 1025, 1057, 1};
    UiItemFlags flags;
    if (group != 0 || entry > 10) return flags;
    flags.first = entry == 3 ? (activeDirt != 0 ? 1035u : 1039u) : kFlags[entry];
    return flags;
}

String Appearance::GetUiItemName(uint32_t group, uint32_t entry) const
{
    static constexpr const char* kItems[11] = {"Two-Sided",        "Shadow Catcher",      "Repaintable",
                                               "Dirt",             "Dirt",                nullptr,
                                               "Perceptual Level", "Min Blurred Subdivs", "Max Blurred Subdivs",
                                               "Tracing Depth",    "Description"};
    if (group != 0 || entry > 10) return String();
    if (entry == 5) return GetChildName(6);
    return String(kItems[entry]);
}

}  // namespace mireo
