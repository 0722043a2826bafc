#pragma once
// Render-time geometry of a surface. Every operation has a default, most of
// them computed from Position and Intersect through the interface, so a new
// shape needs little more than those two. The base object itself is the
// empty shape: no faces, no bounds, no hits.

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/Frame.h"
#include "core/object/RefCounted.h"
#include "core/object/StaticDefault.h"

namespace mireo {

// The address of a point on a shape. Mode 0: (u, v) on the unit square;
// mode 1: barycentric weights of the second and third vertex of a face.
struct SurfaceParameters {
    float u = 0.0f;
    float v = 0.0f;
    uint32_t face = 0;
    uint32_t mode = 0;
};

// Single-precision segment origin + t delta, 0 < t < 1 unless an end is open.
struct ShapeRay {
    float origin[3] = {0.0f, 0.0f, 0.0f};
    float end[3] = {0.0f, 0.0f, 0.0f};
    float delta[3] = {0.0f, 0.0f, 0.0f};
    uint8_t openStart = 0;
    uint8_t openEnd = 0;
};

class Shape : public RefCounted {
public:
    static constexpr float kDifferenceStep = 1e-5f;
    static constexpr float kFarDistance = FLT_MAX;

    constexpr Shape() noexcept = default;

    // Differential geometry.
    virtual void Position(float out[3], const SurfaceParameters& at) const
    {
        (void)at;
        out[0] = out[1] = out[2] = 0.0f;
    }
    virtual void DerivativeU(float out[3], const SurfaceParameters& at) const
    {
        CentralDifference(out, at, kDifferenceStep, 0.0f);
    }
    virtual void DerivativeV(float out[3], const SurfaceParameters& at) const
    {
        CentralDifference(out, at, 0.0f, kDifferenceStep);
    }
    virtual void Normal(float out[3], const SurfaceParameters& at) const
    {
        float du[3], dv[3];
        DerivativeU(du, at);
        DerivativeV(dv, at);
        Frame::Cross(out, du, dv);
        Frame::Normalize(out);
    }
    // GetFrame carried into m; the origin is the given point when there is one.
    virtual Frame& GetFrameIn(Frame& out, const SurfaceParameters& at, const Frame& m, const float* point) const
    {
        Frame local;
        GetFrame(local, at);
        Frame result;
        m.TransformDirection(result.axisX, local.axisX);
        m.TransformDirection(result.axisY, local.axisY);
        m.TransformDirection(result.axisZ, local.axisZ);
        if (point != nullptr) {
            result.origin[0] = point[0];
            result.origin[1] = point[1];
            result.origin[2] = point[2];
        } else {
            m.TransformPoint(result.origin, local.origin);
        }
        const int32_t mode = int32_t(m.mode) > int32_t(local.mode) ? int32_t(m.mode) : int32_t(local.mode);
        result.mode = FrameMode(mode < 1 ? 1 : mode);
        out = result;
        return out;
    }
    // Orthonormal frame from the derivatives, origin at the position.
    virtual Frame& GetFrame(Frame& out, const SurfaceParameters& at) const
    {
        Frame frame;
        float dv[3];
        Position(frame.origin, at);
        DerivativeU(frame.axisX, at);
        DerivativeV(dv, at);
        Frame::Normalize(frame.axisX);
        const float aa = Frame::Dot(frame.axisX, frame.axisX);
        const float f = aa > 0.0f ? Frame::Dot(frame.axisX, dv) / aa : 0.0f;
        for (int i = 0; i < 3; ++i) {
            frame.axisY[i] = dv[i] - frame.axisX[i] * f;
        }
        Frame::Normalize(frame.axisY);
        Frame::Cross(frame.axisZ, frame.axisX, frame.axisY);
        frame.mode = FrameMode::Orthonormal;
        out = frame;
        return out;
    }
    // The texture mapping at these parameters is mirrored.
    virtual bool IsUVMirrored(const SurfaceParameters& at) const
    {
        (void)at;
        return false;
    }
    virtual float AreaDensity(const SurfaceParameters& at) const
    {
        float du[3], dv[3], n[3];
        DerivativeU(du, at);
        DerivativeV(dv, at);
        Frame::Cross(n, du, dv);
        return std::sqrt(Frame::Dot(n, n));
    }
    // Area of a face after applying the frame; the base ignores the frame.
    virtual float FaceAreaIn(uint32_t face, const Frame& frame) const
    {
        (void)frame;
        return FaceArea(face);
    }
    virtual float TotalAreaIn(const Frame& frame) const
    {
        if (!HasMultipleFaces()) {
            return FaceAreaIn(0, frame);
        }
        float sum = 0.0f;
        for (uint32_t face = 0, n = FaceCount(); face < n; ++face) {
            sum += FaceAreaIn(face, frame);
        }
        return sum;
    }
    // 20 x 20 midpoint rule of the area density over the unit square.
    virtual float FaceArea(uint32_t face) const
    {
        float sum = 0.0f;
        for (int i = 0; i < 20; ++i) {
            for (int j = 0; j < 20; ++j) {
                const SurfaceParameters at{(float(j) + 0.5f) * 0.05f, (float(i) + 0.5f) * 0.05f, face, 0};
                sum += AreaDensity(at) * 0.0025000002f;
            }
        }
        return sum;
    }
    virtual float TotalArea() const
    {
        if (!HasMultipleFaces()) {
            return FaceArea(0);
        }
        float sum = 0.0f;
        for (uint32_t face = 0, n = FaceCount(); face < n; ++face) {
            sum += FaceArea(face);
        }
        return sum;
    }

