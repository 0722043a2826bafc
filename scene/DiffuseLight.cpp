#include "scene/DiffuseLight.h"

#include <new>

#include "core/object/Variant.h"

namespace mireo {

namespace {

// The side-flag bit of "Emitter", "Front Side" or "Back Side"; 0 for others.
uint32_t SideBitOf(const String& name)
{
    if (name == "Emitter") {
        return Emitter::kEmitterSwitch;
    }
    if (name == "Front Side") {
        return Emitter::kFrontSide;
    }
    if (name == "Back Side") {
        return Emitter::kBackSide;
    }
    return 0;
}

}  // namespace

void DiffuseLight::Clone(ObjectRef& out) const
{
    out.Release();
    auto* copy = new (std::nothrow) DiffuseLight(*this);
    if (copy == nullptr) {
        return;
    }
    copy->TakeOwnColorTexture();
    out.InitNew(copy);
}

bool DiffuseLight::IsEmpty() const
{
    return power * efficacy == 0.0f || IsBlack();
}

StringArray DiffuseLight::GetParameterNames(ObjectStack*)
{
    StringArray names;
    for (const char* name : {"Attenuation", "Emitter", "Front Side", "Back Side", "Power", "Efficacy", "Unit"}) {
        names.Append(String(name));
    }
    return names;
}

bool DiffuseLight::GetOwnParameter(const String& name, Variant& value, ObjectStack*)
{
    if (const uint32_t bit = SideBitOf(name)) {
        value = Variant::FromBoolean((sideFlags & bit) != 0);
        return true;
    }
    if (name == "Efficiency") {
        value = Variant::FromReal(efficacy * kWattsPerLumen);
        return true;
    }
    return false;
}

bool DiffuseLight::SetOwnParameter(const String& name, const Variant& value, ObjectStack*)
{
    if (name == "Radiance") {
        // A colour-evaluator reference as a module answers for "...@Base".
        // The evaluator lives inside the other module's texture, which this
        // light does not hold: it keeps its own copy instead.
        auto* source = static_cast<Ref<TextureEvaluator>*>(value.GetDataPointer());
        if (source == nullptr) {
            return false;
        }
        if (!*source) {
            colorEvaluator = nullptr;
            return true;
        }
        RefCounted* copy = source->Get()->Duplicate();
        if (copy == nullptr) {
            return false;
        }
        Ref<TextureEvaluator> owned;
        owned.InitNew(static_cast<TextureEvaluator*>(copy));
        colorEvaluator = owned;
        return true;
    }
    if (const uint32_t bit = SideBitOf(name)) {
        bool on = false;
        value.GetBoolean(on);
        sideFlags = on ? (sideFlags | bit) : (sideFlags & ~bit);
        return true;
    }
    if (name == "Efficiency") {
        float read = 0.0f;
        value.GetReal(read);
        efficacy = read / kWattsPerLumen;
        return true;
    }
    return false;
}

String DiffuseLight::GetOwnUiItemName(uint32_t item) const
{
    return String(item == 0 ? "Front Side" : "Back Side");
}

}  // namespace mireo
