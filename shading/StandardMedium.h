#pragma once
// The Standard Medium: a participating medium given by two colour textures,
// absorption and scattering spectral curves and three numbers. It takes a
// material's medium description only while enabled.

#include <cstdint>

#include "core/object/MediumObject.h"
#include "shading/MediumDescription.h"
#include "core/object/SpectralCurve.h"

namespace mireo {

class StandardMedium : public MediumObject {
public:
    static constexpr const char* kClassName = "Standard Medium";
    static constexpr float kMinWavelength = 380.0f;
    static constexpr float kMaxWavelength = 780.0f;

    explicit StandardMedium(int32_t enableSwitch) : enabled_(enableSwitch) {}
    ~StandardMedium() override;

    String GetClassName() const override;
    bool HasNoEffect() const override { return false; }

    // False when the medium is not enabled. Otherwise its two colour
    // textures become new Constant Textures of the description's colours,
    // its curves are reset to 380-780 nm and it takes the three numbers.
    bool SetFromMaterial(const MediumDescription& description);

    bool IsMediumEnabled() const { return enabled_ != 0; }
    const ObjectRef& ColorTexture(uint32_t index) const { return colorTextures_[index & 1]; }
    const SpectralCurve& AbsorptionCurve() const { return absorptionCurve_; }
    const SpectralCurve& ScatteringCurve() const { return scatteringCurve_; }
    const float* Numbers() const { return numbers_; }

private:
    int32_t enabled_;
    ObjectRef colorTextures_[2];
    SpectralCurve absorptionCurve_{kMinWavelength, kMaxWavelength};
    SpectralCurve scatteringCurve_{kMinWavelength, kMaxWavelength};
    float numbers_[3] = {0.0f, 0.0f, 0.0f};
};

// A new enabled Standard Medium set from the description, or an empty
// reference when the medium refuses it or cannot be made.
void MakeMediumFromMaterial(ObjectRef& out, const MediumDescription& description);

}  // namespace mireo
