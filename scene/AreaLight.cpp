#include "scene/AreaLight.h"

#include <cstdio>
#include <new>

#include "core/object/Appearance.h"
#include "core/object/Matrix.h"
#include "core/object/Variant.h"
#include "shading/ConstantTexture.h"

namespace mireo {

namespace {

// The units whose conversion does not use the efficacy.
bool IgnoresEfficacy(uint32_t unit)
{
    return unit >= UnitLumens && unit <= UnitWattsPerNanometreSteradianArea;
}

// A number for the appearance's "Ambient Level": numbers as they are, a
// text read as one (0 when it does not read), a one-element matrix its
// element, anything else 0.
float AmbientLevelOf(const Variant& value)
{
    switch (value.GetKind()) {
    case VariantKind::Integer: return float(value.IntegerValue());
    case VariantKind::Real: return value.RealValue();
    case VariantKind::String: {
        double read = 0.0;
        return std::sscanf(value.GetString().GetText(), "%lf", &read) == 1 ? float(read) : 0.0f;
    }
    case VariantKind::Matrix: {
        const Matrix& matrix = value.GetMatrix();
        return matrix.GetRows() * matrix.GetColumns() == 1 ? matrix.items[0] : 0.0f;
    }
    default: return 0.0f;
    }
}

}  // namespace

AreaLight::AreaLight(const Object* emittance, const ObjectRef& appearanceReference) : appearance(appearanceReference)
{
    if (emittance == nullptr) {
        return;
    }
    if (const auto* diffuse = dynamic_cast<const DiffuseLight*>(emittance)) {
        diffusePart = *diffuse;
        iesPart.SetChildByName(String(LightModule::kColorPath), diffuse->colorTexture, KindTexture);
    } else if (const auto* ies = dynamic_cast<const IesLight*>(emittance)) {
        iesPart = *ies;
        diffusePart.SetChildByName(String(LightModule::kColorPath), ies->colorTexture, KindTexture);
        iesMode = true;
    }
}

void AreaLight::Duplicate(ObjectRef& out) const
{
    out.Release();
    Object* copy = iesMode ? static_cast<Object*>(new (std::nothrow) IesLight(iesPart))
                           : static_cast<Object*>(new (std::nothrow) DiffuseLight(diffusePart));
    if (copy != nullptr) {
        out.InitNew(copy);
    }
}

ObjectRef* AreaLight::SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind kind)
{
    ObjectRef* diffuseSlot = diffusePart.SetChildByName(name, newReference, kind);
    ObjectRef* iesSlot = iesPart.SetChildByName(name, newReference, kind);
    return diffuseSlot != nullptr ? diffuseSlot : iesSlot;
}

Appearance& AreaLight::AppearanceToRead() const
{
    if (appearance && appearance->GetKind() == KindAppearance) {
        return static_cast<Appearance&>(*appearance);
    }
    return SharedDefaultAppearance();
}

Appearance& AreaLight::AppearanceToWrite()
{
    if (!appearance || appearance->GetKind() != KindAppearance) {
        appearance.ResetNew(new Appearance());
    }
    return static_cast<Appearance&>(*appearance);
}

bool AreaLight::GetParameter(const String& name, Variant& value, ObjectStack* stack)
{
    if (name == "Ambient Emitter") {
        value = Variant::FromReal(AppearanceToRead().ambientLevel);
        return true;
    }
    return diffusePart.GetParameter(name, value, stack) || iesPart.GetParameter(name, value, stack) ||
           AppearanceToRead().GetParameter(name, value, stack);
}

bool AreaLight::SetParameter(const String& name, const Variant& reference, ObjectStack* stack)
{
    Variant value(reference);
    value.Detach();
    if (name == "IES File" && value.GetKind() == VariantKind::Boolean) {
        iesMode = value.BooleanValue() != 0;
        return true;
    }
    if (name == "Ambient Emitter") {
        Appearance& target = AppearanceToWrite();
        if (value.GetKind() == VariantKind::Boolean) {
            return target.SetParameter(name, value, stack);
        }
        return target.SetParameter(String("Ambient Level"), Variant::FromReal(AmbientLevelOf(value)), stack);
    }
    const bool diffuse = diffusePart.SetParameter(name, value, stack);
    const bool ies = iesPart.SetParameter(name, value, stack);
    const bool own = AppearanceToWrite().SetParameter(name, value, stack);
    return diffuse || ies || own;
}

