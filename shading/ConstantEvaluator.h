#pragma once
// Render-time form of a constant colour: the same colour everywhere.

#include <cstdint>
#include <new>

#include "core/foundation/Spectrum.h"
#include "shading/TextureEvaluator.h"

namespace mireo {

class ConstantEvaluator : public TextureEvaluator {
public:
    static constexpr uint32_t kEvaluatorType = 1;

    ConstantEvaluator() = default;
    ConstantEvaluator(float red, float green, float blue)
        : rgb_{red, green, blue}, color_(Spectrum::FromRgb(red, green, blue))
    {
    }
    // A copy is unreferenced.
    ConstantEvaluator(const ConstantEvaluator& other) = default;

    RefCounted* Duplicate() const override { return new (std::nothrow) ConstantEvaluator(*this); }
    void GetAverageColor(Spectrum& out) const override { out = color_; }
    void GetBrightestColor(Spectrum& out) const override { out = color_; }
    float GetAverageScalar() const override { return (rgb_[0] + rgb_[1] + rgb_[2]) / 3.0f; }
    uint32_t GetEvaluatorType() const override { return kEvaluatorType; }
    bool IsZero() const override { return rgb_[0] == 0.0f && rgb_[1] == 0.0f && rgb_[2] == 0.0f; }
    bool IsOne() const override { return rgb_[0] == 1.0f && rgb_[1] == 1.0f && rgb_[2] == 1.0f; }
    bool IsConstant() const override { return true; }

    const float* Rgb() const { return rgb_; }
    const Spectrum& Color() const { return color_; }

private:
    float rgb_[3] = {0.0f, 0.0f, 0.0f};
    Spectrum color_{};
};

}  // namespace mireo
