#include "core/object/Surface.h"

#include "core/object/Variant.h"

namespace mireo {

namespace {

// The two lists every surface without lists of its own answers. Reading
// them is all a caller may do.
struct EmptySurfaceLists {
    Array<Point2DList> mapChannels;
    Array<IndexList> selectionLists;
};

EmptySurfaceLists& SharedEmptyStringArrays()
{
    return SharedDefaultSlot<EmptySurfaceLists, DefaultRank::SharedEmptyStringArrays>::Get();
}

}  // namespace

ObjectKind Surface::GetKind() const
{
    return KindSurface;
}

bool Surface::IsEmpty() const
{
    return true;
}

StringArray Surface::GetParameterNames(ObjectStack*)
{
    StringArray names;
    names.Append(String("Pivot"));
    return names;
}

bool Surface::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    if (name != "Pivot") {
        return false;
    }
    value = Variant::FromTransform(frame);
    return true;
}

// A Transform is copied, a String read as twelve numbers row by row (mode
// 3); any other value resets the pivot to the identity. Always taken.
bool Surface::SetParameter(const String& name, const Variant& value, ObjectStack*)
{
    if (name != "Pivot") {
        return false;
    }
    frame = value.GetTransform();
    RaiseRevision();
    return true;
}

void Surface::Clone(ObjectRef& out) const
{
    auto* copy = new Surface(*this);
    out.ResetNew(copy);
    copy->cachedWord = 0;
}

const Shape& Surface::GetShape() const
{
    return SharedDefaultShape();
}

Shape& Surface::GetShape()
{
    return SharedDefaultShape();
}

ObjectRef* Surface::GetInstanceTarget()
{
    return nullptr;
}

bool Surface::SetInstanceTarget(const ObjectRef&)
{
    return false;
}

uint32_t Surface::FaceCount() const
{
    return GetShape().FaceCount();
}

uint32_t Surface::MapFaceToTarget(uint32_t face) const
{
    return face;
}

uint32_t Surface::MapFaceFromTarget(uint32_t face) const
{
    return face;
}

float Surface::Area(const Frame& placement) const
{
    return GetShape().TotalAreaIn(placement);
}

bool Surface::GetSelectionBoundingBox(float[3], float[3], uint32_t) const
{
    return false;
}

bool Surface::GetBoundingBox(float[3], float[3]) const
{
    return false;
}

bool Surface::IntersectUV(const RaySegment&, Frame&, SurfaceParameters&) const
{
    return false;
}

uint32_t Surface::IntersectAllUV(const RaySegment&, Array<Frame>&, Array<SurfaceParameters>&) const
{
    return 0;
}

bool Surface::Occluded(const RaySegment&) const
{
    return false;
}

float Surface::PrimitiveCountEstimate() const
{
    return 0.0f;
}

bool Surface::ApplyTransform(const Frame&)
{
    return false;
}

bool Surface::Subdivide(uint32_t, uint32_t)
{
    return false;
}

bool Surface::FlipNormals()
{
    return false;
}

bool Surface::CorrectNormals()
{
    return false;
}

bool Surface::WeldVertices(float, float, float)
{
    return false;
}

bool Surface::IsSameFace(uint32_t a, uint32_t b) const
{
    return a == b;
}

bool Surface::AcceptsShadingDirection(uint32_t, const float[3], bool) const
{
    return true;
}

bool Surface::IsConvexFace(uint32_t, bool) const
{
    return true;
}

float Surface::GetSafeOffset(uint32_t, const float[3], const float[3]) const
{
    return 0.0f;
}

const Array<Point2DList>& Surface::GetMapChannelsConst() const
{
    return SharedEmptyStringArrays().mapChannels;
}

Array<Point2DList>& Surface::GetMapChannels()
{
    return SharedEmptyStringArrays().mapChannels;
}

const Array<IndexList>& Surface::GetSelectionListsConst() const
{
    return SharedEmptyStringArrays().selectionLists;
}

Array<IndexList>& Surface::GetSelectionLists()
{
    return SharedEmptyStringArrays().selectionLists;
}

const UIntArray* Surface::GetFaceSubset() const
{
    return nullptr;
}

int32_t Surface::GetSelectionIndex() const
{
    return -1;
}

uint32_t Surface::GetMark() const
{
    return mark;
}

void Surface::SetMark(uint32_t value)
{
    mark = value;
}

uint32_t Surface::GetCounter() const
{
    return counter;
}

void Surface::SetCounter(uint32_t value)
{
    counter = value;
}

ShapeRay Surface::ToShapeRay(const RaySegment& ray)
{
    ShapeRay out;
    for (int i = 0; i < 3; ++i) {
        out.origin[i] = float(ray.origin[i]);
        out.end[i] = float(ray.end[i]);
        out.delta[i] = out.end[i] - out.origin[i];
    }
    out.openStart = ray.kind;
    out.openEnd = ray.unbounded;
    return out;
}

}  // namespace mireo
