#pragma once
// Render-time form of the Constant Spectrum Texture: one sampled curve
// everywhere, read at the band centres of the output's record; scalars are
// the curve's stored luminance.

#include <cstdint>

#include "core/object/SpectralCurve.h"
#include "shading/UniformColorEvaluator.h"

namespace mireo {

class ConstantSpectrumEvaluator : public UniformColorEvaluator {
public:
    static constexpr uint32_t kEvaluatorType = 3;

    ConstantSpectrumEvaluator() = default;
    explicit ConstantSpectrumEvaluator(const SpectralCurve& spectrum) : curve(spectrum) {}
    ConstantSpectrumEvaluator(const ConstantSpectrumEvaluator& other) : UniformColorEvaluator(), curve(other.curve) {}

    RefCounted* Duplicate() const override;
    void FillBands(Spectrum& out) const override;
    // The curve's stored luminance.
    float UniformScalar() const override { return curve.Luminance(); }

    uint32_t GetEvaluatorType() const override { return kEvaluatorType; }
    uint32_t GetColorRepresentation() const override { return curve.Representation(); }
    bool IsZero() const override { return curve.IsZero(); }
    bool IsOne() const override { return curve.IsOne(); }

    SpectralCurve curve;
};

}  // namespace mireo