    // Queries in space.
    // Bounds in the shape's own coordinates; false when it has no finite ones.
    virtual bool GetBounds(float minimum[3], float maximum[3]) const
    {
        (void)minimum;
        (void)maximum;
        return false;
    }
    // The nearest hit: the shape's local frame there (normal as third axis).
    virtual bool Intersect(const ShapeRay& ray, Frame& hit) const
    {
        (void)ray;
        (void)hit;
        return false;
    }
    // Every hit along the ray, nearest first; the list holds exactly them.
    virtual uint32_t IntersectAll(const ShapeRay& ray, Array<Frame>& hits) const;
    // Any hit.
    virtual bool Occluded(const ShapeRay& ray) const
    {
        Frame scratch;
        return Intersect(ray, scratch);
    }
    // The parameters of the shape's point nearest to a point in space.
    virtual SurfaceParameters ParametersAtPoint(const float point[3]) const
    {
        (void)point;
        return SurfaceParameters{};
    }
    virtual void NormalAtPoint(float out[3], const float point[3]) const { Normal(out, ParametersAtPoint(point)); }
    virtual Frame& FrameAtPoint(Frame& out, const float point[3]) const;
    // Negative inside.
    virtual float SignedDistance(const float point[3]) const
    {
        (void)point;
        return kFarDistance;
    }
    virtual bool IsOutside(const float point[3], float tolerance) const { return tolerance < SignedDistance(point); }
    virtual bool IsInside(const float point[3], float tolerance) const { return SignedDistance(point) < -tolerance; }
    virtual bool IsOnSurface(const float point[3], float tolerance) const
    {
        const float distance = SignedDistance(point);
        return -tolerance <= distance && distance <= tolerance;
    }

    // Topology. Meshes answer these; the base has none.
    // The positions of the face's corners; answers how many were written.
    virtual uint32_t GetFaceVertices(uint32_t face, float out[3][3]) const
    {
        (void)face;
        (void)out;
        return 0;
    }
    // The face's corner normals as stored (not normalised).
    virtual uint32_t GetFaceNormals(uint32_t face, float out[3][3]) const
    {
        (void)face;
        (void)out;
        return 0;
    }

