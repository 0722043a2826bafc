#include "core/object/Plane.h"

namespace mireo {

Object* Plane::Create()
{
    return new Plane();
}

String Plane::GetClassName() const
{
    return String(kClassName);
}

String Plane::GetRevision() const
{
    return String(kRevision);
}

void Plane::Clone(ObjectRef& out) const
{
    out.ResetNew(new Plane(*this));
}

bool Plane::IsEmpty() const
{
    return false;
}

const Shape& Plane::GetShape() const
{
    return *this;
}

Shape& Plane::GetShape()
{
    return *this;
}

bool Plane::GetBoundingBox(float minimum[3], float maximum[3]) const
{
    return PlaneShape::GetBounds(minimum, maximum);
}

bool Plane::IntersectUV(const RaySegment& ray, Frame& hit, SurfaceParameters& out) const
{
    if (!PlaneShape::Intersect(ToShapeRay(ray), hit)) {
        return false;
    }
    out = PlaneShape::ParametersAtPoint(hit.origin);
    return true;
}

uint32_t Plane::IntersectAllUV(const RaySegment& ray, Array<Frame>& hits, Array<SurfaceParameters>& out) const
{
    const uint32_t n = PlaneShape::IntersectAll(ToShapeRay(ray), hits);
    // Owned storage too small for every hit is replaced; borrowed storage
    // keeps its size and takes the hits that fit.
    if (out.Capacity() < n && !out.IsBorrowed()) {
        out.Reserve(n);
    }
    const uint32_t room = out.Capacity();
    const uint32_t written = n < room ? n : room;
    for (uint32_t i = 0; i < written; ++i) {
        out[i] = PlaneShape::ParametersAtPoint(hits[i].origin);
    }
    out.SetCount(written);
    return n;
}

bool Plane::Occluded(const RaySegment& ray) const
{
    return PlaneShape::Occluded(ToShapeRay(ray));
}

float Plane::PrimitiveCountEstimate() const
{
    return 0.5f;
}

}  // namespace mireo
