#include "shading/ConstantSpectrumEvaluator.h"

#include <new>

namespace mireo {

RefCounted* ConstantSpectrumEvaluator::Duplicate() const
{
    return new (std::nothrow) ConstantSpectrumEvaluator(*this);
}

void ConstantSpectrumEvaluator::Fill(Spectrum& out) const
{
    for (int i = 0; i < Spectrum::kBands; ++i) out.values[i] = curve.ValueAt(out.basis->wavelength[i]);
}

void ConstantSpectrumEvaluator::EvaluateColorAt(float, float, float, Spectrum& out, uint32_t,
                                                const TextureProjectionArray*) const
{
    Fill(out);
}

void ConstantSpectrumEvaluator::EvaluateColorAtUV(const float*, const float*, Spectrum& out, uint32_t,
                                                  const TextureProjectionArray*) const
{
    Fill(out);
}

void ConstantSpectrumEvaluator::EvaluateColor(const float*, const ShadingPoint&, Spectrum& out, uint32_t) const
{
    Fill(out);
}

}  // namespace mireo
