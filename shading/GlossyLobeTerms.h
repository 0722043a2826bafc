#pragma once
// Terms shared by the glossy lobes of the coating and glossy BSDFs: Fresnel
// reflectance of dielectrics and conductors, the grazing blend weight from
// a custom curve, and the anisotropic Phong half-vector distribution with
// its sampling in the texture (u, v) frame of the hit.

#include <cmath>
#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/ShadingPoint.h"

namespace mireo {

namespace glossy {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kEightPi = 25.132742f;
constexpr float kInverseTwoPi = 0.15915494f;
constexpr float kInverseEightPi = 0.039788734f;
constexpr float kDegrees = 0.017453292f;
constexpr float kSmallestNormal = 1.1754944e-38f;
// The exponent of a near-mirror lobe (roughness 0.0135).
constexpr float kMirrorExponent = 406441.1f;

// 0.001 for x at most 0.001, else min(1, x).
inline float ClampCosine(float x) { return x <= 0.001f ? 0.001f : (x < 1.0f ? x : 1.0f); }

inline float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Divides by the length when it is at least the smallest normal float.
inline void Normalize(float v[3])
{
    const float length = std::sqrt(Dot(v, v));
    if (length >= kSmallestNormal) {
        for (int i = 0; i < 3; ++i) v[i] /= length;
    }
}

// Phong exponent of a roughness: 1 / max(0.002, r)^3 - 1.
inline float Exponent(float roughness)
{
    const float r = roughness > 0.002f ? roughness : 0.002f;
    return 1.0f / (r * r * r) - 1.0f;
}

// Unpolarised reflectance of a dielectric boundary: eta is the index beyond
// the boundary over the index on the incident side; 1 under total internal
// reflection.
inline float DielectricFresnel(float eta, float c)
{
    const float g2 = eta * eta - 1.0f + c * c;
    const float g = g2 > 0.0f ? std::sqrt(g2) / (eta * c) : 0.0f;
    const float rs = (1.0f - eta * g) / (1.0f + eta * g);
    const float rp = (eta - g) / (eta + g);
    return 0.5f * (rs * rs + rp * rp);
}

// Unpolarised reflectance of a complex index eta - i kappa (relative to the
// incident side).
inline float ConductorFresnel(float eta, float kappa, float c)
{
    const float c2 = c * c;
    const float s2 = 1.0f - c2;
    const float t = eta * eta - kappa * kappa - s2;
    const float a = std::sqrt(4.0f * eta * eta * kappa * kappa + t * t);
    const float p = t + a > 0.0f ? std::sqrt(2.0f * (t + a)) : 0.0f;
    const float rs = (a + c2 - c * p) / (a + c2 + c * p);
    const float t3 = a * c2 + s2 * s2;
    const float t4 = p * c * s2;
    return rs * 0.5f * ((t3 - t4) / (t3 + t4) + 1.0f);
}

// Weight of the grazing colour at cosine c: (1 - c)^5, or with a custom
// curve the curve read over 0 to 90 degrees (entries/65535, linear; empty
// curve 0).
inline float GrazingWeight(float c, bool customCurve, const Array<uint16_t>& curve)
{
    if (!customCurve) {
        const float m = 1.0f - c;
        return m * m * m * m * m;
    }
    const uint32_t n = curve.Count();
    if (n == 0) return 0.0f;
    const float a = std::acos(c < 1.0f ? (c > -1.0f ? c : -1.0f) : 1.0f) * 0.63661975f;
    if (!(a > 0.0f)) return float(curve[0]) * 1.5259022e-05f;
    const float x = float(n - 1) * a;
    const uint32_t i = uint32_t(x);
    if (i + 1 < n) {
        const float f = x - float(i);
        return ((1.0f - f) * float(curve[i]) + f * float(curve[i + 1])) * 1.5259022e-05f;
    }
    return float(curve[n - 1]) * 1.5259022e-05f;
}

// Exchanges two reflectance curves with their counts (a hand-over of a
// caller's curve).
inline void ExchangeCurves(Array<uint16_t>& a, Array<uint16_t>& b)
{
    const uint32_t countA = a.Count();
    const uint32_t countB = b.Count();
    a.SwapStorage(b);
    a.SetCount(countB);
    b.SetCount(countA);
}

// An anisotropic Phong lobe: exponents along the texture's u and v axes
// (nu, nv), their normalisations and the rotation (degrees) of the axes.
struct PhongLobe {
    float nu = 0.0f;
    float nv = 0.0f;
    bool anisotropic = false;
    float rotation = 0.0f;

