#pragma once
// The CIE XYZ tristimulus representation (3) of spectral functions. Its
// luminance is Y; it carries the colour-matching curves (81 samples, 380 to
// 780 nm in 5 nm steps, y-bar summing to 1).

#include "shading/TristimulusFunction.h"

namespace mireo {

class XyzSpectralFunction final : public TristimulusFunction {
public:
    static constexpr uint32_t kRepresentation = kXyz;
    static constexpr uint32_t kMatchingCurveLength = 81;

    constexpr XyzSpectralFunction() noexcept = default;
    constexpr XyzSpectralFunction(float x, float y, float z) noexcept : TristimulusFunction(x, y, z) {}
    explicit XyzSpectralFunction(const SpectralFunction& other) { Assign(other); }

    uint32_t Representation() const override { return kRepresentation; }
    float Luminance() const override { return c_[1]; }
    bool HasMatchingCurves() const override { return true; }
    uint32_t MatchingCurveLength() const override { return kMatchingCurveLength; }
    // x-bar for 0, y-bar for 1, z-bar for any other index.
    const float* MatchingCurve(uint32_t component) const override;
    // Sets Y.
    void SetLuminance(float value) override { c_[1] = value; }
};

}  // namespace mireo
