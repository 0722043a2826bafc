#pragma once
// The weighted sum of child evaluators: each child's answer times its
// weight, divided by the sum of the weights when normalising (and that sum
// is above 0) or clamped to [0, 1] when not, then complemented (1 - value)
// when asked. Normals are weighted but neither clamped nor complemented.

#include <cstdint>

#include "core/foundation/Array.h"
#include "shading/CompoundEvaluator.h"

namespace mireo {

class WeightedEvaluator : public CompoundEvaluator {
public:
    static constexpr uint32_t kEvaluatorType = kWeighted;

    WeightedEvaluator() : CompoundEvaluator(kWeighted) { normalization = 1; }
    WeightedEvaluator(const WeightedEvaluator& other) = default;

    using CompoundEvaluator::AppendChild;
    // Appends a child with its weight; false without memory (nothing added).
    bool AppendChild(TextureEvaluator* child, float weight);

    RefCounted* Duplicate() const override;

    void EvaluateColorAt(float u, float v, float w, Spectrum& out, uint32_t code,
                         const TextureProjectionArray* projections) const override;
    void EvaluateColorAtUV(const float uv[2], const float point[3], Spectrum& out, uint32_t code,
                           const TextureProjectionArray* projections) const override;
    void EvaluateColor(const float direction[3], const ShadingPoint& point, Spectrum& out,
                       uint32_t code) const override;
    void GetAverageColor(Spectrum& out) const override;
    void GetBrightestColor(Spectrum& out) const override;
    void EvaluateNormalAtUV(float out[3], const float uv[2], const Frame& pointFrame, const Frame& objectFrame,
                            uint32_t code, const TextureProjectionArray* projections) const override;
    void EvaluateNormal(float out[3], const ShadingPoint& point, uint32_t code) const override;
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
    void EvaluateNormalMap(float out[3], const float direction[3], const ShadingPoint& point,
                           uint32_t code) const override;
    float SpareScalar() const override { return 0.0f; }
    // False with complement; otherwise every child of non-zero weight is zero.
    bool IsZero() const override;
    bool IsOne() const override { return false; }
    // Every child of non-zero weight is constant.
    bool IsConstant() const override;
    bool NeedsShadingPoint() const override;
    bool IsProcedural() const override { return false; }

private:
    template <class Evaluate>
    void WeightedColor(Spectrum& out, Evaluate evaluate) const;
    template <class Evaluate>
    float WeightedScalar(Evaluate evaluate) const;
    template <class Evaluate>
    void WeightedVector(float out[3], Evaluate evaluate) const;
    // The weighted sum of the children's normals; sum of the weights in total.
    template <class Evaluate>
    void WeightedNormalSum(float out[3], float& total, Evaluate evaluate) const;
};

}  // namespace mireo