    // sqrt((nu + 2)(nv + 2)): the distribution's normalisation times 2 pi.
    float NormEval() const { return anisotropic ? std::sqrt((nu + 2.0f) * (nv + 2.0f)) : nu + 2.0f; }
    // sqrt((nu + 1)(nv + 1)): the sampling density's normalisation times 2 pi.
    float NormPdf() const { return anisotropic ? std::sqrt((nu + 1.0f) * (nv + 1.0f)) : nu + 1.0f; }
};

// The components of a shading-frame vector along the lobe's u and v axes:
// the rotation turned back, then the texture frame (mirror honoured).
inline void ToLobeFrame(const ShadingPoint& point, float rotation, const float h[3], float& a, float& b)
{
    point.PrepareUVChannel(1, uint32_t(-1));
    const float tx = point.uDirection[0];
    const float ty = point.uDirection[1];
    float x = h[0];
    float y = h[1];
    if (rotation != 0.0f) {
        const float s = std::sin(rotation * kDegrees);
        const float c = std::cos(rotation * kDegrees);
        const float x1 = x * c + y * s;
        y = y * c - x * s;
        x = x1;
    }
    a = x * tx + y * ty;
    b = tx * y - x * ty;
    if (point.IsUVMirrored()) b = -b;
}

// The inverse of ToLobeFrame for the tangential components (a, b).
inline void FromLobeFrame(const ShadingPoint& point, float rotation, float a, float b, float& x, float& y)
{
    point.PrepareUVChannel(1, uint32_t(-1));
    const float tx = point.uDirection[0];
    const float ty = point.uDirection[1];
    if (point.IsUVMirrored()) {
        x = a * tx + b * ty;
        y = a * ty - b * tx;
    } else {
        x = a * tx - b * ty;
        y = a * ty + b * tx;
    }
    if (rotation != 0.0f) {
        const float s = std::sin(rotation * kDegrees);
        const float c = std::cos(rotation * kDegrees);
        const float x1 = c * x - s * y;
        y = s * x + c * y;
        x = x1;
    }
}

// The exponent of the lobe for half vector h (shading frame).
inline float ExponentAt(const PhongLobe& lobe, const ShadingPoint& point, const float h[3])
{
    if (!lobe.anisotropic) return lobe.nu;
    float a = 0.0f;
    float b = 0.0f;
    ToLobeFrame(point, lobe.rotation, h, a, b);
    return (lobe.nu * a * a + lobe.nv * b * b) / (a * a + b * b + 1e-16f);
}

// cos(theta_h)^e: the distribution's value over its normalisation.
inline float PhongPower(const PhongLobe& lobe, const ShadingPoint& point, const float h[3])
{
    if (!(h[2] > 0.0f)) return 0.0f;
    return std::pow(h[2], ExponentAt(lobe, point, h));
}

// Draws a half vector (shading frame, upper hemisphere) with density
// NormPdf() cos^e / (2 pi) per steradian. Returns cos^e.
inline float SampleHalfVector(const PhongLobe& lobe, const ShadingPoint& point, float u1, float u2, float h[3])
{
    const float phi = kTwoPi * u2;
    if (!lobe.anisotropic) {
        const float cosTheta = std::pow(u1, 1.0f / (lobe.nu + 1.0f));
        const float sinTheta = std::sqrt(std::fmax(0.0f, 1.0f - cosTheta * cosTheta));
        h[0] = std::cos(phi) * sinTheta;
        h[1] = std::sin(phi) * sinTheta;
        h[2] = cosTheta;
        return std::pow(u1, lobe.nu / (lobe.nu + 1.0f));
    }
    // tan(phi') = sqrt((nu + 1) / (nv + 1)) tan(phi): the warp whose density
    // is exactly NormPdf() cos^e / (2 pi).
    float cx = std::cos(phi) * std::sqrt(lobe.nv + 1.0f);
    float cy = std::sin(phi) * std::sqrt(lobe.nu + 1.0f);
    const float length = std::sqrt(cx * cx + cy * cy);
    cx /= length, cy /= length;
    const float e = lobe.nu * cx * cx + lobe.nv * cy * cy;
    const float cosTheta = std::pow(u1, 1.0f / (e + 1.0f));
    const float sinTheta = std::sqrt(std::fmax(0.0f, 1.0f - cosTheta * cosTheta));
    FromLobeFrame(point, lobe.rotation, cx * sinTheta, cy * sinTheta, h[0], h[1]);
    h[2] = cosTheta;
    return std::pow(u1, e / (e + 1.0f));
}

// The half vector of lobe `to` drawn from the same random numbers that give
// h in lobe `from`.
inline void CorrespondingHalfVector(const PhongLobe& from, const PhongLobe& to, const ShadingPoint& point,
                                    const float h[3], float out[3])
{
    const float sin2 = 1.0f - h[2] * h[2];
    if (!(sin2 > 0.0f) || !(h[2] > 0.0f)) {
        out[0] = h[0], out[1] = h[1], out[2] = h[2];
        return;
    }
    if (!from.anisotropic) {
        const float c = std::pow(h[2], (from.nu + 1.0f) / (to.nu + 1.0f));
        const float k = std::sqrt(std::fmax(0.0f, 1.0f - c * c) / sin2);
        out[0] = k * h[0], out[1] = k * h[1], out[2] = c;
        return;
    }
    float a = 0.0f;
    float b = 0.0f;
    ToLobeFrame(point, from.rotation, h, a, b);
    const float inverse = 1.0f / std::sqrt(sin2);
    const float cosFrom = a * inverse;
    const float sinFrom = b * inverse;
    // Undo the source warp, apply the target one.
    float cp = cosFrom * std::sqrt(from.nu + 1.0f);
    float sp = sinFrom * std::sqrt(from.nv + 1.0f);
    float cr = cp * std::sqrt(to.nv + 1.0f);
    float sr = sp * std::sqrt(to.nu + 1.0f);
    const float length = std::sqrt(cr * cr + sr * sr);
    if (length > 0.0f) cr /= length, sr /= length;
    const float eFrom = from.nu * cosFrom * cosFrom + from.nv * sinFrom * sinFrom;
    const float eTo = to.nu * cr * cr + to.nv * sr * sr;
    const float c = std::pow(h[2], (eFrom + 1.0f) / (eTo + 1.0f));
    const float s = std::sqrt(std::fmax(0.0f, 1.0f - c * c));
    FromLobeFrame(point, to.rotation, cr * s, sr * s, out[0], out[1]);
    out[2] = c;
    (void)cp, (void)sp;
}

}  // namespace glossy

}  // namespace mireo
