#include "shading/ConstantSpectrumTexture.h"

#include <new>

#include "core/object/Variant.h"
#include "shading/StandaloneEvaluator.h"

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

StringArray ConstantSpectrumTexture::GetParameterNames(ObjectStack*)
{
    StringArray names;
    names.Append(String("Color"));
    return names;
}

bool ConstantSpectrumTexture::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    if (!name.EqualsExact("Color")) return false;
    value = Variant::FromSpectrum(evaluator_.curve);
    return true;
}

bool ConstantSpectrumTexture::SetParameter(const String& name, const Variant& value, ObjectStack*)
{
    if (!name.EqualsExact("Color") || value.GetKind() != VariantKind::Spectrum) return false;
    // Samples into storage of the texture's own: the value's may be borrowed.
    const SpectralCurve& source = value.GetSpectrum();
    SpectralCurve& curve = evaluator_.curve;
    curve.SetRange(source.MinWavelength(), source.MaxWavelength());
    if (!curve.SetSamples(source.Samples(), source.SampleCount())) return false;
    curve.SetLuminance(source.Luminance());
    return true;
}

TextureEvaluator* ConstantSpectrumTexture::CreateEvaluator() const
{
    return StandaloneCopy(evaluator_);
}

}  // namespace mireo
