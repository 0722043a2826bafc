#pragma once
// A counted, free-standing sphere shape with a placement frame: the sphere
// of SphereShape mapped by p -> A p + O. Parametric results follow the
// axes; point and line queries use the centre O and the radius in the
// shape's space and ignore the axes. Users fill placement and radius.

#include "core/object/Frame.h"
#include "scene/SphereShape.h"

namespace mireo {

class PlacedSphereShape final : public SphereShape {
public:
    PlacedSphereShape() = default;
    PlacedSphereShape(const Frame& place, float r) : placement(place) { radius = r; }

    void Position(float out[3], const SurfaceParameters& at) const override;
    void DerivativeU(float out[3], const SurfaceParameters& at) const override;
    void DerivativeV(float out[3], const SurfaceParameters& at) const override;
    void SecondDerivativeUU(float out[3], const SurfaceParameters& at) const override;
    void SecondDerivativeUV(float out[3], const SurfaceParameters& at) const override;
    void SecondDerivativeVV(float out[3], const SurfaceParameters& at) const override;
    // The mapped unit normal, not renormalised.
    void Normal(float out[3], const SurfaceParameters& at) const override;
    // The sphere's frame with mapped axes; mode 1 for a rigid placement,
    // otherwise the placement's mode.
    Frame& GetFrame(Frame& out, const SurfaceParameters& at) const override;
    // 4 pi r^2 for a rigid placement, otherwise from the mapped derivatives.
    float AreaDensity(const SurfaceParameters& at) const override;
    float TotalArea() const override;
    void Centre(float out[3]) const override;
    bool HasRigidFrame() const override { return placement.mode <= FrameMode::Orthonormal; }
    // The point is taken into the sphere's own space first.
    SurfaceParameters ParametersAtPoint(const float point[3]) const override;
    SurfaceParameters ParameterAtInFace(const float point[3], uint32_t face) const override;
    SurfaceParameters UniformParameterAt(const float point[3]) const override;

    // The point in the sphere's own space, by the placement's mode.
    void ToSphereSpace(float out[3], const float point[3]) const;

    Frame placement = Frame::Identity;

protected:
    SurfaceParameters HitParameter(const float point[3]) const override;

private:
    bool IsRigid() const { return placement.mode == FrameMode::Identity || placement.mode == FrameMode::Orthonormal; }
};

}  // namespace mireo
