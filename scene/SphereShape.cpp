#include "scene/SphereShape.h"

#include <cfloat>
#include <cmath>

namespace mireo {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kFourPi = 12.566371f;
constexpr float kFourPiSquared = 39.478416f;

// The folded parameter: z' = 2v' - 1, s = sqrt(1 - z'^2), phi = 2 pi u'.
struct Folded {
    float z, s, cosPhi, sinPhi;
};

Folded Fold(const SurfaceParameters& at)
{
    float k = std::trunc(at.v);
    if (at.v < 0.0f) k -= 1.0f;
    float u = at.u, v = at.v - k;
    if (std::fmod(k, 2.0f) != 0.0f) {
        u += 0.5f;
        v = 1.0f - v;
    }
    const float z = v - (1.0f - v);
    const float phi = kTwoPi * u;
    const float s2 = 1.0f - z * z;
    return {z, std::sqrt(s2 > 0.0f ? s2 : 0.0f), std::cos(phi), std::sin(phi)};
}

// (u + v)^2, u / (u + v) for barycentric parameters; otherwise v reversed.
void ReversedV(float out[2], const SurfaceParameters& at)
{
    if (at.mode == 1) {
        const float sum = at.u + at.v;
        out[0] = sum * sum;
        out[1] = at.u / sum;
    } else {
        out[0] = at.u;
        out[1] = 1.0f - at.v;
    }
}

}  // namespace

void SphereShape::Position(float out[3], const SurfaceParameters& at) const
{
    const Folded f = Fold(at);
    out[0] = radius * f.s * f.cosPhi;
    out[1] = radius * f.s * f.sinPhi;
    out[2] = radius * f.z;
}

void SphereShape::DerivativeU(float out[3], const SurfaceParameters& at) const
{
    const Folded f = Fold(at);
    const float scale = kTwoPi * radius * f.s;
    out[0] = -scale * f.sinPhi;
    out[1] = scale * f.cosPhi;
    out[2] = 0.0f;
}

void SphereShape::DerivativeV(float out[3], const SurfaceParameters& at) const
{
    const Folded f = Fold(at);
    const float scale = -2.0f * radius * f.z / f.s;
    out[0] = scale * f.cosPhi;
    out[1] = scale * f.sinPhi;
    out[2] = 2.0f * radius;
}

void SphereShape::SecondDerivativeUU(float out[3], const SurfaceParameters& at) const
{
    const Folded f = Fold(at);
    const float scale = -kFourPiSquared * radius * f.s;
    out[0] = scale * f.cosPhi;
    out[1] = scale * f.sinPhi;
    out[2] = 0.0f;
}

void SphereShape::SecondDerivativeUV(float out[3], const SurfaceParameters& at) const
{
    const Folded f = Fold(at);
    const float scale = kFourPi * radius * f.z / f.s;
    out[0] = scale * f.sinPhi;
    out[1] = -scale * f.cosPhi;
    out[2] = 0.0f;
}

void SphereShape::SecondDerivativeVV(float out[3], const SurfaceParameters& at) const
{
    const Folded f = Fold(at);
    const float scale = -4.0f * radius / (f.s * f.s * f.s);
    out[0] = scale * f.cosPhi;
    out[1] = scale * f.sinPhi;
    out[2] = 0.0f;
}

void SphereShape::Normal(float out[3], const SurfaceParameters& at) const
{
    const Folded f = Fold(at);
    out[0] = f.s * f.cosPhi;
    out[1] = f.s * f.sinPhi;
    out[2] = f.z;
}

Frame& SphereShape::GetFrame(Frame& out, const SurfaceParameters& at) const
{
    const Folded f = Fold(at);
    const float cosA = f.z, sinA = f.s;
    out.axisX[0] = cosA * f.cosPhi, out.axisX[1] = cosA * f.sinPhi, out.axisX[2] = -sinA;
    out.axisY[0] = -f.sinPhi, out.axisY[1] = f.cosPhi, out.axisY[2] = 0.0f;
    out.axisZ[0] = sinA * f.cosPhi, out.axisZ[1] = sinA * f.sinPhi, out.axisZ[2] = cosA;
    float c[3];
    Centre(c);
    for (int i = 0; i < 3; ++i) out.origin[i] = c[i] + radius * out.axisZ[i];
    out.mode = FrameMode::Orthonormal;
    return out;
}

bool SphereShape::IsUVMirrored(const SurfaceParameters&) const { return true; }

float SphereShape::AreaDensity(const SurfaceParameters&) const { return kFourPi * radius * radius; }

float SphereShape::TotalArea() const { return kFourPi * radius * radius; }

bool SphereShape::GetBounds(float minimum[3], float maximum[3]) const
{
    float c[3];
    Centre(c);
    for (int i = 0; i < 3; ++i) {
        minimum[i] = c[i] - radius;
        maximum[i] = c[i] + radius;
    }
    return true;
}

void SphereShape::Centre(float out[3]) const { out[0] = out[1] = out[2] = 0.0f; }

