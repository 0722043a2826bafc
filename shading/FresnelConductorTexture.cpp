#include "shading/FresnelConductorTexture.h"

#include <new>

#include "core/object/Variant.h"
#include "shading/MeasuredOpticalData.h"
#include "shading/StandaloneEvaluator.h"

namespace mireo {

namespace {

constexpr const char* kNames[] = {"Index of Refraction", "Absorption", "N-K File"};

}  // namespace

FresnelConductorTexture::~FresnelConductorTexture() = default;

String FresnelConductorTexture::GetClassName() const { return String(kClassName); }
String FresnelConductorTexture::GetRevision() const { return String(kRevision); }

void FresnelConductorTexture::Clone(ObjectRef& out) const
{
    out.ResetNew(new (std::nothrow) FresnelConductorTexture(*this));
}

StringArray FresnelConductorTexture::GetParameterNames(ObjectStack*)
{
    StringArray names;
    for (const char* name : kNames) names.Append(String(name));
    return names;
}

bool FresnelConductorTexture::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    const float* triple = nullptr;
    if (name.EqualsExact(kNames[0])) triple = evaluator_.indexOfRefraction;
    else if (name.EqualsExact(kNames[1])) triple = evaluator_.absorption;
    if (triple != nullptr) {
        value = Variant::FromRgb(triple[0], triple[1], triple[2]);
        return true;
    }
    if (name.EqualsExact(kNames[2])) {
        value = Variant::FromString(evaluator_.nkFile);
        return true;
    }
    return false;
}

bool FresnelConductorTexture::SetParameter(const String& name, const Variant& value, ObjectStack*)
{
    float* triple = nullptr;
    if (name.EqualsExact(kNames[0])) triple = evaluator_.indexOfRefraction;
    else if (name.EqualsExact(kNames[1])) triple = evaluator_.absorption;
    if (triple != nullptr) {
        if (value.GetKind() != VariantKind::Rgb) return false;
        const RgbColor rgb = value.GetRgb();
        triple[0] = rgb.red, triple[1] = rgb.green, triple[2] = rgb.blue;
        return true;
    }
    if (!name.EqualsExact(kNames[2])) return false;
    if (value.GetKind() != VariantKind::String && value.GetKind() != VariantKind::File) return false;
    evaluator_.nkFile = String(value.GetString().GetText());
    if (evaluator_.nkFile.IsEmpty()) return true;
    return ReadMeasuredDataRgb(evaluator_.nkFile, evaluator_.indexOfRefraction, evaluator_.absorption,
                               kMeasuredRefraction);
}

StringArray FresnelConductorTexture::GetParameterOptions(const String& name, ObjectStack*)
{
    if (name.EqualsExact(kNames[2])) return ListMeasuredDataFiles(false);
    return StringArray();
}

String FresnelConductorTexture::GetUiGroupName(uint32_t) const { return String("Fresnel Conductor Options"); }

uint32_t FresnelConductorTexture::GetUiGroupSize(uint32_t group) const { return group == 0 ? 3 : 0; }

Object::UiItemFlags FresnelConductorTexture::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    return group == 0 && entry < 3 ? UiItemFlags{1, 0} : UiItemFlags{};
}

String FresnelConductorTexture::GetUiItemName(uint32_t group, uint32_t entry) const
{
    return group == 0 && entry < 3 ? String(kNames[entry]) : String();
}

bool FresnelConductorTexture::SetFromEvaluator(const TextureEvaluator& evaluator)
{
    if (evaluator.GetEvaluatorType() != FresnelConductorEvaluator::kEvaluatorType) return false;
    const auto* source = dynamic_cast<const FresnelConductorEvaluator*>(&evaluator);
    if (source == nullptr) return false;
    evaluator_.CopySettings(*source);
    return true;
}

TextureEvaluator* FresnelConductorTexture::CreateEvaluator() const
{
    return StandaloneCopy(evaluator_);
}

}  // namespace mireo
