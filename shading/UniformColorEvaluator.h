#pragma once
// Base of the evaluators that give one colour everywhere (black body,
// constant spectrum): every colour answer is the derived class's bands at
// the output's wavelengths, every scalar answer its one scalar; normals are
// flat and vectors zero.

#include "core/object/TextureEvaluator.h"

namespace mireo {

class UniformColorEvaluator : public TextureEvaluator {
public:
    // The bands at the wavelengths of out's record, and the scalar.
    virtual void FillBands(Spectrum& out) const = 0;
    virtual float UniformScalar() const = 0;

    void EvaluateColorAt(float, float, float, Spectrum& out, uint32_t, const TextureProjectionArray*) const override
    {
        FillBands(out);
    }
    void EvaluateColorAtUV(const float*, const float*, Spectrum& out, uint32_t,
                           const TextureProjectionArray*) const override
    {
        FillBands(out);
    }
    void EvaluateColor(const float*, const ShadingPoint&, Spectrum& out, uint32_t) const override { FillBands(out); }
    void GetAverageColor(Spectrum& out) const override { FillBands(out); }
    void GetBrightestColor(Spectrum& out) const override { FillBands(out); }
    float EvaluateScalarAtUV(const float*, const float*, uint32_t, const TextureProjectionArray*) const override
    {
        return UniformScalar();
    }
    float EvaluateScalarAt(float, float, float, uint32_t, const TextureProjectionArray*) const override
    {
        return UniformScalar();
    }
    float EvaluateScalar(const float*, const ShadingPoint&, uint32_t) const override { return UniformScalar(); }
    float GetAverageScalar() const override { return UniformScalar(); }
    bool IsConstant() const override { return true; }
};

}  // namespace mireo
