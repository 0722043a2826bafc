#pragma once
// Common part of the three-component spectral functions (RGB, XYZ): three
// floats and the component-wise arithmetic, where another function takes
// part as its conversion into this function's representation.

#include <cstdint>

#include "core/object/SpectralFunction.h"

namespace mireo {

class TristimulusFunction : public SpectralFunction {
public:
    float ValueAt(float wavelength) const override
    {
        (void)wavelength;
        return 0.0f;
    }
    void Fill(float value) override { c_[0] = c_[1] = c_[2] = value; }
    float MinWavelength() const override { return 380.0f; }
    float MaxWavelength() const override { return 780.0f; }
    bool IsZero() const override { return c_[0] == 0.0f && c_[1] == 0.0f && c_[2] == 0.0f; }
    bool IsOne() const override { return c_[0] == 1.0f && c_[1] == 1.0f && c_[2] == 1.0f; }
    bool IsPositive() const override { return c_[0] + c_[1] + c_[2] > 0.0f; }
    float Sum() const override { return c_[0] + c_[1] + c_[2]; }
    float Mean() const override { return (c_[0] + c_[1] + c_[2]) * 0.33333334f; }
    float Maximum() const override
    {
        const float r = c_[0], g = c_[1], b = c_[2];
        return r > g ? (r > b ? r : b) : (g > b ? g : b);
    }
    bool IsTristimulus() const override { return true; }
    uint32_t SampleCount() const override { return 3; }
    // 600, 550 and 450 nm; other indices 0.
    float SampleWavelength(uint32_t index) const override
    {
        return index == 0 ? 600.0f : index == 1 ? 550.0f : index == 2 ? 450.0f : 0.0f;
    }
    // Components 0, 1, 2; other indices read 0 and ignore writes.
    float SampleValue(uint32_t index) const override { return index < 3 ? c_[index] : 0.0f; }
    void SetSampleValue(uint32_t index, float value) override
    {
        if (index < 3) c_[index] = value;
    }

    void SetScaled(const SpectralFunction& other, float s) override;
    void Assign(const SpectralFunction& other) override;
    void AddScalar(float x) override;
    void Add(const SpectralFunction& other) override;
    void SubtractScalar(float x) override;
    void Subtract(const SpectralFunction& other) override;
    void Scale(float s) override;
    void Multiply(const SpectralFunction& other) override;
    void DivideScalar(float s) override;
    void Divide(const SpectralFunction& other) override;
    void AddScaled(const SpectralFunction& other, float s) override;
    void SubtractScaled(const SpectralFunction& other, float s) override;
    void MultiplyScaled(const SpectralFunction& other, float s) override;
    void DivideScaled(const SpectralFunction& other, float s) override;

    const float* Components() const { return c_; }
    float* Components() { return c_; }

protected:
    constexpr TristimulusFunction() noexcept = default;
    constexpr TristimulusFunction(float a, float b, float c) noexcept : c_{a, b, c} {}

    // The other function's three components in this representation (zero
    // when it cannot be converted).
    void Convert(const SpectralFunction& other, float out[3]) const;

    float c_[3] = {0.0f, 0.0f, 0.0f};
};

}  // namespace mireo