void SphereShape::GetUV(float out[2], const SurfaceParameters& at, uint32_t, float* area) const
{
    if (area != nullptr) *area = 0.0f;
    ReversedV(out, at);
}

uint32_t SphereShape::AcceptedRoots(const ShapeRay& ray, float roots[2]) const
{
    const float* o = ray.origin;
    const float* d = ray.delta;
    const float a = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    float c[3];
    Centre(c);
    const float oc[3] = {o[0] - c[0], o[1] - c[1], o[2] - c[2]};
    const float b = 2.0f * (d[0] * oc[0] + d[1] * oc[1] + d[2] * oc[2]);
    // |o - c|^2 - r^2, expanded.
    const float q0 = Frame::Dot(o, o) - 2.0f * Frame::Dot(o, c) + Frame::Dot(c, c) - radius * radius;
    float t[2];
    uint32_t found = 0;
    if (a != 0.0f) {
        const float disc = b * b - 4.0f * a * q0;
        if (disc >= FLT_MIN) {
            const float root = std::sqrt(disc);
            const float q = b >= 0.0f ? -0.5f * (b + root) : -0.5f * (b - root);
            t[0] = q / a;
            t[1] = q0 / q;
            found = 2;
        } else if (disc >= -9.9999997e-07f * std::fabs(a)) {
            t[0] = t[1] = -0.5f * b / a;
            found = 2;
        }
    } else if (b != 0.0f) {
        t[0] = -q0 / b;
        found = 1;
    }
    uint32_t accepted = 0;
    for (uint32_t i = 0; i < found; ++i) {
        if ((ray.openStart || t[i] > 0.0f) && (ray.openEnd || t[i] < 1.0f)) roots[accepted++] = t[i];
    }
    return accepted;
}

void SphereShape::HitFrame(const ShapeRay& ray, float t, Frame& out) const
{
    float h[3];
    for (int i = 0; i < 3; ++i) h[i] = ray.origin[i] + t * ray.delta[i];
    GetFrame(out, HitParameter(h));
}

bool SphereShape::Intersect(const ShapeRay& ray, Frame& hit) const
{
    float roots[2];
    const uint32_t n = AcceptedRoots(ray, roots);
    if (n == 0) return false;
    HitFrame(ray, n == 2 && roots[1] < roots[0] ? roots[1] : roots[0], hit);
    return true;
}

uint32_t SphereShape::IntersectAll(const ShapeRay& ray, Array<Frame>& hits) const
{
    float roots[2];
    const uint32_t n = AcceptedRoots(ray, roots);
    hits.SetCount(0);
    for (uint32_t i = 0; i < n; ++i) {
        Frame frame;
        HitFrame(ray, roots[i], frame);
        if (!hits.Append(frame)) break;
    }
    return hits.Count();
}

bool SphereShape::Occluded(const ShapeRay& ray) const
{
    float roots[2];
    return AcceptedRoots(ray, roots) != 0;
}

bool SphereShape::Blocks(const ShapeRay& ray) const
{
    const float* o = ray.origin;
    const float* d = ray.delta;
    float c[3];
    Centre(c);
    const float co[3] = {c[0] - o[0], c[1] - o[1], c[2] - o[2]};
    const float dd = Frame::Dot(d, d);
    // A segment without length is its origin.
    const float m = dd != 0.0f ? Frame::Dot(co, d) / dd : 0.0f;
    float offset[3];
    for (int i = 0; i < 3; ++i) {
        float nearest;
        if (!ray.openStart && m <= 0.0f) nearest = o[i];
        else if (!ray.openEnd && m >= 1.0f) nearest = ray.end[i];
        else nearest = o[i] + m * d[i];
        offset[i] = nearest - c[i];
    }
    return radius >= std::sqrt(Frame::Dot(offset, offset));
}

void SphereShape::NormalAtPoint(float out[3], const float point[3]) const
{
    float c[3];
    Centre(c);
    for (int i = 0; i < 3; ++i) out[i] = point[i] - c[i];
    const float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    if (length >= FLT_MIN) {
        for (int i = 0; i < 3; ++i) out[i] /= length;
    }
}

float SphereShape::SignedDistance(const float point[3]) const
{
    float c[3];
    Centre(c);
    const float offset[3] = {point[0] - c[0], point[1] - c[1], point[2] - c[2]};
    return std::sqrt(Frame::Dot(offset, offset)) - radius;
}

SurfaceParameters SphereShape::Locate(const float point[3]) const
{
    const float theta = std::atan2(point[1], point[0]);
    SurfaceParameters at;
    at.u = (theta < 0.0f ? theta + kTwoPi : theta) / kTwoPi;
    at.v = radius != 0.0f ? (point[2] / radius + 1.0f) * 0.5f : 0.5f;
    return at;
}

SurfaceParameters SphereShape::LocateUniform(const float point[3]) const
{
    const SurfaceParameters at = Locate(point);
    float uv[2];
    ReversedV(uv, at);
    SurfaceParameters out = at;
    out.u = uv[0], out.v = uv[1];
    return out;
}

}  // namespace mireo