    // Classification and capabilities.
    virtual uint32_t GetShapeType() const { return 0; }
    virtual bool IsEmpty() const { return FaceCount() == 0; }
    // The parameters and GetFrame are meaningful.
    virtual bool IsParametric() const { return false; }
    virtual uint32_t FaceCount() const { return 0; }
    virtual bool HasMultipleFaces() const { return false; }
    // Every shape answers yes.
    virtual bool ShapeTraitH() const { return true; }

private:
    // (P(at + step) - P(at - step)) / (2 |step|), face and mode unchanged.
    void CentralDifference(float out[3], const SurfaceParameters& at, float du, float dv) const
    {
        float ahead[3], behind[3];
        Position(ahead, SurfaceParameters{at.u + du, at.v + dv, at.face, at.mode});
        Position(behind, SurfaceParameters{at.u - du, at.v - dv, at.face, at.mode});
        const float scale = 1.0f / (2.0f * kDifferenceStep);
        for (int i = 0; i < 3; ++i) {
            out[i] = (ahead[i] - behind[i]) * scale;
        }
    }
};

inline uint32_t Shape::IntersectAll(const ShapeRay& ray, Array<Frame>& hits) const
{
    hits.SetCount(0);
    float direction[3] = {ray.delta[0], ray.delta[1], ray.delta[2]};
    Frame::Normalize(direction);
    Frame hit;
    if (!Intersect(ray, hit)) {
        return 0;
    }
    ShapeRay next = ray;
    do {
        if (!hits.Append(hit)) {
            break;
        }
        // Step past the hit and look again along the same direction.
        for (int i = 0; i < 3; ++i) {
            next.origin[i] = hit.origin[i] + 0.001f * direction[i];
            next.end[i] = hit.origin[i] + direction[i];
            next.delta[i] = next.end[i] - next.origin[i];
        }
    } while (Intersect(next, hit));
    return hits.Count();
}

inline Frame& Shape::FrameAtPoint(Frame& out, const float point[3]) const
{
    if (IsParametric()) {
        return GetFrame(out, ParametersAtPoint(point));
    }
    float normal[3];
    NormalAtPoint(normal, point);
    const float nx = normal[0], ny = normal[1], nz = normal[2];
    Frame frame;
    float* first = frame.axisX;
    if (std::fabs(ny) > std::fabs(nx) && std::fabs(nz) > std::fabs(nx)) {
        const float length = std::sqrt(nz * nz + ny * ny);
        first[0] = 0.0f, first[1] = -nz / length, first[2] = ny / length;
    } else if (std::fabs(nz) > std::fabs(ny)) {
        const float length = std::sqrt(nz * nz + nx * nx);
        first[0] = nz / length, first[1] = 0.0f, first[2] = -nx / length;
    } else {
        const float length = std::sqrt(ny * ny + nx * nx);
        first[0] = -ny / length, first[1] = nx / length, first[2] = 0.0f;
    }
    Frame::Normalize(normal);
    Frame::Cross(frame.axisY, normal, first);
    frame.axisZ[0] = normal[0], frame.axisZ[1] = normal[1], frame.axisZ[2] = normal[2];
    frame.origin[0] = point[0], frame.origin[1] = point[1], frame.origin[2] = point[2];
    frame.mode = FrameMode::Orthonormal;
    out = frame;
    return out;
}

// The shape of a surface without geometry.
inline Shape& SharedDefaultShape()
{
    return SharedDefaultSlot<Shape, DefaultRank::SharedDefaultShape>::Get();
}
// The wrapped shape of a face-index proxy that has none.
inline Shape& SharedFallbackShape()
{
    return SharedDefaultSlot<Shape, DefaultRank::SharedFallbackShape>::Get();
}
template <>
struct SharedDefaultOf<Shape> {
    static Shape& Get() { return SharedDefaultShape(); }
};

}  // namespace mireo
