#pragma once
// Render-time form of a texture. The base is the empty evaluator: black,
// zero and constant everywhere. Evaluators are immutable while a render
// runs and shared by counted references.

#include <cstdint>

#include "core/foundation/Spectrum.h"
#include "core/object/RefCounted.h"
#include "core/object/StaticDefault.h"

namespace mireo {

struct ShadingPoint;
class TextureProjectionArray;

class TextureEvaluator : public RefCounted {
public:
    constexpr TextureEvaluator() noexcept = default;

    virtual void GetAverageColor(Spectrum& out) const { out.SetZero(); }
    virtual void GetBrightestColor(Spectrum& out) const { out.SetZero(); }
    // The mean value as one number, without coordinates.
    virtual float GetAverageScalar() const { return 0.0f; }
    // 0 base, 1 constant, 4 bitmap, ...
    virtual uint32_t GetEvaluatorType() const { return 0; }
    virtual bool IsZero() const { return true; }
    virtual bool IsOne() const { return false; }
    virtual bool IsConstant() const { return true; }

    // Evaluations. A direction is three floats; code selects the evaluation's
    // coordinate variant; a projection list (may be null) overrides the
    // coordinates as a model's does. The base is black and zero.
    virtual void EvaluateColorAtUV(float u, float v, float w, Spectrum& out, int32_t code,
                                   const TextureProjectionArray* projections) const
    {
        (void)u, (void)v, (void)w, (void)code, (void)projections;
        out.SetZero();
    }
    virtual void EvaluateColor(const float direction[3], const ShadingPoint& point, Spectrum& out,
                               int32_t code) const
    {
        (void)direction, (void)point, (void)code;
        out.SetZero();
    }
    // A tangent-space normal; the base leaves the surface normal (0, 0, 1).
    virtual void EvaluateNormal(float out[3], const ShadingPoint& point, int32_t code) const
    {
        (void)point, (void)code;
        out[0] = 0.0f;
        out[1] = 0.0f;
        out[2] = 1.0f;
    }
    virtual float EvaluateScalarAtPoint(const float* coordinates, const float point[3], int32_t code,
                                        const TextureProjectionArray* projections) const
    {
        (void)coordinates, (void)point, (void)code, (void)projections;
        return 0.0f;
    }
    virtual float EvaluateScalarAtUV(float u, float v, float w, int32_t code,
                                     const TextureProjectionArray* projections) const
    {
        (void)u, (void)v, (void)w, (void)code, (void)projections;
        return 0.0f;
    }
    virtual float EvaluateScalar(const float direction[3], const ShadingPoint& point, int32_t code) const
    {
        (void)direction, (void)point, (void)code;
        return 0.0f;
    }
    virtual void EvaluateVectorAtUV(float out[3], float u, float v, float w, int32_t code,
                                    const TextureProjectionArray* projections) const
    {
        (void)u, (void)v, (void)w, (void)code, (void)projections;
        out[0] = out[1] = out[2] = 0.0f;
    }
    virtual void EvaluateVector(float out[3], const float direction[3], const ShadingPoint& point,
                                int32_t code) const
    {
        (void)direction, (void)point, (void)code;
        out[0] = out[1] = out[2] = 0.0f;
    }
};

// The evaluator of a texture that has none.
inline TextureEvaluator& SharedNullEvaluator()
{
    return SharedDefaultSlot<TextureEvaluator, DefaultRank::SharedNullEvaluator>::Get();
}
template <>
struct SharedDefaultOf<TextureEvaluator> {
    static TextureEvaluator& Get() { return SharedNullEvaluator(); }
};

}  // namespace mireo
