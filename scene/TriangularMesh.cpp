#include "scene/TriangularMesh.h"

#include <cfloat>
#include <cmath>

#include "scene/MeshLockHook.h"

namespace mireo {

namespace {

// Guards the lazy edge builds of every mesh in the process.
Mutex meshBuildLock;
Object* meshKernel = nullptr;

float Dot(const float a[3], const float b[3]) { return Frame::Dot(a, b); }

void Subtract(float out[3], const Point3D& a, const Point3D& b)
{
    out[0] = a.x - b.x, out[1] = a.y - b.y, out[2] = a.z - b.z;
}

// Copy rule of a list of lists (Clone): a borrowed outer list is shared;
// otherwise a new outer list of exactly count entries, each inner list in
// storage of exactly its own count (inner lists are never shared).
template <typename T>
void CopyListOfLists(Array<Array<T>>& to, const Array<Array<T>>& from)
{
    if (from.IsBorrowed()) {
        to.CopyFrom(from);
        return;
    }
    Array<Array<T>> copy;
    if (from.Count() != 0 && copy.Reserve(from.Count())) {
        for (uint32_t i = 0; i < from.Count(); ++i) {
            copy[i].CopyLiveFrom(from[i]);
        }
        copy.SetCount(from.Count());
    }
    to = static_cast<Array<Array<T>>&&>(copy);
}

// Assign rule, entry by entry: borrowed storage is written in place,
// storage of exactly the source count is kept, any other is replaced by
// exactly that count; the count follows the source.
template <typename T>
void AssignListOfLists(Array<Array<T>>& to, const Array<Array<T>>& from)
{
    if (to.Capacity() != from.Count() && !to.IsBorrowed()) {
        to.Resize(from.Count(), to.Count());
    }
    const uint32_t n = from.Count() < to.Capacity() ? from.Count() : to.Capacity();
    for (uint32_t i = 0; i < n; ++i) {
        to[i].CopyLiveFrom(from[i]);
    }
    to.SetCount(n);
}

// The normal of a general linear map: the cross product of two transformed
// tangents of n, on the side that L n points to.
void TransformNormal(const Frame& map, Point3D& n)
{
    float t1[3], t2[3];
    if (std::fabs(n.x) > std::fabs(n.y)) {
        t1[0] = -n.z, t1[1] = 0.0f, t1[2] = n.x;
        t2[0] = n.x * n.y, t2[1] = -(n.x * n.x + n.z * n.z), t2[2] = n.y * n.z;
    } else {
        t1[0] = 0.0f, t1[1] = n.z, t1[2] = -n.y;
        t2[0] = -(n.y * n.y + n.z * n.z), t2[1] = n.x * n.y, t2[2] = n.x * n.z;
    }
    map.TransformDirection(t1, t1);
    map.TransformDirection(t2, t2);
    float mapped[3];
    map.TransformDirection(mapped, n.Data());
    float result[3];
    Frame::Cross(result, t1, t2);
    Frame::Normalize(result);
    if (Dot(result, mapped) < 0.0f) {
        result[0] = -result[0], result[1] = -result[1], result[2] = -result[2];
    }
    n = Point3D{result[0], result[1], result[2]};
}

bool IsIdentityNumbers(const Frame& f)
{
    return f.axisX[0] == 1.0f && f.axisX[1] == 0.0f && f.axisX[2] == 0.0f && f.axisY[0] == 0.0f &&
           f.axisY[1] == 1.0f && f.axisY[2] == 0.0f && f.axisZ[0] == 0.0f && f.axisZ[1] == 0.0f &&
           f.axisZ[2] == 1.0f && f.origin[0] == 0.0f && f.origin[1] == 0.0f && f.origin[2] == 0.0f;
}

void WriteBox(const MeshBox& box, float minimum[3], float maximum[3])
{
    for (int i = 0; i < 3; ++i) {
        minimum[i] = box.minimum[i];
        maximum[i] = box.maximum[i];
    }
}

}  // namespace

Object* TriangularMesh::Create() { return new TriangularMesh(); }

bool TriangularMesh::SetKernel(Object* kernel)
{
    meshKernel = kernel;
    MeshLockHook = &TriangularMesh::LockMeshBuild;
    return kernel != nullptr;
}

Object* TriangularMesh::GetKernel() { return meshKernel; }

Mutex& TriangularMesh::MeshBuildLock() { return meshBuildLock; }

void TriangularMesh::LockMeshBuild(int enter)
{
    if (enter != 0) {
        meshBuildLock.Lock();
    } else {
        meshBuildLock.Unlock();
    }
}

TriangularMesh::TriangularMesh(const TriangularMesh& other)
    : Surface(other), TriangleMeshShape(other), bounds(other.bounds), selectionBounds(other.selectionBounds)
{
    // Inner lists are never shared, borrowed ones included.
    CopyListOfLists(mapChannels, other.mapChannels);
    CopyListOfLists(selectionLists, other.selectionLists);
}

TriangularMesh::~TriangularMesh() = default;

void TriangularMesh::Assign(const TriangularMesh& source)
{
    if (this == &source) {
        return;
    }
    GetLabel().Assign(source.GetLabelConst());
    RaiseRevision();
    cachedWord = source.cachedWord;
    mark = source.mark;
    counter = source.counter;
    frame = source.frame;
    AssignFrom(source);
    AssignListOfLists(selectionLists, source.selectionLists);
    bounds = source.bounds;
    selectionBounds.CopyLiveFrom(source.selectionBounds);
}

void TriangularMesh::ResetFromEmpty()
{
    const TriangularMesh empty;
    Assign(empty);
}

String TriangularMesh::GetClassName() const { return String(kClassName); }
String TriangularMesh::GetRevision() const { return String(kRevision); }
bool TriangularMesh::IsEmpty() const { return TriangleMeshShape::IsEmpty(); }
void TriangularMesh::Clone(ObjectRef& out) const { out.ResetNew(new TriangularMesh(*this)); }

const Shape& TriangularMesh::GetShape() const { return static_cast<const TriangleMeshShape&>(*this); }
Shape& TriangularMesh::GetShape() { return static_cast<TriangleMeshShape&>(*this); }
uint32_t TriangularMesh::FaceCount() const { return TriangleMeshShape::FaceCount(); }

bool TriangularMesh::GetBoundingBox(float minimum[3], float maximum[3]) const
{
    if (!bounds.IsValid() && !GetBounds(bounds.minimum, bounds.maximum)) {
        bounds = MeshBox::Empty();
    }
    WriteBox(bounds, minimum, maximum);
    return bounds.IsValid();
}

bool TriangularMesh::GetSelectionBoundingBox(float minimum[3], float maximum[3], uint32_t selection) const
{
    if (selection >= selectionLists.Count()) {
        return GetBoundingBox(minimum, maximum);
    }
    const uint32_t needed = selection + 1;
    const uint32_t oldCount = selectionBounds.Count();
    if (oldCount < needed) {
        if (selectionBounds.Capacity() < needed && !selectionBounds.IsBorrowed()) {
            selectionBounds.Resize(needed, oldCount);
        }
        const uint32_t room = selectionBounds.Capacity() < needed ? selectionBounds.Capacity() : needed;
        for (uint32_t i = oldCount; i < room; ++i) {
            selectionBounds[i] = MeshBox::Empty();
        }
        selectionBounds.SetCount(room);
    }
    // Without room for the entry (borrowed or failed storage) the box is
    // computed and not kept.
    MeshBox scratch = MeshBox::Empty();
    MeshBox& box = selection < selectionBounds.Count() ? selectionBounds[selection] : scratch;
    if (!box.IsValid() && !GetFaceBounds(box.minimum, box.maximum, selectionLists[selection])) {
        box = MeshBox::Empty();
    }
    WriteBox(box, minimum, maximum);
    return box.IsValid();
}

bool TriangularMesh::NearestFace(const ShapeRay& line, SurfaceParameters& at) const
{
    const float* o = line.origin;
    const float* d = line.delta;
    const float tmin = line.openStart != 0 ? -FLT_MAX : 0.0f;
    float tbest = line.openEnd != 0 ? FLT_MAX : 1.0f;
    bool found = false;
    for (uint32_t face = 0, n = FaceCount(); face < n; ++face) {
        float e1[3], e2[3], s[3], p[3], q[3];
        const Point3D& p0 = Corner(face, 0);
        Subtract(e1, Corner(face, 1), p0);
        Subtract(e2, Corner(face, 2), p0);
        Frame::Cross(p, d, e2);
        const float det = Dot(e1, p);
        if (det > -FLT_MIN && det < FLT_MIN) {
            continue;
        }
        s[0] = o[0] - p0.x, s[1] = o[1] - p0.y, s[2] = o[2] - p0.z;
        Frame::Cross(q, s, e1);
        const float t = Dot(e2, q) / det;
        if (!(tmin <= t && t <= tbest)) {
            continue;
        }
        const float u = Dot(s, p) / det;
        if (!(u >= 0.0f && u <= 1.0f)) {
            continue;
        }
        const float v = Dot(d, q) / det;
        if (!(v >= 0.0f && u + v <= 1.0f)) {
            continue;
        }
        tbest = t;
        at = SurfaceParameters{u, v, face, 1};
        found = true;
    }
    return found;
}

bool TriangularMesh::IntersectUV(const RaySegment& ray, Frame& hit, SurfaceParameters& out) const
{
    SurfaceParameters at;
    if (!NearestFace(ToShapeRay(ray), at)) {
        return false;
    }
    out = at;
    GetFrame(hit, at);
    return true;
}

uint32_t TriangularMesh::IntersectAllUV(const RaySegment& ray, Array<Frame>& hits,
                                        Array<SurfaceParameters>& out) const
{
    return CollectHits(ToShapeRay(ray), hits, out);
}

bool TriangularMesh::Occluded(const RaySegment& ray) const
{
    return TriangleMeshShape::Occluded(ToShapeRay(ray));
}

float TriangularMesh::PrimitiveCountEstimate() const { return float(FaceCount()); }

bool TriangularMesh::ApplyTransform(const Frame& transform)
{
    if (!IsIdentityNumbers(transform)) {
        for (Point3D& p : vertexList) {
            transform.TransformPoint(p.Data(), p.Data());
        }
        if (int32_t(transform.mode) > 1) {
            for (Point3D& n : normalList) {
                TransformNormal(transform, n);
            }
            for (Point3D& t : tangentList) {
                transform.TransformDirection(t.Data(), t.Data());
                Frame::Normalize(t.Data());
            }
        } else {
            for (Point3D& n : normalList) {
                transform.TransformDirection(n.Data(), n.Data());
            }
            for (Point3D& t : tangentList) {
                transform.TransformDirection(t.Data(), t.Data());
            }
        }
        // The edge table keeps face planes.
        if (edgeList.Count() != 0) {
            BuildEdges(edgeList, faceEdgeList);
        }
    }
    InvalidateBounds();
    return true;
}

bool TriangularMesh::FlipNormals() { return GuardOperation() && TriangleMeshShape::FlipNormals(); }
bool TriangularMesh::CorrectNormals() { return GuardOperation() && TriangleMeshShape::CorrectNormals(); }

bool TriangularMesh::WeldVertices(float tolerance, float mergeAngle, float blendAngle)
{
    return GuardOperation() && TriangleMeshShape::WeldVertices(tolerance, mergeAngle, blendAngle);
}

bool TriangularMesh::IsSameFace(uint32_t a, uint32_t b) const { return IsSameSurfacePatch(a, b); }

bool TriangularMesh::AcceptsShadingDirection(uint32_t face, const float direction[3], bool belowGeometric) const
{
    if (!CornerNormalsReadable()) {
        return true;
    }
    float e1[3], e2[3], dn1[3], dn2[3];
    Subtract(e1, Corner(face, 1), Corner(face, 0));
    Subtract(e2, Corner(face, 2), Corner(face, 0));
    Subtract(dn1, CornerNormal(face, 1), CornerNormal(face, 0));
    Subtract(dn2, CornerNormal(face, 2), CornerNormal(face, 0));
    const float a = Dot(direction, e1);
    const float b = Dot(direction, e2);
    const float c = Dot(e1, e2);
    const float s =
        (Dot(e2, e2) * a - b * c) * Dot(dn1, direction) + (Dot(e1, e1) * b - c * a) * Dot(dn2, direction);
    return belowGeometric ? s >= 0.0f : s <= 0.0f;
}

bool TriangularMesh::IsConvexFace(uint32_t face, bool outward) const
{
    if (!CornerNormalsReadable()) {
        return true;
    }
    static constexpr uint32_t kSides[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (const auto& side : kSides) {
        float dp[3], dn[3];
        Subtract(dp, Corner(face, side[1]), Corner(face, side[0]));
        Subtract(dn, CornerNormal(face, side[1]), CornerNormal(face, side[0]));
        const float spread = Dot(dn, dp);
        if (outward ? !(spread >= 0.0f) : !(spread <= 0.0f)) {
            return false;
        }
    }
    return true;
}

float TriangularMesh::GetSafeOffset(uint32_t face, const float point[3], const float normal[3]) const
{
    if (normalList.Count() == 0) {
        return 0.0f;
    }
    float largest = 0.0f;
    for (uint32_t k = 0; k < 3; ++k) {
        const Point3D& p = Corner(face, k);
        const float offset[3] = {p.x - point[0], p.y - point[1], p.z - point[2]};
        const float d = Dot(offset, normal);
        const float w = d >= 0.0f ? 2.0f * d : -d;
        if (k == 0 || w > largest) {
            largest = w;
        }
    }
    return 2.0f * largest / Dot(normal, normal);
}

void TriangularMesh::UpdateNormalLayout()
{
    const uint32_t n = normalList.Count();
    cornerNormals = (n != 0 && n != vertexList.Count() && n == indexList.Count()) ? 1 : 0;
}

void TriangularMesh::InvalidateBounds()
{
    bounds = MeshBox::Empty();
    selectionBounds.Destroy();
}

void TriangularMesh::InvalidateSelectionBounds(uint32_t index)
{
    if (index < selectionBounds.Count()) {
        selectionBounds[index] = MeshBox::Empty();
    }
}

}  // namespace mireo
