#pragma once
// Base of the procedural texture evaluators: the texture's coordinate record,
// the space its pattern lives in (0 "Global", 1 "Local", 2 "UV"; others act
// as "Global") and its tone adjustments, which derived classes apply to
// their colours. It turns the derived class's scalar pattern into a bump
// gradient by finite differences: (difference along u, along v, step x
// scale length), (0, 0, 1) being flat.

#include <cstdint>

#include "core/object/TextureProjection.h"
#include "core/object/TextureCoordinates.h"
#include "core/object/TextureEvaluator.h"
#include "shading/TextureAdjustments.h"

namespace mireo {

class ProceduralEvaluator : public TextureEvaluator {
public:
    ProceduralEvaluator() = default;
    // A copy is unreferenced; the camera gains a reference.
    ProceduralEvaluator(const ProceduralEvaluator& other) = default;

    // Three scalar evaluations around the hit, a step of the root of the
    // footprint (0.001 without one) over GetBumpStepDivisor.
    void EvaluateNormal(float out[3], const ShadingPoint& point, uint32_t code) const override;
    // The same at given coordinates with a step of 0.001 over the divisor.
    void EvaluateNormalAtUV(float out[3], const float uv[2], const Frame& pointFrame, const Frame& objectFrame,
                            uint32_t code, const TextureProjectionArray* projections) const override;
    bool IsOne() const override { return false; }
    bool IsProcedural() const override { return true; }
    // The bump step is divided by it: patterns that vary faster than once
    // per unit answer more.
    virtual float GetBumpStepDivisor() const { return 1.0f; }

    // The texture-space point of a shading point: (u, v, Offset Z) in the
    // "UV" space, else the hit (object-space in "Local") through the
    // record's transform and then the hit model's projection at the record's
    // index.
    void PointAt(float out[3], const ShadingPoint& point, uint32_t code) const;
    // The point of given coordinates: the record's transform unless in the
    // "UV" space, then the given list's projection at the record's index.
    void PointAtCoordinates(float out[3], float u, float v, float w, const TextureProjectionArray* projections) const;

    // The length of the record's scale, times the scale of the model's
    // projection at its index when present.
    float ScaleLength(const TextureProjectionArray* projections) const;

    TextureProjection coordinates;
    int32_t space = TextureCoordinates::Local;
    TextureAdjustments adjustments;
};

}  // namespace mireo
