#include "scene/SpotLight.h"

#include <cmath>
#include <new>

#include "core/object/Variant.h"

namespace mireo {

namespace {

constexpr float kFullAngleDegrees = 114.59156f;  // 360 / pi
constexpr float kHalfAngleRadians = 0.008726646f;  // pi / 360

}  // namespace

void SpotLight::Clone(ObjectRef& out) const
{
    out.Release();
    auto* copy = new (std::nothrow) SpotLight(*this);
    if (copy == nullptr) {
        return;
    }
    copy->TakeOwnColorTexture();
    out.InitNew(copy);
}

StringArray SpotLight::GetParameterNames(ObjectStack*)
{
    StringArray names;
    for (const char* name : {"Attenuation", "Fall Off", "Hot Spot", "Power", "Efficacy", "Unit"}) {
        names.Append(String(name));
    }
    return names;
}

bool SpotLight::GetOwnParameter(const String& name, Variant& value, ObjectStack*)
{
    if (name == "Fall Off" || name == "Hot Spot") {
        const float cosine = name == "Fall Off" ? fallOffCosine : hotSpotCosine;
        value = Variant::FromReal(std::acos(std::fmax(-1.0f, std::fmin(1.0f, cosine))) * kFullAngleDegrees);
        return true;
    }
    return false;
}

bool SpotLight::TakeRadiance(const Variant& value)
{
    if (value.GetKind() != VariantKind::DataPointer) {
        return false;
    }
    auto* source = static_cast<Ref<TextureEvaluator>*>(value.GetDataPointer());
    if (source == nullptr) {
        return false;
    }
    colorEvaluator = *source;
    return true;
}

bool SpotLight::SetOwnParameter(const String& name, const Variant& value, ObjectStack*)
{
    if (name == "Radiance") {
        return TakeRadiance(value);
    }
    if (name == "Fall Off" || name == "Hot Spot") {
        float degrees = 0.0f;
        if (!value.GetReal(degrees)) {
            degrees = 0.0f;
        }
        (name == "Fall Off" ? fallOffCosine : hotSpotCosine) = std::cos(degrees * kHalfAngleRadians);
        return true;
    }
    return false;
}

String SpotLight::GetOwnUiItemName(uint32_t item) const
{
    static const char* const kNames[] = {"Fall Off", "Hot Spot", "Attenuation"};
    return item < 3 ? String(kNames[item]) : String();
}

}  // namespace mireo
