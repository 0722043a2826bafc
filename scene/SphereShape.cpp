#include "scene/SphereShape.h"

#include <cfloat>
#include <cmath>

namespace mireo {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kFourPi = 12.566371f;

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
    for (int i = 0; i < 3; ++i) out.origin[i] = radius * out.axisZ[i];
    out.mode = FrameMode::Orthonormal;
    return out;
}

bool SphereShape::IsUVMirrored(const SurfaceParameters&) const { return true; }

float SphereShape::AreaDensity(const SurfaceParameters&) const { return kFourPi * radius * radius; }

float SphereShape::TotalArea() const { return kFourPi * radius * radius; }

bool SphereShape::GetBounds(float minimum[3], float maximum[3]) const
{
    for (int i = 0; i < 3; ++i) {
        minimum[i] = -radius;
        maximum[i] = radius;
    }
    return true;
}

void SphereShape::Centre(float out[3]) const { out[0] = out[1] = out[2] = 0.0f; }

void SphereShape::TextureCoordinates(float out[2], const SurfaceParameters& at, uint32_t, float* area) const
{
    if (area != nullptr) *area = 0.0f;
    ReversedV(out, at);
}

uint32_t SphereShape::AcceptedRoots(const ShapeRay& ray, float roots[2]) const
{
    const float* o = ray.origin;
    const float* d = ray.delta;
    const float a = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const float b = 2.0f * (d[0] * o[0] + d[1] * o[1] + d[2] * o[2]);
    // |o - c|^2 - r^2 with the centre at the origin.
    const float q0 = o[0] * o[0] + o[1] * o[1] + o[2] * o[2] - radius * radius;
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

namespace {

void HitFrame(const SphereShape& sphere, const ShapeRay& ray, float t, Frame& out)
{
    float h[3];
    for (int i = 0; i < 3; ++i) h[i] = ray.origin[i] + t * ray.delta[i];
    sphere.GetFrame(out, sphere.Locate(h));
}

}  // namespace

bool SphereShape::Intersect(const ShapeRay& ray, Frame& hit) const
{
    float roots[2];
    const uint32_t n = AcceptedRoots(ray, roots);
    if (n == 0) return false;
    HitFrame(*this, ray, n == 2 && roots[1] < roots[0] ? roots[1] : roots[0], hit);
    return true;
}

uint32_t SphereShape::IntersectAll(const ShapeRay& ray, Array<Frame>& hits) const
{
    float roots[2];
    const uint32_t n = AcceptedRoots(ray, roots);
    hits.SetCount(0);
    for (uint32_t i = 0; i < n; ++i) {
        Frame frame;
        HitFrame(*this, ray, roots[i], frame);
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
    const float dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const float m = dd != 0.0f ? -(o[0] * d[0] + o[1] * d[1] + o[2] * d[2]) / dd : 0.0f;
    float nearest[3];
    for (int i = 0; i < 3; ++i) {
        if (!ray.openStart && m <= 0.0f) nearest[i] = o[i];
        else if (!ray.openEnd && m >= 1.0f) nearest[i] = ray.end[i];
        else nearest[i] = o[i] + m * d[i];
    }
    return radius >= std::sqrt(nearest[0] * nearest[0] + nearest[1] * nearest[1] + nearest[2] * nearest[2]);
}

void SphereShape::NormalAtPoint(float out[3], const float point[3]) const
{
    out[0] = point[0], out[1] = point[1], out[2] = point[2];
    const float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    if (length >= FLT_MIN) {
        for (int i = 0; i < 3; ++i) out[i] /= length;
    }
}

float SphereShape::SignedDistance(const float point[3]) const
{
    return std::sqrt(point[0] * point[0] + point[1] * point[1] + point[2] * point[2]) - radius;
}

SurfaceParameters SphereShape::Locate(const float point[3]) const
{
    const float theta = std::atan2(point[1], point[0]);
    SurfaceParameters at;
    at.u = (theta < 0.0f ? theta + kTwoPi : theta) / kTwoPi;
    at.v = (point[2] / radius + 1.0f) * 0.5f;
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
