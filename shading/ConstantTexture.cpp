#include "shading/ConstantTexture.h"

#include <new>

#include "core/object/Variant.h"
#include "shading/StandaloneEvaluator.h"

namespace mireo {

ConstantTexture* ConstantTexture::FromRGB(const float rgb[3])
{
    return new (std::nothrow) ConstantTexture(rgb[0], rgb[1], rgb[2]);
}

ConstantTexture::~ConstantTexture() = default;

String ConstantTexture::GetClassName() const { return String(kClassName); }

String ConstantTexture::GetRevision() const { return String("$Revision: 116 $"); }

StringArray ConstantTexture::GetParameterNames(ObjectStack*)
{
    StringArray names;
    names.Append(String("Color"));
    return names;
}

bool ConstantTexture::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    if (!name.EqualsExact("Color")) {
        return false;
    }
    const float* rgb = evaluator_.Rgb();
    value = Variant::FromRgb(rgb[0], rgb[1], rgb[2]);
    return true;
}

bool ConstantTexture::SetParameter(const String& name, const Variant& value, ObjectStack*)
{
    if (!name.EqualsExact("Color") || value.GetKind() != VariantKind::Rgb) {
        return false;
    }
    const RgbColor rgb = value.GetRgb();
    evaluator_.SetColor(rgb.red, rgb.green, rgb.blue);
    return true;
}

bool ConstantTexture::SetFromEvaluator(const TextureEvaluator& evaluator)
{
    if (evaluator.GetEvaluatorType() != ConstantEvaluator::kEvaluatorType) {
        return false;
    }
    evaluator_ = static_cast<const ConstantEvaluator&>(evaluator);
    return true;
}

TextureEvaluator* ConstantTexture::CreateEvaluator() const
{
    return StandaloneCopy(evaluator_);
}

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
