#include "shading/BlackBodyTexture.h"

#include <new>

#include "core/object/Variant.h"
#include "shading/StandaloneEvaluator.h"

namespace mireo {

BlackBodyTexture* BlackBodyTexture::FromSettings(float kelvin, float factor)
{
    auto* texture = new (std::nothrow) BlackBodyTexture();
    if (texture != nullptr) {
        texture->evaluator_.temperature = kelvin;
        texture->evaluator_.radiance = factor;
    }
    return texture;
}

void BlackBodyTexture::Clone(ObjectRef& out) const { out.ResetNew(new (std::nothrow) BlackBodyTexture(*this)); }

bool BlackBodyTexture::SetFromEvaluator(const TextureEvaluator& evaluator)
{
    if (evaluator.GetEvaluatorType() != BlackBodyEvaluator::kEvaluatorType) return false;
    const auto& body = static_cast<const BlackBodyEvaluator&>(evaluator);
    evaluator_.temperature = body.temperature;
    evaluator_.radiance = body.radiance;
    return true;
}

StringArray BlackBodyTexture::GetParameterNames(ObjectStack*)
{
    StringArray names;
    names.Append(String("Temperature"));
    return names;
}

bool BlackBodyTexture::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    if (!name.EqualsExact("Temperature")) return false;
    value = Variant::FromReal(evaluator_.temperature);
    return true;
}

bool BlackBodyTexture::SetParameter(const String& name, const Variant& value, ObjectStack*)
{
    if (!name.EqualsExact("Temperature")) return false;
    float kelvin = 0.0f;
    if (!value.GetReal(kelvin)) kelvin = 0.0f;
    evaluator_.temperature = kelvin;
    evaluator_.radiance = BlackBodyEvaluator::NormalizingFactor(evaluator_.temperature);
    return true;
}

TextureEvaluator* BlackBodyTexture::CreateEvaluator() const
{
    return StandaloneCopy(evaluator_);
}

}  // namespace mireo
