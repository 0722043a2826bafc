#include "scene/TriangleMeshShape.h"

#include <cfloat>
#include <cmath>

namespace mireo {

namespace {

Point3D Transformed(const Frame& m, const Point3D& p)
{
    Point3D out;
    m.TransformPoint(out.Data(), p.Data());
    return out;
}

Point3D Mapped(const Frame& m, const Point3D& v)
{
    Point3D out;
    m.TransformDirection(out.Data(), v.Data());
    return out;
}

Point3D Weighted(const Point3D values[3], const float weights[3])
{
    return values[0] * weights[0] + values[1] * weights[1] + values[2] * weights[2];
}

// A smooth normal carried through a frame that scales or shears: the cross
// product of two mapped tangents, on the side the mapped normal points to.
Point3D MapNormal(const Frame& m, const Point3D& n)
{
    const Point3D a = std::fabs(n.x) > std::fabs(n.y) ? Point3D{-n.z, 0.0f, n.x} : Point3D{0.0f, n.z, -n.y};
    const Point3D b = Cross(n, a);
    Point3D mapped = Normalized(Cross(Mapped(m, a), Mapped(m, b)));
    if (Dot(mapped, Mapped(m, n)) < 0.0f) mapped = -mapped;
    return mapped;
}

// The tangent axes of a face from the world axes projected into its plane
// (e1, e2 an orthonormal basis of the plane, g its normal); writes X and Y.
void ProjectedAxes(const Point3D& e1, const Point3D& e2, const Point3D& g, Point3D& x, Point3D& y)
{
    if (g.y * g.y > g.x * g.x) {
        x = Normalized(e1 * e1.x + e2 * e2.x);
        y = Cross(g, x);
    } else {
        y = Normalized(e1 * e1.y + e2 * e2.y);
        x = Cross(y, g);
    }
}

// Orthonormal in-plane basis and geometric normal of a face with edges e1,
// e2. A degenerate face gives zero vectors, never NaN.
void FaceBasis(const Point3D& e1, const Point3D& e2, Point3D& b1, Point3D& b2, Point3D& g)
{
    b1 = Normalized(e1);
    Point3D rest = e2;
    Frame::RemoveComponent(rest.Data(), b1.Data());
    b2 = Normalized(rest);
    g = Cross(b1, b2);
}

void StoreFrame(Frame& out, const Point3D& x, const Point3D& y, const Point3D& z, const Point3D& origin,
                FrameMode mode)
{
    StorePoint3D(out.axisX, x);
    StorePoint3D(out.axisY, y);
    StorePoint3D(out.axisZ, z);
    StorePoint3D(out.origin, origin);
    out.mode = mode;
}

void Widen(float minimum[3], float maximum[3], const Point3D& p)
{
    for (int i = 0; i < 3; ++i) {
        const float value = p[i];
        if (value < minimum[i]) minimum[i] = value;
        if (value > maximum[i]) maximum[i] = value;
    }
}

void StartBounds(float minimum[3], float maximum[3])
{
    for (int i = 0; i < 3; ++i) {
        minimum[i] = FLT_MAX;
        maximum[i] = -FLT_MAX;
    }
}

// Room for one more entry, doubling from a capacity of 4.
template <typename T>
bool AppendDoubling(Array<T>& list, const T& item)
{
    if (list.Count() == list.Capacity() && !list.IsBorrowed()) {
        list.Resize(list.Capacity() != 0 ? list.Capacity() * 2 : 4, list.Count());
    }
    return list.Append(item);
}

float LowerLimit(const ShapeRay& ray) { return ray.openStart != 0 ? -FLT_MAX : 0.0f; }
float UpperLimit(const ShapeRay& ray) { return ray.openEnd != 0 ? FLT_MAX : 1.0f; }

bool InsideTriangle(float u, float v) { return u >= 0.0f && u <= 1.0f && v >= 0.0f && u + v <= 1.0f; }

}  // namespace

TriangleMeshShape::TriangleMeshShape(const TriangleMeshShape& other)
    : Shape(other),
      vertexList(other.vertexList),
      indexList(other.indexList),
      normalList(other.normalList),
      tangentList(other.tangentList),
      mirrorBits(other.mirrorBits),
      mapChannels(other.mapChannels),
      edgeList(other.edgeList),
      faceEdgeList(other.faceEdgeList),
      auxRecordList(other.auxRecordList),
      smoothingAngle(other.smoothingAngle),
      secondaryAngle(other.secondaryAngle),
      cornerNormals(other.cornerNormals),
      defaultMirror(other.defaultMirror),
      attachment(other.attachment != nullptr ? new MeshAttachment() : nullptr)
{
}

TriangleMeshShape::~TriangleMeshShape() { delete attachment; }

void TriangleMeshShape::AssignFrom(const TriangleMeshShape& source)
{
    if (this == &source) return;
    vertexList.CopyLiveFrom(source.vertexList);
    indexList.CopyLiveFrom(source.indexList);
    normalList.CopyLiveFrom(source.normalList);
    tangentList.CopyLiveFrom(source.tangentList);
    mirrorBits.CopyLiveFrom(source.mirrorBits);
    // Channels entry by entry, each into its own storage where it fits.
    const uint32_t channelCount = source.mapChannels.Count();
    if (mapChannels.Capacity() < channelCount) {
        mapChannels.Resize(channelCount, mapChannels.Count());
    }
    const uint32_t kept = channelCount < mapChannels.Capacity() ? channelCount : mapChannels.Capacity();
    for (uint32_t i = 0; i < kept; ++i) {
        mapChannels[i].CopyLiveFrom(source.mapChannels[i]);
    }
    for (uint32_t i = kept; i < mapChannels.Count(); ++i) {
        mapChannels[i].Destroy();
    }
    mapChannels.SetCount(kept);
    edgeList.CopyLiveFrom(source.edgeList);
    faceEdgeList.CopyLiveFrom(source.faceEdgeList);
    auxRecordList.CopyLiveFrom(source.auxRecordList);
    smoothingAngle = source.smoothingAngle;
    secondaryAngle = source.secondaryAngle;
    cornerNormals = source.cornerNormals;
    defaultMirror = source.defaultMirror;
    edgeTree.Clear();
    edgeTreeReady = 0;
    delete attachment;
    attachment = source.attachment != nullptr ? new MeshAttachment() : nullptr;
}

void TriangleMeshShape::FaceCorners(uint32_t face, Point3D corners[3]) const
{
    const uint32_t* index = indexList.Items() + 3 * face;
    corners[0] = vertexList[index[0]];
    corners[1] = vertexList[index[1]];
    corners[2] = vertexList[index[2]];
}

bool TriangleMeshShape::SmoothCornerNormals(uint32_t face, Point3D normals[3]) const
{
    const uint32_t first = 3 * face;
    if (HasCornerNormals()) {
        for (int k = 0; k < 3; ++k) normals[k] = normalList[first + k];
        return true;
    }
    if (HasVertexNormals()) {
        for (int k = 0; k < 3; ++k) normals[k] = normalList[indexList[first + k]];
        return true;
    }
    return false;
}

void TriangleMeshShape::Position(float out[3], const SurfaceParameters& at) const
{
    Point3D p[3];
    float w[3];
    FaceCorners(at.face, p);
    CornerWeights(at, w);
    StorePoint3D(out, Weighted(p, w));
}

void TriangleMeshShape::DerivativeU(float out[3], const SurfaceParameters& at) const
{
    const uint32_t first = 3 * at.face;
    Point3D t[3];
    if (tangentList.Count() == vertexList.Count()) {
        for (int k = 0; k < 3; ++k) t[k] = tangentList[indexList[first + k]];
    } else if (tangentList.Count() == indexList.Count()) {
        for (int k = 0; k < 3; ++k) t[k] = tangentList[first + k];
    } else {
        out[0] = 1.0f, out[1] = 0.0f, out[2] = 0.0f;
        return;
    }
    float w[3];
    CornerWeights(at, w);
    StorePoint3D(out, Normalized(Weighted(t, w)));
}

void TriangleMeshShape::Normal(float out[3], const SurfaceParameters& at) const
{
    Point3D n[3];
    if (SmoothCornerNormals(at.face, n)) {
        float w[3];
        CornerWeights(at, w);
        StorePoint3D(out, Normalized(Weighted(n, w)));
        return;
    }
    FaceNormal(at.face, out);
}

Frame& TriangleMeshShape::GetFrame(Frame& out, const SurfaceParameters& at) const
{
    Point3D p[3], n[3], b1, b2, g, x, y;
    float w[3];
    FaceCorners(at.face, p);
    CornerWeights(at, w);
    FaceBasis(p[1] - p[0], p[2] - p[0], b1, b2, g);
    Point3D z = g;
    FrameMode mode = FrameMode::Orthonormal;
    if (SmoothCornerNormals(at.face, n)) {
        z = Normalized(Weighted(n, w));
        if (Dot(g, z) < 0.0f) g = -g;
        mode = FrameMode::General;
    }
    ProjectedAxes(b1, b2, g, x, y);
    StoreFrame(out, x, y, z, Weighted(p, w), mode);
    return out;
}

Frame& TriangleMeshShape::GetFrameIn(Frame& out, const SurfaceParameters& at, const Frame& m,
                                     const float* point) const
{
    Point3D p[3], n[3], b1, b2, g, x, y;
    float w[3];
    FaceCorners(at.face, p);
    for (int k = 0; k < 3; ++k) p[k] = Transformed(m, p[k]);
    CornerWeights(at, w);
    FaceBasis(p[1] - p[0], p[2] - p[0], b1, b2, g);
    Point3D z = g;
    FrameMode mode = FrameMode::Orthonormal;
    if (SmoothCornerNormals(at.face, n)) {
        const Point3D blended = Weighted(n, w);
        z = int32_t(m.mode) <= 1 ? Normalized(Mapped(m, blended)) : MapNormal(m, blended);
        if (Dot(g, z) < 0.0f) g = -g;
        mode = FrameMode::General;
    }
    ProjectedAxes(b1, b2, g, x, y);
    StoreFrame(out, x, y, z, point != nullptr ? ToPoint3D(point) : Weighted(p, w), mode);
    return out;
}

bool TriangleMeshShape::IsUVMirrored(const SurfaceParameters& at) const
{
    if (mirrorBits.Count() == 0) return defaultMirror != 0;
    return ((mirrorBits[at.face >> 3] >> (at.face & 7)) & 1) != 0;
}

void TriangleMeshShape::GetWeingarten(const SurfaceParameters& at, float forms[4], float basis[2][3]) const
{
    Point3D p[3], n[3];
    FaceCorners(at.face, p);
    const Point3D e1 = p[1] - p[0], e2 = p[2] - p[0];
    if (!SmoothCornerNormals(at.face, n)) {
        forms[0] = forms[1] = forms[2] = forms[3] = 0.0f;
        if (basis != nullptr) {
            StorePoint3D(basis[0], e1);
            StorePoint3D(basis[1], e2);
        }
        return;
    }
    float w[3];
    CornerWeights(at, w);
    const Point3D dn1 = n[1] - n[0], dn2 = n[2] - n[0];
    const Point3D blended = n[0] + dn1 * w[1] + dn2 * w[2];
    const Point3D h = Normalized(blended);
    const float ax = std::fabs(blended.x), ay = std::fabs(blended.y), az = std::fabs(blended.z);
    Point3D t1;
    if (ay > ax && az > ax) {
        t1 = Point3D{0.0f, -h.z, h.y} * (1.0f / std::sqrt(h.y * h.y + h.z * h.z));
    } else if (az > ay) {
        t1 = Point3D{h.z, 0.0f, -h.x} * (1.0f / std::sqrt(h.x * h.x + h.z * h.z));
    } else {
        t1 = Point3D{-h.y, h.x, 0.0f} * (1.0f / std::sqrt(h.x * h.x + h.y * h.y));
    }
    const Point3D t2 = Cross(h, t1);
    // W = N E^-1 with E the edges and N the normal differences in (t1, t2).
    const float e11 = Dot(e1, t1), e12 = Dot(e2, t1), e21 = Dot(e1, t2), e22 = Dot(e2, t2);
    const float n11 = Dot(dn1, t1), n12 = Dot(dn2, t1), n21 = Dot(dn1, t2), n22 = Dot(dn2, t2);
    const float det = e11 * e22 - e21 * e12;
    forms[0] = (e22 * n11 - e21 * n12) / det;
    forms[1] = (e11 * n12 - e12 * n11) / det;
    forms[2] = (e22 * n21 - e21 * n22) / det;
    forms[3] = (e11 * n22 - e12 * n21) / det;
    if (basis != nullptr) {
        StorePoint3D(basis[0], t1);
        StorePoint3D(basis[1], t2);
    }
}

float TriangleMeshShape::FaceCurvature(uint32_t face, const Frame& frame) const
{
    Point3D p[3], n[3];
    if (!SmoothCornerNormals(face, n)) return 0.0f;
    FaceCorners(face, p);
    if (int32_t(frame.mode) > 1) {
        for (int k = 0; k < 3; ++k) {
            p[k] = Transformed(frame, p[k]);
            n[k] = MapNormal(frame, n[k]);
        }
    }
    return LengthSquared(n[1] - n[0]) / LengthSquared(p[1] - p[0]) +
           LengthSquared(n[2] - n[0]) / LengthSquared(p[2] - p[0]) +
           LengthSquared(n[2] - n[1]) / LengthSquared(p[2] - p[1]);
}

float TriangleMeshShape::FaceArea(uint32_t face) const
{
    Point3D p[3];
    FaceCorners(face, p);
    return 0.5f * std::sqrt(LengthSquared(Cross(p[1] - p[0], p[2] - p[0])));
}

float TriangleMeshShape::FaceAreaIn(uint32_t face, const Frame& frame) const
{
    if (int32_t(frame.mode) < 2) return FaceArea(face);
    Point3D p[3];
    FaceCorners(face, p);
    const Point3D e1 = Mapped(frame, p[1] - p[0]), e2 = Mapped(frame, p[2] - p[0]);
    return 0.5f * std::sqrt(LengthSquared(Cross(e1, e2)));
}

bool TriangleMeshShape::GetBounds(float minimum[3], float maximum[3]) const
{
    if (vertexList.Count() == 0) return false;
    StartBounds(minimum, maximum);
    for (const Point3D& p : vertexList) Widen(minimum, maximum, p);
    return true;
}

bool TriangleMeshShape::GetFaceBounds(float minimum[3], float maximum[3], const UIntArray& faces) const
{
    if (vertexList.Count() == 0 || faces.Count() == 0) return false;
    StartBounds(minimum, maximum);
    for (uint32_t face : faces) {
        Point3D p[3];
        FaceCorners(face, p);
        for (const Point3D& corner : p) Widen(minimum, maximum, corner);
    }
    return true;
}

SurfaceParameters TriangleMeshShape::ParameterAtInFace(const float point[3], uint32_t face) const
{
    Point3D p[3];
    FaceCorners(face, p);
    const Point3D e1 = p[1] - p[0], e2 = p[2] - p[0], d = ToPoint3D(point) - p[0];
    const Point3D n = Cross(e1, e2);
    const float height = Dot(n, d);
    if (height * height < 1e-8f * LengthSquared(n)) {
        const Point3D across2 = Cross(n, e2), across1 = Cross(n, e1);
        const float u = Dot(d, across2) / Dot(e1, across2);
        const float v = Dot(d, across1) / Dot(e2, across1);
        if (InsideTriangle(u, v)) return SurfaceParameters{u, v, face, 1};
    }
    return SurfaceParameters{-1.0f, -1.0f, 0, 1};
}

SurfaceParameters TriangleMeshShape::Locate(const float point[3]) const
{
    for (uint32_t face = 0, n = FaceCount(); face < n; ++face) {
        const SurfaceParameters at = ParameterAtInFace(point, face);
        if (at.u != -1.0f || at.v != -1.0f) return at;
    }
    return SurfaceParameters{-1.0f, -1.0f, 0, 1};
}

void TriangleMeshShape::GetUV(float out[2], const SurfaceParameters& at, uint32_t channel,
                                           float* area) const
{
    const uint32_t channels = mapChannels.Count();
    const Point2DList* uv = nullptr;
    if (channels != 0) uv = &mapChannels[channel < channels ? channel : channels - 1];
    Point2D c[3];
    const uint32_t first = 3 * at.face;
    if (uv != nullptr && uv->Count() == vertexList.Count()) {
        for (int k = 0; k < 3; ++k) c[k] = (*uv)[indexList[first + k]];
    } else if (uv != nullptr && uv->Count() == indexList.Count()) {
        for (int k = 0; k < 3; ++k) c[k] = (*uv)[first + k];
    } else {
        out[0] = at.u;
        out[1] = at.v;
        if (area != nullptr) *area = 0.0f;
        return;
    }
    const float du1 = c[1].u - c[0].u, dv1 = c[1].v - c[0].v;
    const float du2 = c[2].u - c[0].u, dv2 = c[2].v - c[0].v;
    out[0] = c[0].u + du1 * at.u + du2 * at.v;
    out[1] = c[0].v + dv1 * at.u + dv2 * at.v;
    if (area != nullptr) *area = 0.5f * std::fabs(du1 * dv2 - dv1 * du2);
}

bool TriangleMeshShape::RayTriangle(const ShapeRay& ray, uint32_t face, float& t, float& u, float& v) const
{
    Point3D p[3];
    FaceCorners(face, p);
    const Point3D e1 = p[1] - p[0], e2 = p[2] - p[0];
    const Point3D direction = ToPoint3D(ray.delta);
    const Point3D across = Cross(direction, e2);
    const float det = Dot(e1, across);
    if (det > -FLT_MIN && det < FLT_MIN) return false;
    const Point3D s = ToPoint3D(ray.origin) - p[0];
    const Point3D q = Cross(s, e1);
    t = Dot(e2, q) / det;
    u = Dot(s, across) / det;
    v = Dot(direction, q) / det;
    return true;
}

bool TriangleMeshShape::IntersectFace(const ShapeRay& ray, Frame& hit, uint32_t& face) const
{
    const uint32_t faces = FaceCount();
    if (faces == 0) return false;
    const float lower = LowerLimit(ray);
    float best = UpperLimit(ray);
    SurfaceParameters found{0.0f, 0.0f, kNone, 1};
    for (uint32_t f = 0; f < faces; ++f) {
        float t, u, v;
        // Later faces win ties, so a shared edge reports the higher face.
        if (RayTriangle(ray, f, t, u, v) && t >= lower && t <= best && InsideTriangle(u, v)) {
            best = t;
            found = SurfaceParameters{u, v, f, 1};
        }
    }
    if (found.face == kNone) return false;
    GetFrame(hit, found);
    face = found.face;
    return true;
}

bool TriangleMeshShape::Intersect(const ShapeRay& ray, Frame& hit) const
{
    uint32_t face;
    return IntersectFace(ray, hit, face);
}

uint32_t TriangleMeshShape::CollectHits(const ShapeRay& ray, Array<Frame>& frames,
                                        Array<SurfaceParameters>& hits) const
{
    frames.SetCount(0);
    hits.SetCount(0);
    const float lower = LowerLimit(ray), upper = UpperLimit(ray);
    for (uint32_t f = 0, faces = FaceCount(); f < faces; ++f) {
        float t, u, v;
        if (RayTriangle(ray, f, t, u, v) && t >= lower && t <= upper && InsideTriangle(u, v)) {
            const SurfaceParameters at{u, v, f, 1};
            Frame frame;
            GetFrame(frame, at);
            AppendDoubling(frames, frame);
            AppendDoubling(hits, at);
        }
    }
    return frames.Count();
}

uint32_t TriangleMeshShape::IntersectAll(const ShapeRay& ray, Array<Frame>& hits) const
{
    Array<SurfaceParameters> parameters;
    return CollectHits(ray, hits, parameters);
}

uint32_t TriangleMeshShape::IntersectAllFaces(const ShapeRay& ray, Array<Frame>& hits, UIntArray& faces) const
{
    Array<SurfaceParameters> parameters;
    const uint32_t count = CollectHits(ray, hits, parameters);
    faces.SetCount(0);
    const uint32_t filled = parameters.Count();
    if (filled != 0 && faces.Grow(filled)) {
        for (uint32_t i = 0; i < filled; ++i) faces[i] = parameters[i].face;
    }
    return count;
}

bool TriangleMeshShape::Occluded(const ShapeRay& ray) const
{
    for (uint32_t f = 0, faces = FaceCount(); f < faces; ++f) {
        float t, u, v;
        // Both limits strict: a hit exactly at a closed end does not block.
        if (RayTriangle(ray, f, t, u, v) && (ray.openStart != 0 || t > 0.0f) && (ray.openEnd != 0 || t < 1.0f) &&
            InsideTriangle(u, v)) {
            return true;
        }
    }
    return false;
}

float TriangleMeshShape::SignedDistance(const float point[3]) const
{
    float best = -FLT_MAX;
    const Point3D q = ToPoint3D(point);
    for (uint32_t f = 0, faces = FaceCount(); f < faces; ++f) {
        Point3D p[3];
        FaceCorners(f, p);
        const Point3D n = Cross(p[1] - p[0], p[2] - p[0]);
        const float length2 = LengthSquared(n);
        // A degenerate face has no plane.
        if (!(length2 > 0.0f)) continue;
        float r = 1.0f / std::sqrt(length2);
        r = r * (1.5f - 0.5f * length2 * r * r);
        const float distance = Dot(n * r, q - p[0]);
        if (distance > best) best = distance;
    }
    return best;
}

uint32_t TriangleMeshShape::GetFaceVertices(uint32_t face, float out[3][3]) const
{
    Point3D p[3];
    FaceCorners(face, p);
    for (int k = 0; k < 3; ++k) StorePoint3D(out[k], p[k]);
    return 3;
}

uint32_t TriangleMeshShape::GetFaceIndices(uint32_t face, uint32_t out[3]) const
{
    for (int k = 0; k < 3; ++k) out[k] = indexList[3 * face + k];
    return 3;
}

void TriangleMeshShape::FaceCentre(uint32_t face, float out[3]) const
{
    Point3D p[3];
    FaceCorners(face, p);
    StorePoint3D(out, (p[0] + p[1] + p[2]) * (1.0f / 3.0f));
}

void TriangleMeshShape::FaceNormal(uint32_t face, float out[3]) const
{
    Point3D p[3];
    FaceCorners(face, p);
    StorePoint3D(out, Normalized(Cross(p[1] - p[0], p[2] - p[0])));
}

void TriangleMeshShape::GetCornerNormal(uint32_t face, uint32_t corner, float out[3]) const
{
    Point3D n[3];
    if (SmoothCornerNormals(face, n)) {
        StorePoint3D(out, n[corner]);
        return;
    }
    FaceNormal(face, out);
}

uint32_t TriangleMeshShape::GetFaceNormals(uint32_t face, float out[3][3]) const
{
    Point3D n[3];
    if (!SmoothCornerNormals(face, n)) {
        FaceNormal(face, out[0]);
        n[0] = n[1] = n[2] = ToPoint3D(out[0]);
    }
    for (int k = 0; k < 3; ++k) StorePoint3D(out[k], n[k]);
    return 3;
}

uint32_t TriangleMeshShape::GetFaceTangents(uint32_t face, float out[3][3]) const
{
    const uint32_t first = 3 * face;
    if (tangentList.Count() == vertexList.Count()) {
        for (int k = 0; k < 3; ++k) StorePoint3D(out[k], tangentList[indexList[first + k]]);
        return 3;
    }
    if (tangentList.Count() == indexList.Count()) {
        for (int k = 0; k < 3; ++k) StorePoint3D(out[k], tangentList[first + k]);
        return 3;
    }
    return 0;
}

}  // namespace mireo
