#include "scene/FramedSphereShape.h"

#include <cfloat>
#include <cmath>

#include "core/foundation/ReciprocalSqrt.h"

namespace mireo {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kFourPi = 12.566371f;
constexpr float kFourPiSquared = 39.478416f;

// The terms shared by the parametric operations.
struct SphereTerms {
    float cosPhi, sinPhi, z, s;
};

SphereTerms TermsAt(const SurfaceParameters& at)
{
    float u = at.u;
    const float k = std::floor(at.v);
    float t = at.v - k;
    // Every second band is mirrored and turned by half a turn.
    if (std::fmod(std::fabs(k), 2.0f) == 1.0f) {
        t = 1.0f - t;
        u += 0.5f;
    }
    const float phi = kTwoPi * u;
    SphereTerms terms;
    terms.sinPhi = std::sin(phi);
    terms.cosPhi = std::cos(phi);
    terms.z = 2.0f * t - 1.0f;
    terms.s = std::sqrt(std::fmax(0.0f, 1.0f - terms.z * terms.z));
    return terms;
}

// 1 / s from the estimate and one Newton step; not finite at the poles.
float InverseOf(float s)
{
    return s > 0.0f ? ReciprocalSqrt(s * s) : 1.0f / s;
}

void Subtract(float out[3], const float a[3], const float b[3])
{
    for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}

// Applies the axes to a local vector.
void ApplyAxes(const Frame& frame, float out[3], float x, float y, float z)
{
    for (int i = 0; i < 3; ++i) {
        out[i] = frame.axisX[i] * x + frame.axisY[i] * y + frame.axisZ[i] * z;
    }
}

}  // namespace

void FramedSphereShape::Position(float out[3], const SurfaceParameters& at) const
{
    const SphereTerms w = TermsAt(at);
    ApplyAxes(frame, out, radius * w.s * w.cosPhi, radius * w.s * w.sinPhi, radius * w.z);
    for (int i = 0; i < 3; ++i) out[i] += frame.origin[i];
}

void FramedSphereShape::DerivativeU(float out[3], const SurfaceParameters& at) const
{
    const SphereTerms w = TermsAt(at);
    const float f = kTwoPi * radius * w.s;
    ApplyAxes(frame, out, -f * w.sinPhi, f * w.cosPhi, 0.0f);
}

void FramedSphereShape::DerivativeV(float out[3], const SurfaceParameters& at) const
{
    const SphereTerms w = TermsAt(at);
    const float f = -2.0f * radius * w.z * InverseOf(w.s);
    ApplyAxes(frame, out, f * w.cosPhi, f * w.sinPhi, 2.0f * radius);
}

void FramedSphereShape::SecondDerivativeUU(float out[3], const SurfaceParameters& at) const
{
    const SphereTerms w = TermsAt(at);
    const float f = -kFourPiSquared * radius * w.s;
    ApplyAxes(frame, out, f * w.cosPhi, f * w.sinPhi, 0.0f);
}

void FramedSphereShape::SecondDerivativeUV(float out[3], const SurfaceParameters& at) const
{
    const SphereTerms w = TermsAt(at);
    const float f = kFourPi * radius * (w.z * InverseOf(w.s));
    ApplyAxes(frame, out, f * w.sinPhi, -f * w.cosPhi, 0.0f);
}

void FramedSphereShape::SecondDerivativeVV(float out[3], const SurfaceParameters& at) const
{
    const SphereTerms w = TermsAt(at);
    const float inverse = InverseOf(w.s);
    const float f = -4.0f * radius * inverse * inverse * inverse;
    ApplyAxes(frame, out, f * w.cosPhi, f * w.sinPhi, 0.0f);
}

void FramedSphereShape::Normal(float out[3], const SurfaceParameters& at) const
{
    const SphereTerms w = TermsAt(at);
    ApplyAxes(frame, out, w.s * w.cosPhi, w.s * w.sinPhi, w.z);
}

