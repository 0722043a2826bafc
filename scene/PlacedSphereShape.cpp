#include "scene/PlacedSphereShape.h"

#include <cmath>

namespace mireo {

void PlacedSphereShape::Position(float out[3], const SurfaceParameters& at) const
{
    float local[3];
    SphereShape::Position(local, at);
    placement.TransformPoint(out, local);
}

void PlacedSphereShape::DerivativeU(float out[3], const SurfaceParameters& at) const
{
    float local[3];
    SphereShape::DerivativeU(local, at);
    placement.TransformDirection(out, local);
}

void PlacedSphereShape::DerivativeV(float out[3], const SurfaceParameters& at) const
{
    float local[3];
    SphereShape::DerivativeV(local, at);
    placement.TransformDirection(out, local);
}

void PlacedSphereShape::SecondDerivativeUU(float out[3], const SurfaceParameters& at) const
{
    float local[3];
    SphereShape::SecondDerivativeUU(local, at);
    placement.TransformDirection(out, local);
}

void PlacedSphereShape::SecondDerivativeUV(float out[3], const SurfaceParameters& at) const
{
    float local[3];
    SphereShape::SecondDerivativeUV(local, at);
    placement.TransformDirection(out, local);
}

void PlacedSphereShape::SecondDerivativeVV(float out[3], const SurfaceParameters& at) const
{
    float local[3];
    SphereShape::SecondDerivativeVV(local, at);
    placement.TransformDirection(out, local);
}

void PlacedSphereShape::Normal(float out[3], const SurfaceParameters& at) const
{
    float local[3];
    SphereShape::Normal(local, at);
    placement.TransformDirection(out, local);
}

Frame& PlacedSphereShape::GetFrame(Frame& out, const SurfaceParameters& at) const
{
    // The sphere's own frame has its origin at r times the normal.
    Frame local;
    SphereShape::GetFrame(local, at);
    Frame mapped;
    placement.TransformDirection(mapped.axisX, local.axisX);
    placement.TransformDirection(mapped.axisY, local.axisY);
    placement.TransformDirection(mapped.axisZ, local.axisZ);
    const float* o = placement.origin;
    for (int i = 0; i < 3; ++i) mapped.origin[i] = o[i] + radius * mapped.axisZ[i];
    mapped.mode = IsRigid() ? FrameMode::Orthonormal : placement.mode;
    out = mapped;
    return out;
}

float PlacedSphereShape::AreaDensity(const SurfaceParameters& at) const
{
    if (IsRigid()) return SphereShape::AreaDensity(at);
    return Shape::AreaDensity(at);
}

float PlacedSphereShape::TotalArea() const
{
    if (IsRigid()) return SphereShape::TotalArea();
    return Shape::TotalArea();
}

void PlacedSphereShape::Centre(float out[3]) const
{
    out[0] = placement.origin[0], out[1] = placement.origin[1], out[2] = placement.origin[2];
}

void PlacedSphereShape::ToSphereSpace(float out[3], const float point[3]) const
{
    const double in[3] = {point[0], point[1], point[2]};
    double local[3];
    placement.ToLocal(local, in);
    out[0] = float(local[0]), out[1] = float(local[1]), out[2] = float(local[2]);
}

SurfaceParameters PlacedSphereShape::ParametersAtPoint(const float point[3]) const
{
    float local[3];
    ToSphereSpace(local, point);
    return SphereShape::Locate(local);
}

SurfaceParameters PlacedSphereShape::ParameterAtInFace(const float point[3], uint32_t face) const
{
    float local[3];
    ToSphereSpace(local, point);
    return SphereShape::ParameterAtInFace(local, face);
}

SurfaceParameters PlacedSphereShape::UniformParameterAt(const float point[3]) const
{
    float local[3];
    ToSphereSpace(local, point);
    return SphereShape::LocateUniform(local);
}

SurfaceParameters PlacedSphereShape::HitParameter(const float point[3]) const
{
    return ParametersAtPoint(point);
}

}  // namespace mireo
