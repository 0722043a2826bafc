#pragma once
// Render-time form of the constant spectrum texture: one sampled curve
// everywhere.

#include <cstdint>

#include "core/object/SpectralCurve.h"
#include "core/object/TextureEvaluator.h"

namespace mireo {

class ConstantSpectrumEvaluator : public TextureEvaluator {
public:
    static constexpr uint32_t kEvaluatorType = 3;

    ConstantSpectrumEvaluator() = default;
    explicit ConstantSpectrumEvaluator(const SpectralCurve& spectrum) : curve(spectrum) {}

    uint32_t GetEvaluatorType() const override { return kEvaluatorType; }
    bool IsZero() const override { return curve.IsZero(); }
    bool IsConstant() const override { return true; }

    SpectralCurve curve;
};

}  // namespace mireo
