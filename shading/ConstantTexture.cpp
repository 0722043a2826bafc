#include "shading/ConstantTexture.h"

#include <new>

namespace mireo {

ConstantTexture* ConstantTexture::FromRGB(const float rgb[3])
{
    return new (std::nothrow) ConstantTexture(rgb[0], rgb[1], rgb[2]);
}

ConstantTexture::~ConstantTexture() = default;

String ConstantTexture::GetClassName() const { return String(kClassName); }

void ConstantTexture::Clone(ObjectRef& out) const
{
    out.Release();
    if (auto* copy = new (std::nothrow) ConstantTexture(*this)) {
        out.InitNew(copy);
    }
}
const TextureEvaluator* ConstantTexture::GetEvaluatorConst() const { return &evaluator_; }
TextureEvaluator* ConstantTexture::GetEvaluator() { return &evaluator_; }

void ConstantTexture::GetColor(float out[3], const ObjectRef& texture)
{
    const auto* constant = dynamic_cast<const ConstantTexture*>(texture.Get());
    for (int i = 0; i < 3; ++i) {
        out[i] = constant != nullptr ? constant->evaluator_.Rgb()[i] : 0.0f;
    }
}

void MakeConstantTexture(ObjectRef& out, const float rgb[3]) { out.ResetNew(ConstantTexture::FromRGB(rgb)); }

}  // namespace mireo
