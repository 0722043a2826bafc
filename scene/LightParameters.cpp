// The named parameters, emitter-type paths and editor layout of a Light.

#include <cstdio>

#include "core/object/Emittance.h"
#include "core/object/Emitter.h"
#include "core/object/ObjectStack.h"
#include "core/object/ParameterPath.h"
#include "core/object/Variant.h"
#include "scene/Light.h"
#include "scene/Scene.h"

namespace mireo {

namespace {

struct NamedParameter {
    const char* name;
    const char* help;
};

constexpr NamedParameter kListed[] = {
    {"Enabled", "Toggle the light on and off."},
    {"Sun", ""},
    {"Manual Sun", ""},
    {"Shadow", "Toggle shadows from this light on and off."},
    {"Soft Shadow", "Toggle soft shadows on and off (based on Radius)."},
    {"Negative Light", "The lighting is reversed."},
    {"Global Photons", "Toggle whether this light generates global photons."},
    {"Caustic Photons", "Toggle whether this light generates caustic photons."},
    {"Frame", "The position and orientation of the light."},
    {"Focus Distance", "The distance along z-axis where the target of the light is."},
    {"Radius Multiplier", "A user multiplier for radius in order to tweak automatic radius generation for sun."},
    {"Radius", "The radius of the sphere (in meters) used for soft shadow."},
    {"Min Rays", "Minimum number of rays to shoot for shadow computation. (biased)"},
    {"Max Rays", "Maximum number of rays to shoot for shadow computation. (biased)"},
    {"Layer", ""},
    {"Light Buffer Index", ""},
    {"Interface Appearance", ""},
};

// The byte a Boolean parameter lives in; null for other names.
uint8_t* FlagOf(Light& light, const String& name)
{
    if (name == "Enabled") return &light.enabled;
    if (name == "Soft Shadow") return &light.softShadow;
    if (name == "Negative Light") return &light.negativeLight;
    if (name == "Global Photons") return &light.globalPhotons;
    if (name == "Caustic Photons") return &light.causticPhotons;
    return nullptr;
}

float* RealOf(Light& light, const String& name)
{
    if (name == "Focus Distance") return &light.focusDistance;
    if (name == "Radius Multiplier") return &light.radiusMultiplier;
    if (name == "Radius") return &light.radius;
    return nullptr;
}

bool ReadBoolean(const Variant& value)
{
    bool out = false;
    return value.GetBoolean(out) && out;
}

int32_t ReadInteger(const Variant& value)
{
    int32_t out = 0;
    return value.GetInteger(out) ? out : 0;
}

float ReadReal(const Variant& value)
{
    float out = 0.0f;
    return value.GetReal(out) ? out : 0.0f;
}

Frame Rigid(const Frame& f)
{
    Frame out = f;
    if (out.mode >= FrameMode::Orthogonal) {
        out.Orthonormalize(2);
    }
    return out;
}

// The emitter type n and the rest of a "./#n/rest" path; false otherwise.
bool ParseTypePath(const String& path, uint32_t& type, String& rest)
{
    unsigned n = 0;
    if (!path.StartsWith("./#") || std::sscanf(path.GetText() + 3, "%u", &n) != 1) {
        return false;
    }
    type = n;
    rest = PathRest(path);
    return true;
}

// The first light (depth first, the light itself first) whose emittance
// makes an emitter of the type.
Light* FindByType(Light& light, uint32_t type)
{
    if (light.GetEmitterType() == type && type != 0) {
        return &light;
    }
    for (ObjectRef& slot : light.childLights) {
        if (slot && slot->GetKind() == KindLight) {
            if (Light* found = FindByType(static_cast<Light&>(*slot), type)) {
                return found;
            }
        }
    }
    return nullptr;
}

bool SetByType(Light& light, uint32_t type, const String& rest, const Variant& value, ObjectStack* stack)
{
    bool any = false;
    if (light.GetEmitterType() == type && type != 0) {
        any |= light.emittance->SetParameterAt(rest, value, stack);
    }
    for (ObjectRef& slot : light.childLights) {
        if (slot && slot->GetKind() == KindLight) {
            any |= SetByType(static_cast<Light&>(*slot), type, rest, value, stack);
        }
    }
    return any;
}

// One emittance per emitter type, the light first, then its descendants.
void CollectEmittancesByType(const Light& light, Object* out[8], uint32_t& count)
{
    const uint32_t type = light.GetEmitterType();
    if (type != 0) {
        bool listed = false;
        for (uint32_t i = 0; i < count; ++i) {
            listed |= static_cast<Emittance*>(out[i])->GetEmitterConst()->GetEmitterType() == type;
        }
        if (!listed && count < 8) {
            out[count++] = light.emittance.Get();
        }
    }
    for (const ObjectRef& slot : light.childLights) {
        if (slot && slot->GetKind() == KindLight) {
            CollectEmittancesByType(static_cast<const Light&>(*slot), out, count);
        }
    }
}

// The emittance and its group index for a light's group g >= 1, and the
// prefix of its item names.
Object* EmittanceGroup(const Light& light, uint32_t group, uint32_t& inner, String& prefix)
{
    if (group == 0) {
        return nullptr;
    }
    if (light.childLights.Count() == 0) {
        if (!light.emittance || group - 1 >= light.emittance->GetUiGroupCount()) {
            return nullptr;
        }
        inner = group - 1;
        prefix = String::Concat(String::Concat(String("./"), light.emittance->GetName()), String("/"));
        return light.emittance.Get();
    }
    Object* list[8];
    uint32_t count = 0;
    CollectEmittancesByType(light, list, count);
    uint32_t g = group - 1;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t groups = list[i]->GetUiGroupCount();
        if (g < groups) {
            char text[32];
            std::snprintf(text, sizeof text, "./#%u/",
                          static_cast<Emittance*>(list[i])->GetEmitterConst()->GetEmitterType());
            inner = g;
            prefix = String(text);
            return list[i];
        }
        g -= groups;
    }
    return nullptr;
}

struct GeneralItem {
    const char* name;
    uint32_t first;
    uint32_t second;
};

constexpr uint32_t kWord20 = 1048576u;
constexpr uint32_t kWord20And13 = 1056768u;
constexpr uint32_t kWord28And20 = 269484032u;

}  // namespace

