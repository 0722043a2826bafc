#pragma once
// Evaluator of the two-colour procedural textures (checker, gradient): the
// pattern gives, at a texture point, the weight w of the High Color in
// low x (1 - w) + high x w. Colour answers blend the linear copies and go
// through the colour form of the adjustments; scalar and vector answers
// blend the colours as entered and go through the display form.

#include "shading/ProceduralEvaluator.h"

namespace mireo {

class ProceduralTextureEvaluator : public ProceduralEvaluator {
public:
    ProceduralTextureEvaluator();

    // Weight of the High Color at a texture point.
    virtual float Blend(const float point[3]) const = 0;

    void EvaluateColorAt(float u, float v, float w, Spectrum& out, uint32_t code,
                         const TextureProjectionArray* projections) const override;
    void EvaluateColor(const float direction[3], const ShadingPoint& point, Spectrum& out,
                       uint32_t code) const override;
    void GetAverageColor(Spectrum& out) const override;
    // The linear colour of the higher luminance, ties to the Low Color.
    void GetBrightestColor(Spectrum& out) const override;
    // The uv argument is not used: the pattern lives at the point.
    float EvaluateScalarAtUV(const float uv[2], const float point[3], uint32_t code,
                             const TextureProjectionArray* projections) const override;
    float EvaluateScalarAt(float u, float v, float w, uint32_t code,
                           const TextureProjectionArray* projections) const override;
    float EvaluateScalar(const float direction[3], const ShadingPoint& point, uint32_t code) const override;
    float GetAverageScalar() const override;
    void EvaluateVectorAt(float out[3], float u, float v, float w, uint32_t code,
                          const TextureProjectionArray* projections) const override;
    void EvaluateVector(float out[3], const float direction[3], const ShadingPoint& point,
                        uint32_t code) const override;
    uint32_t GetColorRepresentation() const override { return 2; }
    bool IsZero() const override { return false; }
    bool IsConstant() const override { return false; }
    bool NeedsShadingPoint() const override { return false; }

    // Stores an entered colour with its linear copy (raised to the current
    // texture gamma) and recomputes the mid colour.
    void SetLowColor(const float rgb[3]);
    void SetHighColor(const float rgb[3]);
    // Every setting of another evaluator of the same layout: coordinates
    // (camera shared), space, adjustments, colours and the pattern fields.
    virtual void CopySettings(const ProceduralTextureEvaluator& source);

    float low[3] = {0.0f, 0.0f, 0.0f};
    float lowLinear[3] = {0.0f, 0.0f, 0.0f};
    float high[3] = {1.0f, 1.0f, 1.0f};
    float highLinear[3] = {1.0f, 1.0f, 1.0f};
    float mid[3] = {0.5f, 0.5f, 0.5f};
    float midLinear[3] = {0.5f, 0.5f, 0.5f};

private:
    void UpdateMid();
    void Mix(float out[3], const float a[3], const float b[3], float w) const;
    void DisplayAt(float out[3], const float point[3]) const;
};

}  // namespace mireo