Frame& FramedSphereShape::GetFrame(Frame& out, const SurfaceParameters& at) const
{
    const SphereTerms w = TermsAt(at);
    const float theta = std::acos(std::fmax(-1.0f, std::fmin(1.0f, w.z)));
    const float sinTheta = std::sin(theta);
    const float cosTheta = std::cos(theta);
    Frame result;
    float r[3];
    for (int i = 0; i < 3; ++i) {
        r[i] = w.cosPhi * frame.axisX[i] + w.sinPhi * frame.axisY[i];
        result.axisY[i] = -w.sinPhi * frame.axisX[i] + w.cosPhi * frame.axisY[i];
    }
    for (int i = 0; i < 3; ++i) {
        result.axisZ[i] = sinTheta * r[i] + cosTheta * frame.axisZ[i];
        result.axisX[i] = cosTheta * r[i] - sinTheta * frame.axisZ[i];
        result.origin[i] = frame.origin[i] + radius * result.axisZ[i];
    }
    result.mode = int32_t(frame.mode) <= 1 ? FrameMode::Orthonormal : frame.mode;
    out = result;
    return out;
}

float FramedSphereShape::AreaDensity(const SurfaceParameters& at) const
{
    if (int32_t(frame.mode) <= 1) {
        return 2.0f * kTwoPi * radius * radius;
    }
    return Shape::AreaDensity(at);
}

float FramedSphereShape::TotalArea() const
{
    if (int32_t(frame.mode) <= 1) {
        return 2.0f * kTwoPi * radius * radius;
    }
    return Shape::TotalArea();
}

bool FramedSphereShape::GetBounds(float minimum[3], float maximum[3]) const
{
    for (int i = 0; i < 3; ++i) {
        minimum[i] = frame.origin[i] - radius;
        maximum[i] = frame.origin[i] + radius;
    }
    return true;
}

void FramedSphereShape::Centre(float out[3]) const
{
    for (int i = 0; i < 3; ++i) out[i] = frame.origin[i];
}

void FramedSphereShape::GetUV(float out[2], const SurfaceParameters& at, uint32_t channel, float* area) const
{
    (void)channel;
    if (area != nullptr) *area = 0.0f;
    if (at.mode == 1) {
        const float sum = at.u + at.v;
        out[0] = sum * sum;
        out[1] = 1.0f - (1.0f - at.u / sum);
    } else {
        out[0] = at.u;
        out[1] = 1.0f - at.v;
    }
}

void FramedSphereShape::UVAtPoint(float out[2], const float point[3]) const
{
    GetUV(out, Locate(point), 0, nullptr);
}

void FramedSphereShape::ToLocalPoint(float out[3], const float point[3]) const
{
    const double world[3] = {point[0], point[1], point[2]};
    double local[3];
    frame.ToLocal(local, world);
    for (int i = 0; i < 3; ++i) out[i] = float(local[i]);
}

SurfaceParameters FramedSphereShape::LocalPointToParameters(const float local[3]) const
{
    float angle = std::atan2(local[1], local[0]);
    if (angle < 0.0f) {
        angle += kTwoPi;
    }
    SurfaceParameters at;
    at.u = angle / kTwoPi;
    at.v = (local[2] / radius + 1.0f) * 0.5f;
    return at;
}

SurfaceParameters FramedSphereShape::Locate(const float point[3]) const
{
    float local[3];
    ToLocalPoint(local, point);
    return LocalPointToParameters(local);
}