StringArray Light::GetParameterNames(ObjectStack*)
{
    StringArray names;
    for (const NamedParameter& p : kListed) {
        names.Append(String(p.name));
    }
    return names;
}

String Light::GetParameterHelp(const String& name, ObjectStack*)
{
    for (const NamedParameter& p : kListed) {
        if (name == p.name) {
            return String(p.help);
        }
    }
    if (name == "Group Frame") {
        return String("The position and orientation of the whole group.");
    }
    return String();
}

bool Light::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    if (uint8_t* flag = FlagOf(*this, name)) {
        value = Variant::FromBoolean(*flag != 0);
    } else if (float* real = RealOf(*this, name)) {
        value = Variant::FromReal(*real);
    } else if (name == "Sun" || name == "Manual Sun") {
        value = Variant::FromBoolean((sunFlags & (name == "Sun" ? kSunBit : kManualSunBit)) != 0);
    } else if (name == "Shadow") {
        value = Variant::FromBoolean(shadow != 0);
    } else if (name == "Frame") {
        value = Variant::FromTransform(frame);
    } else if (name == "Min Rays" || name == "Max Rays") {
        value = Variant::FromInteger(name == "Min Rays" ? minRays : maxRays);
    } else if (name == "Layer") {
        value = Variant::FromInteger(int32_t(layer & 31u));
    } else if (name == "Light Buffer Index") {
        value = Variant::FromInteger(lightBufferIndex);
    } else if (name == "Interface Appearance") {
        value = Variant::FromString(interfaceAppearance ? interfaceAppearance->GetLabelConst() : String());
    } else if (name == "Soft Shadow (m)") {
        value = Variant::FromReal(radius);
    } else {
        return false;
    }
    return true;
}