StringArray AreaLight::GetParameterOptions(const String& name, ObjectStack* stack)
{
    StringArray options = diffusePart.GetParameterOptions(name, stack);
    return options.Count() != 0 ? options : iesPart.GetParameterOptions(name, stack);
}

bool AreaLight::GetParameterRange(const String& name, float& minimum, float& maximum, float& step,
                                  ObjectStack* stack)
{
    return diffusePart.GetParameterRange(name, minimum, maximum, step, stack) ||
           iesPart.GetParameterRange(name, minimum, maximum, step, stack);
}

Object::UiItemFlags AreaLight::GetUiItemFlags(uint32_t, uint32_t entry) const
{
    // Every state-dependent value is the other one plus 4 (shown disabled).
    const Appearance& settings = AppearanceToRead();
    const uint32_t passive = settings.passiveEmitter != 0 ? 4u : 0u;
    uint32_t first = 0;
    switch (entry) {
    case 0: first = 2; break;
    case 1: first = iesMode ? 7 : 3; break;
    case 2: first = iesMode ? 5 : 1; break;
    case 3: first = iesMode ? 5 : 1; break;
    case 4: first = iesMode || IgnoresEfficacy(diffusePart.powerUnit) ? 5 : 1; break;
    case 5: first = iesMode ? 9 : 13; break;
    case 6: first = iesMode ? 1 : 5; break;
    case 7: first = 1; break;
    case 8: first = settings.ambientEmitter != 0 ? 41 : 45; break;
    case 9: first = 1057 + passive; break;
    case 10: case 11: case 12: case 13: first = 1025 + passive; break;
    default: return UiItemFlags{};
    }
    return UiItemFlags{first, 0};
}

String AreaLight::GetUiItemName(uint32_t, uint32_t entry) const
{
    static constexpr const char* kNames[] = {nullptr,           "Power",            "Power",
                                             "Unit",            "Efficacy",         "IES File",
                                             "Multiplier",      "Passive Emitter",  "Ambient Emitter",
                                             "Emitter Accuracy", "Emitter Min Rays", "Emitter Max Rays",
                                             "Global Photons",  "Caustic Photons"};
    if (entry == 0) {
        return diffusePart.GetChildName(0);
    }
    return entry < 14 ? String(kNames[entry]) : String();
}

AreaLight& EnsureAreaLight(ObjectRef& appearanceSlot)
{
    if (!appearanceSlot || appearanceSlot->GetKind() != KindAppearance) {
        appearanceSlot.ResetNew(new Appearance());
    }
    ObjectRef& emittance = static_cast<Appearance&>(*appearanceSlot).emittance;
    const Emittance* current = emittance && emittance->GetKind() == KindEmittance
                                   ? static_cast<const Emittance*>(emittance.Get())
                                   : nullptr;
    const bool hasLight = current != nullptr && current->GetEmitterConst() != nullptr &&
                          current->GetEmitterConst()->GetEmitterType() != EmitterTypeBase;
    if (hasLight) {
        if (auto* existing = dynamic_cast<AreaLight*>(emittance.Get())) {
            return *existing;
        }
        auto* made = new AreaLight(current, appearanceSlot);
        emittance.ResetNew(made);
        return *made;
    }
    auto* made = new AreaLight(nullptr, appearanceSlot);
    ObjectRef white;
    white.InitNew(new ConstantTexture(1.0f, 1.0f, 1.0f));
    made->SetChildByName(String(LightModule::kColorPath), white, KindTexture);
    emittance.ResetNew(made);
    return *made;
}

}  // namespace mireo
