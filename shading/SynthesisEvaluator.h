#pragma once
// A chain of child evaluators: the vector answer of each child is the
// coordinate point of the next, and the last child gives the answer. Only
// the first step sees the caller's projection list. Scalars are the mean of
// the chained vector; normals the component product of every child's own.

#include <cstdint>

#include "shading/CompoundEvaluator.h"

namespace mireo {

class SynthesisEvaluator : public CompoundEvaluator {
public:
    static constexpr uint32_t kEvaluatorType = kSynthesis;

    SynthesisEvaluator() : CompoundEvaluator(kSynthesis) {}
    SynthesisEvaluator(const SynthesisEvaluator& other) = default;

    RefCounted* Duplicate() const override;

    void EvaluateColorAt(float u, float v, float w, Spectrum& out, uint32_t code,
                         const TextureProjectionArray* projections) const override;
    // The chain starts at the point; uv is passed only to a single child.
    void EvaluateColorAtUV(const float uv[2], const float point[3], Spectrum& out, uint32_t code,
                           const TextureProjectionArray* projections) const override;
    void EvaluateColor(const float direction[3], const ShadingPoint& point, Spectrum& out,
                       uint32_t code) const override;
    // The last child's.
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
    // The last child's (true without children).
    bool IsZero() const override;
    bool IsOne() const override { return false; }
    // Any child is constant.
    bool IsConstant() const override;
    // The first child's.
    bool NeedsShadingPoint() const override;
    bool IsProcedural() const override { return false; }

private:
    // Runs the children between the first and the last on p (no projections).
    void ChainMiddle(float p[3], uint32_t code) const;
    template <class Evaluate>
    void ComponentProduct(float out[3], Evaluate evaluate) const;
};

}  // namespace mireo