bool Light::SetParameter(const String& name, const Variant& value, ObjectStack* stack)
{
    if (uint8_t* flag = FlagOf(*this, name)) {
        *flag = ReadBoolean(value) ? 1 : 0;
    } else if (float* real = RealOf(*this, name)) {
        *real = ReadReal(value);
    } else if (name == "Sun" || name == "Manual Sun") {
        const uint8_t bit = name == "Sun" ? kSunBit : kManualSunBit;
        sunFlags = ReadBoolean(value) ? (sunFlags | bit) : uint8_t(sunFlags & ~bit);
    } else if (name == "Shadow") {
        shadow = ReadBoolean(value) ? 1 : 0;
    } else if (name == "Soft Shadow (m)") {
        if (value.GetKind() == VariantKind::Boolean) {
            softShadow = ReadBoolean(value) ? 1 : 0;
        } else {
            radius = ReadReal(value);
        }
    } else if (name == "Min Rays" || name == "Max Rays") {
        const int32_t v = ReadInteger(value);
        (name == "Min Rays" ? minRays : maxRays) = v > 1 ? v : 1;
    } else if (name == "Layer") {
        layer = (layer & ~31u) | (uint32_t(ReadInteger(value)) & 31u);
        LayersChangedFlag = 1;
    } else if (name == "Light Buffer Index") {
        lightBufferIndex = uint16_t(ReadInteger(value));
    } else if (name == "Frame") {
        frame = Rigid(value.GetTransform());
    } else if (name == "Group Frame") {
        const Frame target = value.GetTransform();
        if (childLights.Count() != 0) {
            Frame delta;
            target.Compose(delta, frame.Inverted());
            for (ObjectRef& slot : childLights) {
                if (!slot || slot->GetKind() != KindLight) {
                    slot.ResetNew(new Light());
                }
                Light& child = static_cast<Light&>(*slot);
                Frame moved;
                delta.Compose(moved, child.frame);
                child.frame = Rigid(moved);
                child.ApplyToDescendants(delta);
            }
        }
        frame = Rigid(target);
    } else if (name == "Multiplier") {
        return ScalePower(ReadReal(value));
    } else if (name == "Interface Appearance") {
        Variant sceneValue;
        if (stack == nullptr || !stack->GetParameterAt(String("Scene"), sceneValue, nullptr)) {
            return false;
        }
        auto* scene = dynamic_cast<Scene*>(static_cast<Object*>(sceneValue.GetDataPointer()));
        if (scene == nullptr) {
            return false;
        }
        const String& wanted = value.GetString();
        if (wanted.IsEmpty()) {
            interfaceAppearance.Release();
            return true;
        }
        for (const ObjectRef& slot : scene->appearanceProxies) {
            if (slot && slot->HasName(wanted)) {
                interfaceAppearance = slot;
                return true;
            }
        }
        return false;
    } else {
        return false;
    }
    return true;
}

bool Light::GetParameterAt(const String& path, Variant& value, ObjectStack* stack)
{
    uint32_t type = 0;
    String rest;
    if (childLights.Count() != 0 && ParseTypePath(path, type, rest)) {
        Light* match = FindByType(*this, type);
        return match != nullptr && match->emittance->GetParameterAt(rest, value, stack);
    }
    return Object::GetParameterAt(path, value, stack);
}

bool Light::SetParameterAt(const String& path, const Variant& value, ObjectStack* stack)
{
    uint32_t type = 0;
    String rest;
    if (childLights.Count() != 0 && ParseTypePath(path, type, rest)) {
        return SetByType(*this, type, rest, value, stack);
    }
    return Object::SetParameterAt(path, value, stack);
}

StringArray Light::GetParameterOptionsAt(const String& path, ObjectStack* stack)
{
    const auto perLight = [](const String& p) { return p.EndsWith("/Unit") || p == "Unit" ? p + " (PL)" : p; };
    uint32_t type = 0;
    String rest;
    if (childLights.Count() != 0 && ParseTypePath(path, type, rest)) {
        Light* match = FindByType(*this, type);
        return match != nullptr ? match->emittance->GetParameterOptionsAt(perLight(rest), stack) : StringArray();
    }
    return Object::GetParameterOptionsAt(path.EndsWith("/Unit") ? path + " (PL)" : path, stack);
}

