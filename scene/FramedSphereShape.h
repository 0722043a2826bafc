#pragma once
// Render-time sphere of one radius placed by its own frame: the parametric
// queries apply the frame's axes and origin, the ray, bound and distance
// queries work on the ball of the radius about the frame's origin (the
// axes play no part there). The parameter v runs from the south pole (0)
// to the north pole (1); every second band of v is the mirrored sphere
// turned by half a turn.

#include <cstdint>

#include "core/object/Shape.h"

namespace mireo {

class FramedSphereShape : public Shape {
public:
    static constexpr uint32_t kShapeType = 5;

    FramedSphereShape() = default;
    FramedSphereShape(const Frame& placement, float sphereRadius) : frame(placement), radius(sphereRadius) {}
    FramedSphereShape(const FramedSphereShape& other) : Shape(), frame(other.frame), radius(other.radius) {}
    FramedSphereShape& operator=(const FramedSphereShape&) = delete;
    ~FramedSphereShape() override = default;

    void Position(float out[3], const SurfaceParameters& at) const override;
    void DerivativeU(float out[3], const SurfaceParameters& at) const override;
    void DerivativeV(float out[3], const SurfaceParameters& at) const override;
    void SecondDerivativeUU(float out[3], const SurfaceParameters& at) const override;
    void SecondDerivativeUV(float out[3], const SurfaceParameters& at) const override;
    void SecondDerivativeVV(float out[3], const SurfaceParameters& at) const override;
    // The axes applied to the unit direction: not renormalised.
    void Normal(float out[3], const SurfaceParameters& at) const override;
    // Axes: along the meridian towards the south pole, along increasing u,
    // the outward normal; origin on the sphere.
    Frame& GetFrame(Frame& out, const SurfaceParameters& at) const override;
    float AreaDensity(const SurfaceParameters& at) const override;
    float TotalArea() const override;
    bool GetBounds(float minimum[3], float maximum[3]) const override;
    void Centre(float out[3]) const override;
    // Texture v runs from the north pole down.
    void GetUV(float out[2], const SurfaceParameters& at, uint32_t channel, float* area) const override;
    void UVAtPoint(float out[2], const float point[3]) const override;
    SurfaceParameters Locate(const float point[3]) const override;
    // The nearest accepted root.
    bool Intersect(const ShapeRay& ray, Frame& hit) const override;
    // Accepted roots in the order of the quadratic's roots, not by distance;
    // a tangent hit counts twice.
    uint32_t IntersectAll(const ShapeRay& ray, Array<Frame>& hits) const override;
    bool Occluded(const ShapeRay& ray) const override;
    // True when the segment comes within the radius of the centre.
    bool Blocks(const ShapeRay& ray) const override;
    void NormalAtPoint(float out[3], const float point[3]) const override;
    float SignedDistance(const float point[3]) const override;
    uint32_t GetShapeType() const override { return kShapeType; }
    bool IsEmpty() const override { return radius == 0.0f; }
    bool IsParametric() const override { return true; }
    bool HasRigidFrame() const override { return int32_t(frame.mode) <= 1; }

    // A world point in the frame's coordinates, by the frame's mode.
    void ToLocalPoint(float out[3], const float point[3]) const;
    // Parameters of a point given in the frame's coordinates.
    SurfaceParameters LocalPointToParameters(const float local[3]) const;
    // The accepted roots of the segment against the ball, in order (0 to 2).
    uint32_t AcceptedRoots(const ShapeRay& ray, float roots[2]) const;

    Frame frame;
    float radius = 1.0f;

private:
    void HitFrame(const ShapeRay& ray, float t, Frame& out) const;
};

// Re-orthonormalises the axes of a frame in place, keeping the direction of
// the given axis (0, 1 or 2; any other value changes nothing). Origin and
// mode stay. Vectors shorter than FLT_MIN are not normalised.
Frame& OrthonormalizeFrame(Frame& frame, int axis);

}  // namespace mireo
