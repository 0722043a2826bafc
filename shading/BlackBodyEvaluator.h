#pragma once
// Render-time form of the black-body texture: the radiance of a black body
// of a temperature, scaled by a factor.

#include <cstdint>

#include "core/object/SpectralCurve.h"
#include "core/object/TextureEvaluator.h"

namespace mireo {

class BlackBodyEvaluator : public TextureEvaluator {
public:
    static constexpr uint32_t kEvaluatorType = 2;

    BlackBodyEvaluator() = default;
    BlackBodyEvaluator(float kelvin, float factor) : temperature(kelvin), radiance(factor) {}

    uint32_t GetEvaluatorType() const override { return kEvaluatorType; }
    bool IsZero() const override { return radiance == 0.0f; }
    bool IsConstant() const override { return true; }

    // 81 samples over 380-780 nm of factor x Planck's law at the
    // temperature, with their luminance.
    static void Curve(SpectralCurve& out, float kelvin, float factor);

    float temperature = 5800.0f;
    float radiance = 1.0f;
};

}  // namespace mireo