uint32_t Light::GetUiGroupCount() const
{
    if (childLights.Count() == 0) {
        return 1 + (emittance ? emittance->GetUiGroupCount() : 0);
    }
    Object* list[8];
    uint32_t count = 0;
    CollectEmittancesByType(*this, list, count);
    uint32_t groups = 1;
    for (uint32_t i = 0; i < count; ++i) {
        groups += list[i]->GetUiGroupCount();
    }
    return groups;
}

String Light::GetUiGroupName(uint32_t group) const
{
    if (group == 0) {
        return String("General");
    }
    uint32_t inner = 0;
    String prefix;
    Object* source = EmittanceGroup(*this, group, inner, prefix);
    return source != nullptr ? source->GetUiGroupName(inner) : String();
}

uint32_t Light::GetUiGroupSize(uint32_t group) const
{
    if (group == 0) {
        return (sunFlags & kSunBit) != 0 ? 9 : 7;
    }
    uint32_t inner = 0;
    String prefix;
    Object* source = EmittanceGroup(*this, group, inner, prefix);
    return source != nullptr ? source->GetUiGroupSize(inner) : 0;
}

Object::UiItemFlags Light::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    const bool sun = (sunFlags & kSunBit) != 0;
    const bool manual = (sunFlags & kManualSunBit) != 0;
    if (group == 0) {
        const GeneralItem sunItems[9] = {
            {"Enabled", 1, kWord28And20},       {"Shadow", 1, kWord20},
            {"Manual Sun", 1, kWord20},         {"Soft Shadow", manual ? 65u : 85u, kWord20And13},
            {"Radius Multiplier", 1, kWord28And20}, {"Min Rays", 1025, kWord20},
            {"Max Rays", 1025, kWord20},        {"Global Photons", 1025, kWord20},
            {"Caustic Photons", 1025, kWord20},
        };
        const GeneralItem otherItems[7] = {
            {"Enabled", 1, kWord28And20},  {"Shadow", 1, kWord20},  {"Soft Shadow (m)", softShadow ? 9u : 13u, kWord20And13},
            {"Min Rays", 1025, kWord20},   {"Max Rays", 1025, kWord20}, {"Global Photons", 1025, kWord20},
            {"Caustic Photons", 1025, kWord20},
        };
        if (sun ? entry < 9 : entry < 7) {
            const GeneralItem& item = sun ? sunItems[entry] : otherItems[entry];
            return UiItemFlags{item.first, item.second};
        }
        return UiItemFlags{};
    }
    uint32_t inner = 0;
    String prefix;
    Object* source = EmittanceGroup(*this, group, inner, prefix);
    if (source == nullptr) {
        return UiItemFlags{};
    }
    UiItemFlags flags = source->GetUiItemFlags(inner, entry);
    if (sun) {
        flags.first |= manual ? 0x40u : 0x44u;
    }
    if ((flags.second & 0x80000u) != 0) {
        flags.second = (flags.second & ~(0x80000u | 0x100000u)) | 0x100000u;
    }
    return flags;
}

String Light::GetUiItemName(uint32_t group, uint32_t entry) const
{
    if (group == 0) {
        const bool sun = (sunFlags & kSunBit) != 0;
        const char* sunNames[9] = {"Enabled",  "Shadow",   "Manual Sun",     "Soft Shadow",    "Radius Multiplier",
                                   "Min Rays", "Max Rays", "Global Photons", "Caustic Photons"};
        const char* otherNames[7] = {"Enabled",  "Shadow",         "Soft Shadow (m)", "Min Rays",
                                     "Max Rays", "Global Photons", "Caustic Photons"};
        if (sun ? entry < 9 : entry < 7) {
            return String(sun ? sunNames[entry] : otherNames[entry]);
        }
        return String();
    }
    uint32_t inner = 0;
    String prefix;
    Object* source = EmittanceGroup(*this, group, inner, prefix);
    if (source == nullptr) {
        return String();
    }
    return PathJoinSelected(source->GetUiItemName(inner, entry), prefix);
}

}  // namespace mireo
