#pragma once
// Evaluator of the Ramp Texture: keys of a colour and a position, looked up
// at the fractional part of the sum of the texture point's coordinates and
// blended linearly between the two keys around it. Colours blend the linear
// copies, scalars and vectors the colours as entered. Keys need not be
// sorted: the first key placed above the lookup value decides.

#include <cstdint>

#include "core/foundation/Array.h"
#include "shading/ProceduralEvaluator.h"

namespace mireo {

struct RampKeyColor {
    float stored[3] = {0.0f, 0.0f, 0.0f};
    float linear[3] = {0.0f, 0.0f, 0.0f};
};

class RampEvaluator : public ProceduralEvaluator {
public:
    static constexpr uint32_t kEvaluatorType = 10;
    // Keys a parameter may create: a damaged or hostile file cannot ask for
    // billions of them.
    static constexpr uint32_t kMaxKeys = 65536;

    RampEvaluator();
    RampEvaluator(const RampEvaluator& other) = default;

    RefCounted* Duplicate() const override;

    void EvaluateColorAt(float u, float v, float w, Spectrum& out, uint32_t code,
                         const TextureProjectionArray* projections) const override;
    void EvaluateColor(const float direction[3], const ShadingPoint& point, Spectrum& out,
                       uint32_t code) const override;
    // The mean of the keys' colours (black without keys).
    void GetAverageColor(Spectrum& out) const override;
    // The linear colour of the first key of the highest luminance.
    void GetBrightestColor(Spectrum& out) const override;
    float EvaluateScalarAtUV(const float uv[2], const float point[3], uint32_t code,
                             const TextureProjectionArray* projections) const override;
    float EvaluateScalarAt(float u, float v, float w, uint32_t code,
                           const TextureProjectionArray* projections) const override;
    float EvaluateScalar(const float direction[3], const ShadingPoint& point, uint32_t code) const override;
    float GetAverageScalar() const override;
    void EvaluateVectorAt(float out[3], float u, float v, float w, uint32_t code,
                          const TextureProjectionArray* projections) const override;

    uint32_t GetEvaluatorType() const override { return kEvaluatorType; }
    uint32_t GetColorRepresentation() const override { return 2; }
    bool IsZero() const override { return colors.Count() == 0; }
    bool IsConstant() const override { return colors.Count() < 2; }

    uint32_t KeyCount() const { return colors.Count(); }
    // Extends the keys with black keys at 0 to hold index; false when index
    // passes the limit or memory runs out (nothing changes then).
    bool EnsureKey(uint32_t index);
    // Stores the colour as entered and its linear copy at the current gamma.
    void SetKeyColor(uint32_t index, const float rgb[3]);
    void RemoveKeys();
    // Every member of another ramp evaluator (the camera shared).
    void CopySettings(const RampEvaluator& source);

    // The lookup value of a ramp input: its fractional part for inputs from
    // 0 on, below -1 for negative ones.
    static float LookupValue(float input);
    // Blends the keys' stored (linear = false) or linear colours at the
    // texture point; false without keys.
    bool Lookup(const float point[3], bool linear, float out[3]) const;

    Array<RampKeyColor> colors;
    Array<float> positions;
};

}  // namespace mireo
