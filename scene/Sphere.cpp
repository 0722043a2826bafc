#include "scene/Sphere.h"

#include <cstdio>

#include "core/object/Matrix.h"
#include "core/object/Variant.h"

namespace mireo {

namespace {

SurfaceParameters HitParameters(const Sphere& sphere, const Frame& hit)
{
    SurfaceParameters at = sphere.SphereShape::Locate(hit.origin);
    at.face = 0;
    at.mode = 0;
    return at;
}

}  // namespace

Object* Sphere::Create() { return new Sphere(); }

String Sphere::GetClassName() const { return String(kClassName); }

String Sphere::GetRevision() const { return String(kRevision); }

void Sphere::Clone(ObjectRef& out) const { out.ResetNew(new Sphere(*this)); }

bool Sphere::IsEmpty() const { return false; }

StringArray Sphere::GetParameterNames(ObjectStack*)
{
    StringArray names;
    names.Append(String("Radius"));
    return names;
}

bool Sphere::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    if (name != "Radius") return false;
    value = Variant::FromReal(radius);
    return true;
}

bool Sphere::SetParameter(const String& name, const Variant& value, ObjectStack*)
{
    if (name != "Radius") return false;
    float r = 0.0f;
    switch (value.GetTypeCode()) {
    case 1: {
        bool b = false;
        value.GetBoolean(b);
        r = b ? 1.0f : 0.0f;
        break;
    }
    case 2: {
        int32_t i = 0;
        value.GetInteger(i);
        r = static_cast<float>(i);
        break;
    }
    case 3:
        value.GetReal(r);
        break;
    case 4: {
        double d = 0.0;
        if (std::sscanf(value.GetString().Data(), "%lf", &d) == 1) r = static_cast<float>(d);
        break;
    }
    case 5: {
        const Matrix& m = value.GetMatrix();
        if (m.GetRows() * m.GetColumns() == 1) r = m.At(0, 0);
        break;
    }
    default:
        break;
    }
    radius = r;
    return true;
}

const Shape& Sphere::GetShape() const { return *this; }

Shape& Sphere::GetShape() { return *this; }

bool Sphere::GetBoundingBox(float minimum[3], float maximum[3]) const
{
    return SphereShape::GetBounds(minimum, maximum);
}

bool Sphere::IntersectUV(const RaySegment& ray, Frame& hit, SurfaceParameters& out) const
{
    if (!SphereShape::Intersect(ToShapeRay(ray), hit)) return false;
    out = HitParameters(*this, hit);
    return true;
}

uint32_t Sphere::IntersectAllUV(const RaySegment& ray, Array<Frame>& hits, Array<SurfaceParameters>& out) const
{
    const uint32_t n = SphereShape::IntersectAll(ToShapeRay(ray), hits);
    out.SetCount(0);
    for (uint32_t i = 0; i < n; ++i) {
        if (!out.Append(HitParameters(*this, hits[i]))) break;
    }
    return n;
}

bool Sphere::Occluded(const RaySegment& ray) const { return SphereShape::Occluded(ToShapeRay(ray)); }

float Sphere::PrimitiveCountEstimate() const { return 1.0f; }

}  // namespace mireo
