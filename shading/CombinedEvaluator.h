#pragma once
// The product of child evaluators: colours band by band, scalars and
// vectors from 1; normals by the product rule, sum over i of n_i times the
// product of the other children's scalars.

#include <cstdint>

#include "shading/CompoundEvaluator.h"

namespace mireo {

class CombinedEvaluator : public CompoundEvaluator {
public:
    static constexpr uint32_t kEvaluatorType = kCombined;

    CombinedEvaluator() : CompoundEvaluator(kCombined) {}
    CombinedEvaluator(const CombinedEvaluator& other) = default;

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
    // Any child is zero.
    bool IsZero() const override;
    // Every child is one (true without children).
    bool IsOne() const override;
    bool IsConstant() const override;
    bool NeedsShadingPoint() const override;
    bool IsProcedural() const override { return false; }

private:
    template <class Evaluate>
    void ProductColor(Spectrum& out, Evaluate evaluate) const;
    template <class Evaluate>
    float ProductScalar(Evaluate evaluate) const;
    template <class Evaluate>
    void ProductVector(float out[3], Evaluate evaluate) const;
    // scalarOf(child) and normalOf(child, out) per child; more than one child.
    template <class Scalar, class Normal>
    void ProductRuleNormal(float out[3], Scalar scalarOf, Normal normalOf) const;
};

}  // namespace mireo
