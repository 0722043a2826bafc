#include "core/object/Emittance.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "core/foundation/Spectrum.h"
#include "core/object/Emitter.h"
#include "core/object/KindBase.h"
#include "core/object/Emitter.h"
#include "core/object/Variant.h"

namespace mireo {

namespace {

struct UnitEntry {
    const char* name;
    const char* alias;  // also accepted when set; null for none
};

constexpr UnitEntry kUnits[EmissionUnitCount] = {
    {"Watts", nullptr},       {"W/m2", "Watts/m2"},         {"W/sr", "Watts/sr"},
    {"W/sr/m2", "Watts/sr/m2"}, {"Lumens", nullptr},          {"lm/m2", "Lumens/m2"},
    {"Candelas", nullptr},    {"cd/m2", "Candelas/m2"},     {"W/nm", "Watts/nm"},
    {"W/nm/m2", "Watts/nm/m2"}, {"W/nm/sr", "Watts/nm/sr"}, {"W/nm/sr/m2", "Watts/nm/sr/m2"},
};

// The units in the order editors offer them, and the per-light ones.
constexpr uint32_t kUnitOptionOrder[EmissionUnitCount] = {4, 5, 6, 7, 0, 1, 2, 3, 8, 9, 10, 11};
constexpr uint32_t kPerLightUnitOrder[6] = {4, 6, 0, 2, 8, 10};

StringArray NamesOf(const uint32_t* codes, uint32_t count)
{
    StringArray out;
    for (uint32_t i = 0; i < count; ++i) {
        out.Append(String(kUnits[codes[i]].name));
    }
    return out;
}

}  // namespace

const char* Emittance::UnitName(uint32_t unit)
{
    return unit < EmissionUnitCount ? kUnits[unit].name : nullptr;
}

int32_t Emittance::FindUnit(const String& name)
{
    for (int32_t i = 0; i < EmissionUnitCount; ++i) {
        if (name == kUnits[i].name || (kUnits[i].alias != nullptr && name == kUnits[i].alias)) {
            return i;
        }
    }
    return -1;
}

bool Emittance::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    if (name != "Unit" || UnitName(powerUnit) == nullptr) {
        return false;
    }
    value = Variant::FromText(UnitName(powerUnit));
    return true;
}

bool Emittance::SetParameter(const String& name, const Variant& value, ObjectStack*)
{
    if (name != "Unit" || value.GetKind() != VariantKind::String) {
        return false;
    }
    const int32_t unit = FindUnit(value.GetString());
    if (unit < 0) {
        return false;
    }
    powerUnit = uint32_t(unit);
    return true;
}

StringArray Emittance::GetParameterOptions(const String& name, ObjectStack*)
{
    if (name == "Attenuation") {
        StringArray out;
        out.Append(String("None"));
        out.Append(String("Inverse"));
        out.Append(String("Inverse Square"));
        return out;
    }
    if (name == "Unit") {
        return NamesOf(kUnitOptionOrder, EmissionUnitCount);
    }
    if (name == "Unit (PL)") {
        return NamesOf(kPerLightUnitOrder, 6);
    }
    return StringArray();
}

bool Emittance::GetParameterRange(const String& name, float& minimum, float& maximum, float& step, ObjectStack*)
{
    if (name != "Efficacy") {
        return false;
    }
    minimum = 0.0f;
    maximum = 683.0f;
    step = 1.0f;
    return true;
}

float Emittance::ConvertPower(float power, float efficacy, float angularExtent) const
{
    const float s = GetSpectralLumenScale();
    float k = 1.0f;
    switch (powerUnit) {
    case UnitWatts: case UnitWattsPerArea: k = efficacy / angularExtent; break;
    case UnitWattsPerSteradian: case UnitWattsPerSteradianArea: k = efficacy; break;
    case UnitLumens: case UnitLumensPerArea: k = 1.0f / angularExtent; break;
    case UnitCandelas: case UnitCandelasPerArea: k = 1.0f; break;
    case UnitWattsPerNanometre: case UnitWattsPerNanometreArea: k = s / angularExtent; break;
    case UnitWattsPerNanometreSteradian: case UnitWattsPerNanometreSteradianArea: k = s; break;
    default: break;
    }
    const float scaled = power * kWattsPerLumen;
    return k * scaled;
}