uint32_t FramedSphereShape::AcceptedRoots(const ShapeRay& ray, float roots[2]) const
{
    float p[3];
    Subtract(p, ray.origin, frame.origin);
    const float a = Frame::Dot(ray.delta, ray.delta);
    const float b = 2.0f * Frame::Dot(ray.delta, p);
    const float c = Frame::Dot(p, p) - radius * radius;
    float candidates[2];
    uint32_t found = 0;
    if (a != 0.0f) {
        const float disc = b * b - 4.0f * a * c;
        if (disc >= FLT_MIN) {
            const float root = std::sqrt(disc);
            const float q = b >= 0.0f ? -0.5f * (b + root) : -0.5f * (b - root);
            candidates[0] = q / a;
            candidates[1] = c / q;
            found = 2;
        } else if (disc >= -1e-6f * std::fabs(a)) {
            candidates[0] = candidates[1] = -0.5f * b / a;
            found = 2;
        }
    } else if (b != 0.0f) {
        candidates[0] = -c / b;
        found = 1;
    }
    uint32_t kept = 0;
    for (uint32_t i = 0; i < found; ++i) {
        const float t = candidates[i];
        if ((ray.openStart != 0 || t > 0.0f) && (ray.openEnd != 0 || t < 1.0f)) {
            roots[kept++] = t;
        }
    }
    return kept;
}

void FramedSphereShape::HitFrame(const ShapeRay& ray, float t, Frame& out) const
{
    float hit[3];
    for (int i = 0; i < 3; ++i) hit[i] = ray.origin[i] + t * ray.delta[i];
    float local[3];
    ToLocalPoint(local, hit);
    GetFrame(out, LocalPointToParameters(local));
}

bool FramedSphereShape::Intersect(const ShapeRay& ray, Frame& hit) const
{
    float roots[2];
    const uint32_t kept = AcceptedRoots(ray, roots);
    if (kept == 0) {
        return false;
    }
    const float t = kept == 2 && roots[1] < roots[0] ? roots[1] : roots[0];
    HitFrame(ray, t, hit);
    return true;
}

uint32_t FramedSphereShape::IntersectAll(const ShapeRay& ray, Array<Frame>& hits) const
{
    float roots[2];
    const uint32_t kept = AcceptedRoots(ray, roots);
    if (hits.Count() < kept && !hits.Grow(kept - hits.Count())) {
        hits.SetCount(0);
        return 0;
    }
    hits.SetCount(kept);
    for (uint32_t i = 0; i < kept; ++i) {
        HitFrame(ray, roots[i], hits[i]);
    }
    return kept;
}

bool FramedSphereShape::Occluded(const ShapeRay& ray) const
{
    float roots[2];
    return AcceptedRoots(ray, roots) != 0;
}

bool FramedSphereShape::Blocks(const ShapeRay& ray) const
{
    float toCentre[3];
    Subtract(toCentre, frame.origin, ray.origin);
    const float m = Frame::Dot(toCentre, ray.delta) / Frame::Dot(ray.delta, ray.delta);
    float nearest[3];
    if (m <= 0.0f && ray.openStart == 0) {
        for (int i = 0; i < 3; ++i) nearest[i] = ray.origin[i];
    } else if (m >= 1.0f && ray.openEnd == 0) {
        for (int i = 0; i < 3; ++i) nearest[i] = ray.end[i];
    } else {
        for (int i = 0; i < 3; ++i) nearest[i] = ray.origin[i] + m * ray.delta[i];
    }
    float offset[3];
    Subtract(offset, nearest, frame.origin);
    return radius >= std::sqrt(Frame::Dot(offset, offset));
}

void FramedSphereShape::NormalAtPoint(float out[3], const float point[3]) const
{
    Subtract(out, point, frame.origin);
    Frame::Normalize(out);
}

float FramedSphereShape::SignedDistance(const float point[3]) const
{
    float offset[3];
    Subtract(offset, point, frame.origin);
    return std::sqrt(Frame::Dot(offset, offset)) - radius;
}

Frame& OrthonormalizeFrame(Frame& frame, int axis)
{
    if (axis < 0 || axis > 2) {
        return frame;
    }
    float* axes[3] = {frame.axisX, frame.axisY, frame.axisZ};
    float* kept = axes[axis];
    float* next = axes[(axis + 1) % 3];
    float* last = axes[(axis + 2) % 3];
    Frame::Normalize(kept);
    Frame::RemoveComponent(next, kept);
    Frame::Normalize(next);
    Frame::Cross(last, kept, next);
    return frame;
}

}  // namespace mireo
