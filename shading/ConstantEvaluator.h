#pragma once
// Render-time form of a uniform colour: the entered (display-encoded) RGB and
// its linear copy raised to the texture gamma when the evaluator is made.
// Colours answer the linear copy, scalars the mean of the entered colour.

#include <cmath>
#include <cstdint>
#include <new>

#include "core/foundation/Spectrum.h"
#include "core/object/TextureEvaluator.h"
#include "core/object/SpectralFunction.h"
#include "shading/TextureSettings.h"

namespace mireo {

class ConstantEvaluator : public TextureEvaluator {
public:
    static constexpr uint32_t kEvaluatorType = 1;

    ConstantEvaluator() = default;
    // From an entered colour, linearised with the current texture gamma.
    ConstantEvaluator(float red, float green, float blue) { SetColor(red, green, blue); }
    // A copy is unreferenced.
    ConstantEvaluator(const ConstantEvaluator& other) = default;

    void SetColor(float red, float green, float blue)
    {
        const float gamma = TextureSettings::Gamma();
        rgb_[0] = red, rgb_[1] = green, rgb_[2] = blue;
        for (int i = 0; i < 3; ++i) linear_[i] = std::pow(rgb_[i], gamma);
    }

    RefCounted* Duplicate() const override { return new (std::nothrow) ConstantEvaluator(*this); }
    void EvaluateColorAt(float, float, float, Spectrum& out, uint32_t, const TextureProjectionArray*) const override
    {
        Write(out);
    }
    void EvaluateColorAtUV(const float[2], const float[3], Spectrum& out, uint32_t,
                           const TextureProjectionArray*) const override
    {
        Write(out);
    }
    void EvaluateColor(const float[3], const ShadingPoint&, Spectrum& out, uint32_t) const override { Write(out); }
    void GetAverageColor(Spectrum& out) const override { Write(out); }
    void GetBrightestColor(Spectrum& out) const override { Write(out); }
    float EvaluateScalarAtUV(const float[2], const float[3], uint32_t, const TextureProjectionArray*) const override
    {
        return Scalar();
    }
    float EvaluateScalarAt(float, float, float, uint32_t, const TextureProjectionArray*) const override
    {
        return Scalar();
    }
    float EvaluateScalar(const float[3], const ShadingPoint&, uint32_t) const override { return Scalar(); }
    float GetAverageScalar() const override { return Scalar(); }
    uint32_t GetEvaluatorType() const override { return kEvaluatorType; }
    uint32_t GetColorRepresentation() const override { return SpectralFunction::kRgb; }
    bool IsZero() const override { return rgb_[0] == 0.0f && rgb_[1] == 0.0f && rgb_[2] == 0.0f; }
    bool IsOne() const override { return rgb_[0] == 1.0f && rgb_[1] == 1.0f && rgb_[2] == 1.0f; }
    bool IsConstant() const override { return true; }

    // The entered colour and its linear copy.
    const float* Rgb() const { return rgb_; }
    const float* LinearRgb() const { return linear_; }
    // Both copies given, for callers that linearise with their own gamma.
    void SetColor(const float display[3], const float linear[3])
    {
        for (int i = 0; i < 3; ++i) {
            rgb_[i] = display[i];
            linear_[i] = linear[i];
        }
    }

private:
    // The linear colour on the output's wavelength record.
    void Write(Spectrum& out) const { out.SetRgb(linear_[0], linear_[1], linear_[2]); }
    float Scalar() const { return (rgb_[0] + rgb_[1] + rgb_[2]) * 0.33333334f; }

    float rgb_[3] = {0.0f, 0.0f, 0.0f};
    float linear_[3] = {0.0f, 0.0f, 0.0f};
};

}  // namespace mireo
