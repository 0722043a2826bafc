#include "shading/ConstantSpectrumTexture.h"

#include <new>

namespace mireo {

ConstantSpectrumTexture* ConstantSpectrumTexture::FromSampledSpectrum(const SpectralCurve& curve)
{
    auto* texture = new (std::nothrow) ConstantSpectrumTexture();
    if (texture != nullptr) texture->evaluator_.curve = curve;
    return texture;
}

void ConstantSpectrumTexture::Clone(ObjectRef& out) const
{
    out.ResetNew(new (std::nothrow) ConstantSpectrumTexture(*this));
}

bool ConstantSpectrumTexture::SetFromEvaluator(const TextureEvaluator& evaluator)
{
    if (evaluator.GetEvaluatorType() != ConstantSpectrumEvaluator::kEvaluatorType) return false;
    evaluator_.curve = static_cast<const ConstantSpectrumEvaluator&>(evaluator).curve;
    return true;
}

}  // namespace mireo
