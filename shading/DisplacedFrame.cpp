#include "shading/DisplacedFrame.h"

#include <cfloat>
#include <cmath>

#include "core/object/Shape.h"
#include "core/object/TextureEvaluator.h"
#include "shading/SmoothTriangleOffset.h"

namespace mireo {

namespace {

float Dot(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void Cross(const float a[3], const float b[3], float out[3])
{
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x, out[1] = y, out[2] = z;
}

// M v; an identity frame ignores its axes.
void MapDirection(const Frame& frame, const float in[3], float out[3])
{
    if (frame.mode == FrameMode::Identity) {
        out[0] = in[0], out[1] = in[1], out[2] = in[2];
        return;
    }
    frame.TransformDirection(out, in);
}

// Length of a normal in the world: a scaling frame changes it.
float WorldLength(const Frame& frame, const float n[3])
{
    if (frame.mode < FrameMode::Orthogonal) {
        return std::sqrt(Dot(n, n));
    }
    float mapped[3];
    frame.TransformDirection(mapped, n);
    return std::sqrt(Dot(mapped, mapped));
}

// a + b1 (b - a) + b2 (c - a) for the three corner values.
void Interpolate(const float v[3][3], float b1, float b2, float out[3])
{
    for (int k = 0; k < 3; ++k) out[k] = v[0][k] + b1 * (v[1][k] - v[0][k]) + b2 * (v[2][k] - v[0][k]);
}

void TangentPair(const float n[3], float t[3], float u[3])
{
    const float x = n[0], y = n[1], z = n[2];
    if (std::fabs(x) > std::fabs(y)) {
        t[0] = -z, t[1] = 0.0f, t[2] = x;
        u[0] = x * y, u[1] = -(x * x + z * z), u[2] = y * z;
    } else {
        t[0] = 0.0f, t[1] = z, t[2] = -y;
        u[0] = -(y * y + z * z), u[1] = x * y, u[2] = x * z;
    }
}

void SetAxes(Frame& frame, const float x[3], const float y[3], const float z[3], const float origin[3])
{
    for (int k = 0; k < 3; ++k) {
        frame.axisX[k] = x[k];
        frame.axisY[k] = y[k];
        frame.axisZ[k] = z[k];
        frame.origin[k] = origin[k];
    }
}

}  // namespace

void ParameterBarycentric(const SurfaceParameters& at, float b[3])
{
    if (at.mode != 0) {
        b[0] = 1.0f - at.u - at.v;
        b[1] = at.u;
        b[2] = at.v;
        return;
    }
    const float r = std::sqrt(at.u);
    b[0] = 1.0f - r;
    b[1] = (1.0f - at.v) * r;
    b[2] = at.v * r;
}

void FindMicroTriangle(const float b[3], uint32_t n, float corners[3][2])
{
    const float step = 1.0f / float(n);
    const float a0 = std::trunc(b[0] * float(n));
    const float a1 = std::trunc(b[1] * float(n));
    const float a2 = std::trunc(b[2] * float(n));
    if (a0 + a1 + a2 == float(n) - 1.0f) {
        corners[0][0] = a1 * step, corners[0][1] = a2 * step;
        corners[1][0] = corners[0][0] + step, corners[1][1] = corners[0][1];
        corners[2][0] = corners[0][0], corners[2][1] = corners[0][1] + step;
    } else {
        corners[0][0] = (a1 + 1.0f) * step, corners[0][1] = (a2 + 1.0f) * step;
        corners[1][0] = corners[0][0] - step, corners[1][1] = corners[0][1];
        corners[2][0] = corners[0][0], corners[2][1] = corners[0][1] - step;
    }
}

void NormalizeVector(const float in[3], float out[3])
{
    const float length = std::sqrt(Dot(in, in));
    if (length >= FLT_MIN) {
        for (int k = 0; k < 3; ++k) out[k] = in[k] / length;
    } else {
        for (int k = 0; k < 3; ++k) out[k] = in[k];
    }
}

void TransformNormal(const Frame& frame, const float n[3], float out[3])
{
    float mapped[3];
    MapDirection(frame, n, mapped);
    if (frame.mode < FrameMode::Orthogonal) {
        NormalizeVector(mapped, out);
        return;
    }
    float t[3], u[3], mt[3], mu[3], cross[3];
    TangentPair(n, t, u);
    frame.TransformDirection(mt, t);
    frame.TransformDirection(mu, u);
    Cross(mt, mu, cross);
    NormalizeVector(cross, out);
    if (Dot(mapped, out) < 0.0f) {
        for (int k = 0; k < 3; ++k) out[k] = -out[k];
    }
}

namespace {

// The axes as given, made orthonormal keeping the direction of axis k.
Frame OrthonormalFrame(const float x[3], const float y[3], const float z[3], const float origin[3], int k)
{
    Frame frame;
    SetAxes(frame, x, y, z, origin);
    frame.mode = FrameMode::General;
    frame.Orthonormalize(k);
    return frame;
}

}  // namespace

Frame FrameFromNormalAndTangent(const float n[3], const float t[3], const float origin[3])
{
    const float unset[3] = {0.0f, 0.0f, 0.0f};
    return OrthonormalFrame(t, unset, n, origin, 2);
}

Frame FrameFromTwoAxes(const float origin[3], const float a[3], const float b[3])
{
    const float unset[3] = {0.0f, 0.0f, 0.0f};
    return OrthonormalFrame(a, b, unset, origin, 0);
}

Frame& DisplacedShadingFrame(Frame& out, const DisplacedSurface& surface, const Shape& shape,
                             const SurfaceParameters& at, const Frame& model, const float point[3])
{
    const TextureEvaluator* evaluator = surface.evaluator;
    if (evaluator == nullptr && !surface.meshSmoothing) {
        return shape.GetFrameIn(out, at, model, point);
    }
    float p[3][3], n[3][3];
    if (at.face >= shape.FaceCount() || shape.GetFaceVertices(at.face, p) != 3 ||
        shape.GetFaceNormals(at.face, n) != 3) {
        // No such triangle: an upright frame at the hit rather than a read
        // past the mesh's lists.
        out = Frame::Identity;
        if (point != nullptr) {
            for (int k = 0; k < 3; ++k) out.origin[k] = point[k];
        }
        return out;
    }
    float b[3];
    ParameterBarycentric(at, b);
    float corners[3][2];
    FindMicroTriangle(b, surface.segments != 0 ? surface.segments : 1, corners);

    float displaced[3][3];
    for (int c = 0; c < 3; ++c) {
        const float x1 = corners[c][0], x2 = corners[c][1];
        float position[3], normal[3];
        Interpolate(p, x1, x2, position);
        Interpolate(n, x1, x2, normal);
        float h = 0.0f;
        if (evaluator != nullptr) {
            float uv[2];
            shape.GetUV(uv, SurfaceParameters{x1, x2, at.face, 1}, kDisplacementChannel, nullptr);
            h = (evaluator->EvaluateScalarAtUV(uv, position, kDisplacementChannel, nullptr) - surface.center) *
                surface.height;
        }
        if (surface.meshSmoothing) {
            const float weights[3] = {1.0f - x1 - x2, x1, x2};
            h += SmoothTriangleOffset(model, p[0], p[1], p[2], n[0], n[1], n[2], weights);
        }
        const float length = WorldLength(model, normal);
        const float s = length > 0.0f ? h / length : 0.0f;
        for (int k = 0; k < 3; ++k) displaced[c][k] = position[k] + s * normal[k];
    }
    float e1[3], e2[3], m1[3], m2[3];
    for (int k = 0; k < 3; ++k) {
        e1[k] = displaced[1][k] - displaced[0][k];
        e2[k] = displaced[2][k] - displaced[0][k];
    }
    MapDirection(model, e1, m1);
    MapDirection(model, e2, m2);

    float origin[3];
    if (point != nullptr) {
        origin[0] = point[0], origin[1] = point[1], origin[2] = point[2];
    } else {
        float local[3];
        Interpolate(p, b[1], b[2], local);
        if (model.mode == FrameMode::Identity) {
            origin[0] = local[0], origin[1] = local[1], origin[2] = local[2];
        } else {
            model.TransformPoint(origin, local);
        }
    }

    float t[3][3];
    if (surface.normalSmoothing && shape.HasTangents() && shape.GetFaceTangents(at.face, t) == 3) {
        float tangent[3], normal[3], position[3];
        Interpolate(t, b[1], b[2], tangent);
        Interpolate(n, b[1], b[2], normal);
        Interpolate(p, b[1], b[2], position);
        const Frame local = FrameFromNormalAndTangent(normal, tangent, position);
        float m[3] = {0.0f, 0.0f, 1.0f};
        if (evaluator != nullptr) {
            float uv[2], raw[3];
            shape.GetUV(uv, SurfaceParameters{b[1], b[2], at.face, 1}, kDisplacementChannel, nullptr);
            evaluator->EvaluateNormalAtUV(raw, uv, local, model, kDisplacementChannel, nullptr);
            NormalizeVector(raw, m);
        }
        float shading[3], x[3], y[3], z[3], flat[3];
        for (int k = 0; k < 3; ++k) shading[k] = m[0] * local.axisX[k] + m[1] * local.axisY[k] + m[2] * local.axisZ[k];
        NormalizeVector(m1, x);
        const float xx = Dot(x, x);
        const float f = xx > 0.0f ? Dot(m2, x) / xx : 0.0f;
        for (int k = 0; k < 3; ++k) flat[k] = m2[k] - f * x[k];
        NormalizeVector(flat, y);
        TransformNormal(model, shading, z);
        SetAxes(out, x, y, z, origin);
        out.mode = FrameMode::General;
        return out;
    }
    out = FrameFromTwoAxes(origin, m1, m2);
    return out;
}

}  // namespace mireo
