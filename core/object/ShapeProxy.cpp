#include "core/object/ShapeProxy.h"

namespace mireo {

void ShapeProxy::Position(float out[3], const SurfaceParameters& at) const
{
    return inner ? inner->Position(out, at) : Shape::Position(out, at);
}

void ShapeProxy::DerivativeU(float out[3], const SurfaceParameters& at) const
{
    return inner ? inner->DerivativeU(out, at) : Shape::DerivativeU(out, at);
}

void ShapeProxy::DerivativeV(float out[3], const SurfaceParameters& at) const
{
    return inner ? inner->DerivativeV(out, at) : Shape::DerivativeV(out, at);
}

void ShapeProxy::Normal(float out[3], const SurfaceParameters& at) const
{
    return inner ? inner->Normal(out, at) : Shape::Normal(out, at);
}

Frame& ShapeProxy::GetFrame(Frame& out, const SurfaceParameters& at) const
{
    return inner ? inner->GetFrame(out, at) : Shape::GetFrame(out, at);
}

float ShapeProxy::AreaDensity(const SurfaceParameters& at) const
{
    return inner ? inner->AreaDensity(at) : Shape::AreaDensity(at);
}

float ShapeProxy::FaceAreaIn(uint32_t face, const Frame& frame) const
{
    return inner ? inner->FaceAreaIn(face, frame) : Shape::FaceAreaIn(face, frame);
}

float ShapeProxy::TotalAreaIn(const Frame& frame) const
{
    return inner ? inner->TotalAreaIn(frame) : Shape::TotalAreaIn(frame);
}

float ShapeProxy::FaceArea(uint32_t face) const
{
    return inner ? inner->FaceArea(face) : Shape::FaceArea(face);
}

float ShapeProxy::TotalArea() const
{
    return inner ? inner->TotalArea() : Shape::TotalArea();
}

bool ShapeProxy::GetBounds(float minimum[3], float maximum[3]) const
{
    return inner ? inner->GetBounds(minimum, maximum) : Shape::GetBounds(minimum, maximum);
}

bool ShapeProxy::Intersect(const ShapeRay& ray, Frame& hit) const
{
    return inner ? inner->Intersect(ray, hit) : Shape::Intersect(ray, hit);
}

uint32_t ShapeProxy::IntersectAll(const ShapeRay& ray, Array<Frame>& hits) const
{
    return inner ? inner->IntersectAll(ray, hits) : Shape::IntersectAll(ray, hits);
}

bool ShapeProxy::Occluded(const ShapeRay& ray) const
{
    return inner ? inner->Occluded(ray) : Shape::Occluded(ray);
}

SurfaceParameters ShapeProxy::ParametersAtPoint(const float point[3]) const
{
    return inner ? inner->ParametersAtPoint(point) : Shape::ParametersAtPoint(point);
}

void ShapeProxy::NormalAtPoint(float out[3], const float point[3]) const
{
    return inner ? inner->NormalAtPoint(out, point) : Shape::NormalAtPoint(out, point);
}

Frame& ShapeProxy::FrameAtPoint(Frame& out, const float point[3]) const
{
    return inner ? inner->FrameAtPoint(out, point) : Shape::FrameAtPoint(out, point);
}

float ShapeProxy::SignedDistance(const float point[3]) const
{
    return inner ? inner->SignedDistance(point) : Shape::SignedDistance(point);
}

bool ShapeProxy::IsOutside(const float point[3], float tolerance) const
{
    return inner ? inner->IsOutside(point, tolerance) : Shape::IsOutside(point, tolerance);
}

bool ShapeProxy::IsInside(const float point[3], float tolerance) const
{
    return inner ? inner->IsInside(point, tolerance) : Shape::IsInside(point, tolerance);
}

bool ShapeProxy::IsOnSurface(const float point[3], float tolerance) const
{
    return inner ? inner->IsOnSurface(point, tolerance) : Shape::IsOnSurface(point, tolerance);
}

uint32_t ShapeProxy::GetFaceVertices(uint32_t face, float out[3][3]) const
{
    return inner ? inner->GetFaceVertices(face, out) : Shape::GetFaceVertices(face, out);
}

uint32_t ShapeProxy::GetFaceNormals(uint32_t face, float out[3][3]) const
{
    return inner ? inner->GetFaceNormals(face, out) : Shape::GetFaceNormals(face, out);
}

bool ShapeProxy::IsEmpty() const
{
    return inner ? inner->IsEmpty() : Shape::IsEmpty();
}

bool ShapeProxy::IsParametric() const
{
    return inner ? inner->IsParametric() : Shape::IsParametric();
}

uint32_t ShapeProxy::FaceCount() const
{
    return inner ? inner->FaceCount() : Shape::FaceCount();
}

bool ShapeProxy::HasMultipleFaces() const
{
    return inner ? inner->HasMultipleFaces() : Shape::HasMultipleFaces();
}

bool ShapeProxy::ShapeTraitH() const
{
    return inner ? inner->ShapeTraitH() : Shape::ShapeTraitH();
}

uint32_t ShapeProxy::GetShapeType() const
{
    return kShapeType;
}

}  // namespace mireo
