#pragma once
// The RGB representation (2) of spectral functions: linear red, green and
// blue in which (1, 1, 1) is white of luminance 1. Any colour becomes RGB by
// converting it into one of these.

#include "shading/SpectralConversionTable.h"
#include "shading/TristimulusFunction.h"

namespace mireo {

class RgbSpectralFunction final : public TristimulusFunction {
public:
    static constexpr uint32_t kRepresentation = kRgb;

    constexpr RgbSpectralFunction() noexcept = default;
    constexpr RgbSpectralFunction(float r, float g, float b) noexcept : TristimulusFunction(r, g, b) {}
    // Any function converted to RGB.
    explicit RgbSpectralFunction(const SpectralFunction& other) { Assign(other); }

    uint32_t Representation() const override { return kRepresentation; }
    float Luminance() const override { return SpectralConversionTable::RgbLuminance(c_[0], c_[1], c_[2]); }

    float Red() const { return c_[0]; }
    float Green() const { return c_[1]; }
    float Blue() const { return c_[2]; }
};

}  // namespace mireo
