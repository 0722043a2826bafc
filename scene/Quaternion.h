#pragma once
// Rotation quaternion (w, x, y, z): the rotation that carries the unit
// vectors onto the X, Y and Z axes of a frame.

#include <cmath>

#include "core/foundation/ReciprocalSqrt.h"
#include "core/object/Frame.h"

namespace mireo {

struct Quaternion {
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static float Dot(const Quaternion& p, const Quaternion& q) { return p.w * q.w + p.x * q.x + p.y * q.y + p.z * q.z; }

    Quaternion operator-() const { return Quaternion{-w, -x, -y, -z}; }

    // alpha p + beta q.
    static Quaternion Combine(float alpha, const Quaternion& p, float beta, const Quaternion& q)
    {
        return Quaternion{alpha * p.w + beta * q.w, alpha * p.x + beta * q.x, alpha * p.y + beta * q.y,
                          alpha * p.z + beta * q.z};
    }

    // Divides by the length, its square floored at 1e-8.
    Quaternion Normalized() const
    {
        const float lengthSquared = Dot(*this, *this);
        const float length = std::sqrt(lengthSquared > 1e-8f ? lengthSquared : 1e-8f);
        return Quaternion{w / length, x / length, y / length, z / length};
    }

    // The rotation of a frame's axes; a frame that is not orthonormal is
    // first made so, keeping the direction of its Z axis.
    static Quaternion FromFrame(const Frame& frame);
    // The three axes of the rotation (a unit quaternion).
    void ToFrame(Frame& out) const;

    // The weights alpha and beta of alpha p + beta q, the spherical
    // interpolation from p (u = 0) to q (u = 1); u may lie outside [0, 1].
    static void Slerp(const Quaternion& p, const Quaternion& q, float u, float& alpha, float& beta);
    // Slerp applied, not normalised.
    static Quaternion SlerpOf(const Quaternion& p, const Quaternion& q, float u)
    {
        float alpha, beta;
        Slerp(p, q, u, alpha, beta);
        return Combine(alpha, p, beta, q);
    }
};

inline Quaternion Quaternion::FromFrame(const Frame& frame)
{
    Frame rigid = frame;
    if (rigid.mode == FrameMode::Orthogonal || rigid.mode == FrameMode::General) {
        rigid.Orthonormalize(2);
    }
    const double m0 = rigid.axisX[0], m1 = rigid.axisX[1], m2 = rigid.axisX[2];
    const double m3 = rigid.axisY[0], m4 = rigid.axisY[1], m5 = rigid.axisY[2];
    const double m6 = rigid.axisZ[0], m7 = rigid.axisZ[1], m8 = rigid.axisZ[2];
    const double s = 1.0 + m0 + m4 + m8;
    double qw, qx, qy, qz;
    if (s > 1.0) {
        const double r = std::sqrt(s);
        qw = r / 2;
        qx = (m5 - m7) / (2 * r);
        qy = (m6 - m2) / (2 * r);
        qz = (m1 - m3) / (2 * r);
    } else if (m0 > m4 && m0 > m8) {
        const double r = std::sqrt(1.0 + m0 - m4 - m8);
        qw = (m5 - m7) / (2 * r);
        qx = r / 2;
        qy = (m1 + m3) / (2 * r);
        qz = (m2 + m6) / (2 * r);
    } else if (m4 > m8) {
        const double r = std::sqrt(1.0 - m0 + m4 - m8);
        qw = (m6 - m2) / (2 * r);
        qx = (m1 + m3) / (2 * r);
        qy = r / 2;
        qz = (m5 + m7) / (2 * r);
    } else {
        const double r = std::sqrt(1.0 - m0 - m4 + m8);
        qw = (m1 - m3) / (2 * r);
        qx = (m2 + m6) / (2 * r);
        qy = (m5 + m7) / (2 * r);
        qz = r / 2;
    }
    return Quaternion{float(qw), float(qx), float(qy), float(qz)};
}

inline void Quaternion::ToFrame(Frame& out) const
{
    out.axisX[0] = w * w + x * x - y * y - z * z;
    out.axisX[1] = 2.0f * (x * y + w * z);
    out.axisX[2] = 2.0f * (x * z - w * y);
    out.axisY[0] = 2.0f * (x * y - w * z);
    out.axisY[1] = w * w - x * x + y * y - z * z;
    out.axisY[2] = 2.0f * (y * z + w * x);
    out.axisZ[0] = 2.0f * (x * z + w * y);
    out.axisZ[1] = 2.0f * (y * z - w * x);
    out.axisZ[2] = w * w - x * x - y * y + z * z;
}

inline void Quaternion::Slerp(const Quaternion& p, const Quaternion& q, float u, float& alpha, float& beta)
{
    const float c = Dot(p, q);
    const float sinSquared = 1.0f - c * c;
    if (sinSquared <= 1e-8f) {
        // Nearly the same rotation: linear weights.
        alpha = 1.0f - u;
        beta = u;
        return;
    }
    const float theta = std::acos(c);
    // 1 / sin(theta).
    const float k = ReciprocalSqrt(sinSquared);
    const float s = std::sin(u * theta);
    beta = s * k;
    alpha = std::cos(u * theta) - c * s * k;
}

}  // namespace mireo
