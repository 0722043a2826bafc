#include "shading/BlackBodyTexture.h"

#include <new>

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

}  // namespace mireo
