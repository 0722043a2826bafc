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
        : rgb_{red, green, blue}, linear_{red, green, blue}, color_(Spectrum::FromRgb(red, green, blue))
    {
    }
    // A copy is unreferenced.
    ConstantEvaluator(const ConstantEvaluator& other) = default;

    RefCounted* Duplicate() const override { return new (std::nothrow) ConstantEvaluator(*this); }
    // The colour on the record of out.
    void GetAverageColor(Spectrum& out) const override { out.SetRgb(linear_[0], linear_[1], linear_[2]); }
    void GetBrightestColor(Spectrum& out) const override { out.SetRgb(linear_[0], linear_[1], linear_[2]); }
    void EvaluateColorAtUV(float, float, float, Spectrum& out, int32_t, const TextureProjectionArray*) const override
    {
        out.SetRgb(linear_[0], linear_[1], linear_[2]);
    }
    void EvaluateColor(const float[3], const ShadingPoint&, Spectrum& out, int32_t) const override
    {
        out.SetRgb(linear_[0], linear_[1], linear_[2]);
    }
    float GetAverageScalar() const override { return (rgb_[0] + rgb_[1] + rgb_[2]) / 3.0f; }
    uint32_t GetEvaluatorType() const override { return kEvaluatorType; }
    bool IsZero() const override { return rgb_[0] == 0.0f && rgb_[1] == 0.0f && rgb_[2] == 0.0f; }
    bool IsOne() const override { return rgb_[0] == 1.0f && rgb_[1] == 1.0f && rgb_[2] == 1.0f; }
    bool IsConstant() const override { return true; }

    // The display colour and the linear colour the evaluations give.
    const float* Rgb() const { return rgb_; }
    const float* LinearRgb() const { return linear_; }
    const Spectrum& Color() const { return color_; }
    void SetColor(const float display[3], const float linear[3])
    {
        for (int i = 0; i < 3; ++i) {
            rgb_[i] = display[i];
            linear_[i] = linear[i];
        }
        color_ = Spectrum::FromRgb(linear[0], linear[1], linear[2]);
    }

private:
    float rgb_[3] = {0.0f, 0.0f, 0.0f};
    float linear_[3] = {0.0f, 0.0f, 0.0f};
    Spectrum color_{};
};

}  // namespace mireo
