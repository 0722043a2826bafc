#include "shading/StandardMedium.h"

#include <new>

#include "shading/ConstantTexture.h"

namespace mireo {

StandardMedium::~StandardMedium() = default;

String StandardMedium::GetClassName() const { return String(kClassName); }

bool StandardMedium::SetFromMaterial(const MediumDescription& description)
{
    if (enabled_ == 0) {
        return false;
    }
    MakeConstantTexture(colorTextures_[0], description.firstColor);
    MakeConstantTexture(colorTextures_[1], description.secondColor);
    absorptionCurve_ = SpectralCurve(kMinWavelength, kMaxWavelength);
    scatteringCurve_ = SpectralCurve(kMinWavelength, kMaxWavelength);
    for (int i = 0; i < 3; ++i) {
        numbers_[i] = description.numbers[i];
    }
    return true;
}

void MakeMediumFromMaterial(ObjectRef& out, const MediumDescription& description)
{
    ObjectRef made;
    made.InitNew(new (std::nothrow) StandardMedium(1));
    if (made && static_cast<StandardMedium&>(*made).SetFromMaterial(description)) {
        out = made;
    } else {
        out.Release();
    }
}

}  // namespace mireo
