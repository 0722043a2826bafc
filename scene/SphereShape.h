#pragma once
// Render-time geometry of a sphere of one radius about the origin, in closed
// form. The parameter v runs from the south pole (0) to the north pole (1),
// u once around the z axis from +x towards +y; values outside [0, 1] fold
// over the poles.

#include <cstdint>

#include "core/object/Shape.h"

namespace mireo {

class SphereShape : public Shape {
public:
    static constexpr uint32_t kShapeType = 5;

    SphereShape() = default;
    SphereShape(const SphereShape& other) : Shape(), radius(other.radius) {}
    SphereShape& operator=(const SphereShape&) = delete;
    ~SphereShape() override = default;

    void Position(float out[3], const SurfaceParameters& at) const override;
    void DerivativeU(float out[3], const SurfaceParameters& at) const override;
    void DerivativeV(float out[3], const SurfaceParameters& at) const override;
    // Closed forms of the unfolded parametrisation (not negated beyond a pole).
    void SecondDerivativeUU(float out[3], const SurfaceParameters& at) const override;
    void SecondDerivativeUV(float out[3], const SurfaceParameters& at) const override;
    void SecondDerivativeVV(float out[3], const SurfaceParameters& at) const override;
    void Normal(float out[3], const SurfaceParameters& at) const override;
    // Axes: towards the south pole along the meridian, along increasing u,
    // the outward normal; origin on the sphere; mode 1.
    Frame& GetFrame(Frame& out, const SurfaceParameters& at) const override;
    bool IsUVMirrored(const SurfaceParameters& at) const override;
    // 4 pi r^2: the parametrisation is area-uniform.
    float AreaDensity(const SurfaceParameters& at) const override;
    float TotalArea() const override;
    bool GetBounds(float minimum[3], float maximum[3]) const override;
    void Centre(float out[3]) const override;
    // Texture v runs from the north pole down.
    void GetUV(float out[2], const SurfaceParameters& at, uint32_t channel, float* area) const override;
    bool Intersect(const ShapeRay& ray, Frame& hit) const override;
    // Accepted roots in the order of the quadratic's roots, not by distance.
    uint32_t IntersectAll(const ShapeRay& ray, Array<Frame>& hits) const override;
    bool Occluded(const ShapeRay& ray) const override;
    // The filled ball: true when the segment comes within the radius of the
    // centre (a segment inside the ball blocks).
    bool Blocks(const ShapeRay& ray) const override;
    void NormalAtPoint(float out[3], const float point[3]) const override;
    float SignedDistance(const float point[3]) const override;
    uint32_t GetShapeType() const override { return kShapeType; }
    bool IsEmpty() const override { return radius == 0.0f; }
    bool IsParametric() const override { return true; }
    bool HasRigidFrame() const override { return true; }
    bool ShapeTraitA() const override { return true; }
    bool ShapeTraitB() const override { return true; }
    bool ShapeTraitC() const override { return true; }
    bool ShapeTraitE() const override { return true; }
    bool ShapeTraitF() const override { return true; }
    bool ShapeTraitG() const override { return true; }
    bool ShapeTraitI() const override { return true; }
    bool ShapeTraitL(float) const override { return true; }
    uint32_t FaceCount() const override { return 1; }
    // A zero radius locates every point on the equator.
    SurfaceParameters Locate(const float point[3]) const override;
    SurfaceParameters LocateUniform(const float point[3]) const override;

    // The roots of the line's quadratic accepted by its open flags, in
    // order; answers their count (0 to 2).
    uint32_t AcceptedRoots(const ShapeRay& ray, float roots[2]) const;

    float radius = 1.0f;

protected:
    // The parameter of a hit point in the shape's space.
    virtual SurfaceParameters HitParameter(const float point[3]) const { return SphereShape::Locate(point); }

private:
    // The frame at the hit of root t.
    void HitFrame(const ShapeRay& ray, float t, Frame& out) const;
};

}  // namespace mireo
