#pragma once
// Render-time form of the Constant Spectrum Texture: one sampled curve
// everywhere, read at the band centres of the output's record; scalars are
// the curve's stored luminance.

#include <cstdint>

#include "core/object/SpectralCurve.h"
#include "core/object/TextureEvaluator.h"

namespace mireo {

class ConstantSpectrumEvaluator : public TextureEvaluator {
public:
    static constexpr uint32_t kEvaluatorType = 3;

    ConstantSpectrumEvaluator() = default;
    explicit ConstantSpectrumEvaluator(const SpectralCurve& spectrum) : curve(spectrum) {}
    ConstantSpectrumEvaluator(const ConstantSpectrumEvaluator& other) : TextureEvaluator(), curve(other.curve) {}

    RefCounted* Duplicate() const override;

    void EvaluateColorAt(float u, float v, float w, Spectrum& out, uint32_t code,
                         const TextureProjectionArray* projections) const override;
    void EvaluateColorAtUV(const float uv[2], const float point[3], Spectrum& out, uint32_t code,
                           const TextureProjectionArray* projections) const override;
    void EvaluateColor(const float direction[3], const ShadingPoint& point, Spectrum& out,
                       uint32_t code) const override;
    void GetAverageColor(Spectrum& out) const override { Fill(out); }
    void GetBrightestColor(Spectrum& out) const override { Fill(out); }
    float EvaluateScalarAtUV(const float*, const float*, uint32_t, const TextureProjectionArray*) const override
    {
        return curve.Luminance();
    }
    float EvaluateScalarAt(float, float, float, uint32_t, const TextureProjectionArray*) const override
    {
        return curve.Luminance();
    }
    float EvaluateScalar(const float*, const ShadingPoint&, uint32_t) const override { return curve.Luminance(); }
    float GetAverageScalar() const override { return curve.Luminance(); }

    uint32_t GetEvaluatorType() const override { return kEvaluatorType; }
    uint32_t GetColorRepresentation() const override { return curve.Representation(); }
    bool IsZero() const override { return curve.IsZero(); }
    bool IsOne() const override { return curve.IsOne(); }
    bool IsConstant() const override { return true; }

    SpectralCurve curve;

private:
    void Fill(Spectrum& out) const;
};

}  // namespace mireo