void Emittance::PrepareEmitter(float v)
{
    Emitter* emitter = GetEmitter();
    if (emitter == nullptr || emitter == &SharedDefaultEmitter()) {
        return;  // the shared emitter of the null emittance stays as it is
    }
    if (v > 0.0f) {
        emitter->intensity = v;
        return;
    }
    float n = 1.0f;
    if (powerUnit <= UnitCandelasPerArea) {
        const float luminance = GetColorLuminance();
        n = GetSpectralLumenScale() / std::fmax(luminance, 0.0001f);
    }
    emitter->intensity = emitter->GetPowerToIntensityFactor() * n;
}

Emittance::~Emittance() = default;

ObjectKind Emittance::GetKind() const
{
    return KindEmittance;
}

void Emittance::Duplicate(ObjectRef& out) const
{
    DuplicateUnlessEmpty(*this, out);
}

float Emittance::GetAreaFactor(float area) const
{
    const bool perLight = powerUnit < EmissionUnitCount && (powerUnit & 1u) == 0;
    return perLight && area > 0.0f ? 1.0f / area : 1.0f;
}

const Emitter* Emittance::GetEmitterConst() const
{
    return &SharedDefaultEmitter();
}

Emitter* Emittance::GetEmitter()
{
    return &SharedDefaultEmitter();
}

uint32_t Emittance::GetSubEmittanceCount() const
{
    return 0;
}

ObjectRef* Emittance::GetSubEmittanceSlot(uint32_t)
{
    return nullptr;
}

uint32_t Emittance::GetTextureLinkCount() const
{
    return 0;
}

const ObjectRef* Emittance::GetTextureLinkConst(uint32_t index) const
{
    return const_cast<Emittance*>(this)->GetTextureLink(index);
}

ObjectRef* Emittance::GetTextureLink(uint32_t)
{
    return nullptr;
}

const ObjectRef* Emittance::GetRenderObjectSlotConst(uint32_t index) const
{
    return const_cast<Emittance*>(this)->GetRenderObjectSlot(index);
}

ObjectRef* Emittance::GetRenderObjectSlot(uint32_t)
{
    return nullptr;
}

const ObjectRef* Emittance::GetSelectedTextureLink(int32_t* usage) const
{
    return FirstTextureLinkOrEmpty(*this, kTextureUsage, usage);
}

int32_t Emittance::Query13() const
{
    return 0;
}

ObjectRefArray Emittance::CollectObjects() const
{
    return ObjectRefArray();
}

uint32_t Emittance::MapIndex(uint32_t index) const
{
    return index;
}

bool Emittance::SetAttenuationText(const String& text)
{
    Emitter* emitter = GetEmitter();
    if (emitter == nullptr || emitter == &SharedDefaultEmitter()) {
        return false;  // the null emittance has no attenuation of its own
    }
    float c[3] = {0.0f, 0.0f, 1.0f};
    if (text == "None") {
        c[0] = 1.0f, c[2] = 0.0f;
    } else if (text == "Inverse") {
        c[1] = 1.0f, c[2] = 0.0f;
    } else if (text != "Inverse Square") {
        std::istringstream in(std::string(text.GetText()));
        for (float& value : c) {
            float read = 0.0f;
            if (!(in >> read)) {
                break;
            }
            value = read;
        }
    }
    emitter->constantAttenuation = c[0];
    emitter->linearAttenuation = c[1];
    emitter->quadraticAttenuation = c[2];
    return true;
}

String Emittance::GetAttenuationText() const
{
    const Emitter* e = GetEmitterConst();
    const float c0 = e->constantAttenuation, c1 = e->linearAttenuation, c2 = e->quadraticAttenuation;
    if (c2 != 0.0f) {
        if (c2 == 1.0f && c1 == 0.0f && c0 == 0.0f) {
            return String("Inverse Square");
        }
    } else if (c1 == 0.0f && c0 == 1.0f) {
        return String("None");
    } else if (c1 == 1.0f && c0 == 0.0f) {
        return String("Inverse");
    }
    char text[96];
    std::snprintf(text, sizeof text, "%g %g %g", double(c0), double(c1), double(c2));
    return String(text);
}

void Emittance::SetColorRetrieval(ColorConversion conversion, float real, bool squaring)
{
    colorRetrieval_ = {conversion, real, uint8_t(squaring)};
}

}  // namespace mireo
