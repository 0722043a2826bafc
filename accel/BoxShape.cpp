#include "accel/BoxShape.h"

#include <cmath>

namespace mireo {

namespace {

// Polygon faces: c = 0, c = eZ, b = 0, a = eX, b = eY, a = 0.
constexpr uint32_t kPolygonCorners[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                            {4, 6, 7, 5}, {6, 2, 3, 7}, {2, 3, 1, 0}};

void Set(float out[3], const float v[3], float scale)
{
    out[0] = v[0] * scale, out[1] = v[1] * scale, out[2] = v[2] * scale;
}

void AddScaled(float out[3], const float v[3], float scale)
{
    out[0] += v[0] * scale, out[1] += v[1] * scale, out[2] += v[2] * scale;
}

float Length(const float v[3])
{
    return std::sqrt(Frame::Dot(v, v));
}

bool Qualifies(const ShapeRay& ray, float t)
{
    return (ray.openStart != 0 || t > 0.0f) && (ray.openEnd != 0 || t < 1.0f);
}

}  // namespace

FrameMode BoxShape::HitMode() const
{
    return int32_t(frame.mode) < 1 ? FrameMode::Orthonormal : frame.mode;
}

void BoxShape::ToBox(double out[3], const float point[3]) const
{
    const double p[3] = {point[0], point[1], point[2]};
    frame.ToLocal(out, p);
}

void BoxShape::Position(float out[3], const SurfaceParameters& at) const
{
    const float u = at.u, v = at.v;
    const float ex = extents[0], ey = extents[1], ez = extents[2];
    float a = 0.0f, b = 0.0f, c = 0.0f;
    switch (at.face) {
    case 0: b = v * ey, c = u * ez; break;
    case 1: a = u * ex, c = v * ez; break;
    case 2: a = u * ex, b = (1.0f - v) * ey; break;
    case 3: a = ex, b = v * ey, c = (1.0f - u) * ez; break;
    case 4: a = u * ex, b = ey, c = (1.0f - v) * ez; break;
    case 5: a = u * ex, b = v * ey, c = ez; break;
    default: out[0] = out[1] = out[2] = 0.0f; return;
    }
    out[0] = frame.origin[0], out[1] = frame.origin[1], out[2] = frame.origin[2];
    AddScaled(out, frame.axisX, a);
    AddScaled(out, frame.axisY, b);
    AddScaled(out, frame.axisZ, c);
}

void BoxShape::Normal(float out[3], const SurfaceParameters& at) const
{
    switch (at.face) {
    case 0: Set(out, frame.axisX, -1.0f); break;
    case 1: Set(out, frame.axisY, -1.0f); break;
    case 2: Set(out, frame.axisZ, -1.0f); break;
    case 3: Set(out, frame.axisX, 1.0f); break;
    case 4: Set(out, frame.axisY, 1.0f); break;
    case 5: Set(out, frame.axisZ, 1.0f); break;
    default: out[0] = out[1] = out[2] = 0.0f; break;
    }
}

void BoxShape::FaceAxes(uint32_t face, float first[3], float second[3], float third[3]) const
{
    const float* x = frame.axisX;
    const float* y = frame.axisY;
    const float* z = frame.axisZ;
    switch (face) {
    case 0: Set(first, z, 1.0f), Set(second, y, 1.0f), Set(third, x, -1.0f); break;
    case 1: Set(first, x, 1.0f), Set(second, z, 1.0f), Set(third, y, -1.0f); break;
    case 2: Set(first, x, 1.0f), Set(second, y, -1.0f), Set(third, z, -1.0f); break;
    case 3: Set(first, z, -1.0f), Set(second, y, 1.0f), Set(third, x, 1.0f); break;
    case 4: Set(first, x, 1.0f), Set(second, z, -1.0f), Set(third, y, 1.0f); break;
    default: Set(first, x, 1.0f), Set(second, y, 1.0f), Set(third, z, 1.0f); break;
    }
}

Frame& BoxShape::GetFrame(Frame& out, const SurfaceParameters& at) const
{
    if (at.face > 5) {
        out = frame;
        return out;
    }
    Frame result;
    FaceAxes(at.face, result.axisX, result.axisY, result.axisZ);
    Position(result.origin, at);
    result.mode = HitMode();
    out = result;
    return out;
}

float BoxShape::AreaDensity(const SurfaceParameters& at) const
{
    if (int32_t(frame.mode) <= 1) {
        return FaceArea(at.face);
    }
    return Shape::AreaDensity(at);
}

float BoxShape::FaceArea(uint32_t face) const
{
    const float ex = extents[0], ey = extents[1], ez = extents[2];
    if (face > 5) {
        return 0.0f;
    }
    const uint32_t axis = face % 3;  // the axis the face is normal to
    if (int32_t(frame.mode) <= 1) {
        return axis == 0 ? ey * ez : (axis == 1 ? ex * ez : ex * ey);
    }
    float n[3];
    if (axis == 0) {
        Frame::Cross(n, frame.axisY, frame.axisZ);
        return ey * ez * Length(n);
    }
    if (axis == 1) {
        Frame::Cross(n, frame.axisX, frame.axisZ);
        return ex * ez * Length(n);
    }
    Frame::Cross(n, frame.axisX, frame.axisY);
    return ex * ey * Length(n);
}

float BoxShape::TotalArea() const
{
    const float ex = extents[0], ey = extents[1], ez = extents[2];
    if (int32_t(frame.mode) <= 1) {
        return ((ey + ez) * ex + ey * ez) * 2.0f;
    }
    float sum = 0.0f;
    for (uint32_t face = 0; face < 6; ++face) {
        sum += FaceArea(face);
    }
    return sum;
}

void BoxShape::GetVertex(uint32_t index, float out[3]) const
{
    if (index > 7) {
        out[0] = out[1] = out[2] = 0.0f;
        return;
    }
    out[0] = frame.origin[0], out[1] = frame.origin[1], out[2] = frame.origin[2];
    AddScaled(out, frame.axisX, (index & 4u) != 0 ? extents[0] : 0.0f);
    AddScaled(out, frame.axisY, (index & 2u) != 0 ? extents[1] : 0.0f);
    AddScaled(out, frame.axisZ, (index & 1u) != 0 ? extents[2] : 0.0f);
}

bool BoxShape::GetBounds(float minimum[3], float maximum[3]) const
{
    for (uint32_t i = 0; i < 8; ++i) {
        float p[3];
        GetVertex(i, p);
        for (int k = 0; k < 3; ++k) {
            minimum[k] = i == 0 || p[k] < minimum[k] ? p[k] : minimum[k];
            maximum[k] = i == 0 || p[k] > maximum[k] ? p[k] : maximum[k];
        }
    }
    return true;
}

void BoxShape::Centre(float out[3]) const
{
    out[0] = frame.origin[0], out[1] = frame.origin[1], out[2] = frame.origin[2];
    AddScaled(out, frame.axisX, extents[0] * 0.5f);
    AddScaled(out, frame.axisY, extents[1] * 0.5f);
    AddScaled(out, frame.axisZ, extents[2] * 0.5f);
}

bool BoxShape::GetBoundingSphere(float centre[3], float& radius) const
{
    const float half[3] = {extents[0] * 0.5f, extents[1] * 0.5f, extents[2] * 0.5f};
    radius = Length(half);
    if (int32_t(frame.mode) <= 1) {
        Centre(centre);
        return true;
    }
    // The cube of that radius around the local centre, mapped.
    float minimum[3], maximum[3];
    for (uint32_t i = 0; i < 8; ++i) {
        const float local[3] = {half[0] + ((i & 4u) != 0 ? radius : -radius),
                                half[1] + ((i & 2u) != 0 ? radius : -radius),
                                half[2] + ((i & 1u) != 0 ? radius : -radius)};
        float p[3];
        frame.TransformPoint(p, local);
        for (int k = 0; k < 3; ++k) {
            minimum[k] = i == 0 || p[k] < minimum[k] ? p[k] : minimum[k];
            maximum[k] = i == 0 || p[k] > maximum[k] ? p[k] : maximum[k];
        }
    }
    float d[3];
    for (int k = 0; k < 3; ++k) {
        centre[k] = 0.5f * (minimum[k] + maximum[k]);
        d[k] = maximum[k] - centre[k];
    }
    radius = Length(d);
    return true;
}

uint32_t BoxShape::FaceCorners(uint32_t face, uint32_t out[4]) const
{
    if (face > 5) {
        return 0;
    }
    for (int k = 0; k < 4; ++k) {
        out[k] = kPolygonCorners[face][k];
    }
    return 4;
}

uint32_t BoxShape::FaceCornerPositions(uint32_t face, float out[4][3]) const
{
    if (face > 5) {
        return 0;
    }
    for (int k = 0; k < 4; ++k) {
        GetVertex(kPolygonCorners[face][k], out[k]);
    }
    return 4;
}

uint32_t BoxShape::FaceOfLocalPoint(const double local[3]) const
{
    const double distances[6] = {-local[0], -local[1], -local[2], local[0] - extents[0], local[1] - extents[1],
                                 local[2] - extents[2]};
    uint32_t best = 0;
    for (uint32_t face = 1; face < 6; ++face) {
        if (distances[face] > distances[best]) {
            best = face;
        }
    }
    return best;
}

SurfaceParameters BoxShape::ZeroParameters(const float local[3], uint32_t face)
{
    (void)local, (void)face;
    return SurfaceParameters{0.0f, 0.0f, 0, 0};
}

SurfaceParameters BoxShape::ParameterOfLocalPoint(const float local[3]) const
{
    const double p[3] = {local[0], local[1], local[2]};
    const uint32_t face = FaceOfLocalPoint(p);
    const float a = local[0] / extents[0], b = local[1] / extents[1], c = local[2] / extents[2];
    switch (face) {
    case 0: return SurfaceParameters{c, b, face, 0};
    case 1: return SurfaceParameters{a, c, face, 0};
    case 2: return SurfaceParameters{a, 1.0f - b, face, 0};
    case 3: return SurfaceParameters{1.0f - c, b, face, 0};
    case 4: return SurfaceParameters{a, 1.0f - c, face, 0};
    default: return SurfaceParameters{a, b, face, 0};
    }
}

SurfaceParameters BoxShape::Locate(const float point[3]) const
{
    double local[3];
    ToBox(local, point);
    const float p[3] = {float(local[0]), float(local[1]), float(local[2])};
    return ParameterOfLocalPoint(p);
}

SurfaceParameters BoxShape::LocateInFace(const float point[3], uint32_t face) const
{
    double local[3];
    ToBox(local, point);
    const float p[3] = {float(local[0]), float(local[1]), float(local[2])};
    return ZeroParameters(p, face);
}

Frame& BoxShape::FrameAtPoint(Frame& out, const float point[3]) const
{
    double local[3];
    ToBox(local, point);
    Frame result;
    FaceAxes(FaceOfLocalPoint(local), result.axisX, result.axisY, result.axisZ);
    result.origin[0] = point[0], result.origin[1] = point[1], result.origin[2] = point[2];
    result.mode = HitMode();
    out = result;
    return out;
}

float BoxShape::SignedDistance(const float point[3]) const
{
    double local[3];
    ToBox(local, point);
    const double distances[6] = {-local[0], -local[1], -local[2], local[0] - extents[0], local[1] - extents[1],
                                 local[2] - extents[2]};
    double largest = distances[0];
    for (int k = 1; k < 6; ++k) {
        largest = distances[k] > largest ? distances[k] : largest;
    }
    return float(largest);
}

bool BoxShape::Crossings(const ShapeRay& ray, double localOrigin[3], double localDirection[3], float& a,
                         float& b) const
{
    // Origin and origin + direction mapped: the difference is the direction
    // in box coordinates (unchanged where the frame cannot be inverted).
    const double o[3] = {ray.origin[0], ray.origin[1], ray.origin[2]};
    const double ahead[3] = {o[0] + double(ray.delta[0]), o[1] + double(ray.delta[1]), o[2] + double(ray.delta[2])};
    double mappedAhead[3];
    frame.ToLocal(localOrigin, o);
    frame.ToLocal(mappedAhead, ahead);
    double entry[3][2], exit[3][2];  // numerator, positive denominator
    for (int k = 0; k < 3; ++k) {
        const float ok = float(localOrigin[k]);
        const float dk = float(mappedAhead[k] - localOrigin[k]);
        localDirection[k] = dk;
        localOrigin[k] = ok;
        const double e = extents[k];
        if (dk > 0.0f) {
            entry[k][0] = -double(ok), exit[k][0] = e - ok;
            entry[k][1] = exit[k][1] = dk;
        } else {
            entry[k][0] = double(ok) - e, exit[k][0] = ok;
            entry[k][1] = exit[k][1] = -double(dk);
        }
    }
    // Fractions compared without dividing: p/q > r/s when p s > r q.
    int nearAxis = 0, farAxis = 0;
    for (int k = 1; k < 3; ++k) {
        if (entry[k][0] * entry[nearAxis][1] > entry[nearAxis][0] * entry[k][1]) {
            nearAxis = k;
        }
        if (exit[k][0] * exit[farAxis][1] < exit[farAxis][0] * exit[k][1]) {
            farAxis = k;
        }
    }
    const double* n = entry[nearAxis];
    const double* f = exit[farAxis];
    if (f[0] * n[1] < n[0] * f[1]) {
        return false;
    }
    a = float(n[0] / n[1]);
    b = float(f[0] / f[1]);
    return true;
}

bool BoxShape::Occluded(const ShapeRay& ray) const
{
    double o[3], d[3];
    float a, b;
    if (!Crossings(ray, o, d, a, b)) {
        return false;
    }
    return Qualifies(ray, a) || Qualifies(ray, b);
}

bool BoxShape::Blocks(const ShapeRay& ray) const
{
    double o[3], d[3];
    float a, b;
    if (!Crossings(ray, o, d, a, b)) {
        return false;
    }
    return Qualifies(ray, a) || Qualifies(ray, b) || a * b < 0.0f;
}

void BoxShape::HitFrame(Frame& out, const ShapeRay& ray, const double localOrigin[3], const double localDirection[3],
                        float t, uint32_t& face) const
{
    const double p[3] = {localOrigin[0] + localDirection[0] * t, localOrigin[1] + localDirection[1] * t,
                         localOrigin[2] + localDirection[2] * t};
    face = FaceOfLocalPoint(p);
    Frame result;
    FaceAxes(face, result.axisX, result.axisY, result.axisZ);
    for (int k = 0; k < 3; ++k) {
        result.origin[k] = ray.origin[k] + ray.delta[k] * t;
    }
    result.mode = HitMode();
    out = result;
}

bool BoxShape::IntersectFace(const ShapeRay& ray, Frame& hit, uint32_t& face) const
{
    double o[3], d[3];
    float a, b;
    if (!Crossings(ray, o, d, a, b)) {
        return false;
    }
    const bool first = Qualifies(ray, a);
    const bool second = Qualifies(ray, b);
    if (!first && !second) {
        return false;
    }
    const float t = first && second ? (a < b ? a : b) : (first ? a : b);
    HitFrame(hit, ray, o, d, t, face);
    return true;
}

uint32_t BoxShape::IntersectAllFaces(const ShapeRay& ray, Array<Frame>& hits, UIntArray& faces) const
{
    hits.SetCount(0);
    faces.SetCount(0);
    double o[3], d[3];
    float a, b;
    if (!Crossings(ray, o, d, a, b)) {
        return 0;
    }
    for (const float t : {a, b}) {
        if (!Qualifies(ray, t)) {
            continue;
        }
        Frame frameAt;
        uint32_t face = 0;
        HitFrame(frameAt, ray, o, d, t, face);
        if (!hits.Append(frameAt) || !faces.Append(face)) {
            break;
        }
    }
    faces.SetCount(hits.Count() < faces.Count() ? hits.Count() : faces.Count());
    hits.SetCount(faces.Count());
    return hits.Count();
}

}  // namespace mireo
