#include "shading/ConstantSpectrumEvaluator.h"

#include <new>

namespace mireo {

RefCounted* ConstantSpectrumEvaluator::Duplicate() const
{
    return new (std::nothrow) ConstantSpectrumEvaluator(*this);
}

void ConstantSpectrumEvaluator::FillBands(Spectrum& out) const
{
    for (int i = 0; i < Spectrum::kBands; ++i) out.values[i] = curve.ValueAt(out.basis->wavelength[i]);
}

}  // namespace mireo
