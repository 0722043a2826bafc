#pragma once
// Affine transform value: three axes (the columns of a 3 x 3 matrix), an
// origin (the fourth column) and a mode word that records how much of a
// general matrix the axes use. Every operation trusts the mode and takes its
// cheapest correct path from it.

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace mireo {

enum class FrameMode : int32_t {
    Identity = 0,     // composition ignores the axes and origin
    Orthonormal = 1,  // unit, mutually perpendicular axes (rigid motion)
    Orthogonal = 2,   // perpendicular axes of any length
    General = 3,      // any 3 x 3 matrix
};

struct Frame {
    // A point p maps to origin + p.x axisX + p.y axisY + p.z axisZ.
    float axisX[3] = {1.0f, 0.0f, 0.0f};
    float axisY[3] = {0.0f, 1.0f, 0.0f};
    float axisZ[3] = {0.0f, 0.0f, 1.0f};
    float origin[3] = {0.0f, 0.0f, 0.0f};
    FrameMode mode = FrameMode::Orthonormal;

    // The shared identity: unit axes, zero origin, mode Orthonormal. It is a
    // compile-time constant, so every thread may read it at any time.
    static const Frame Identity;

    // out := this applied after other. out may be this or other.
    Frame& Compose(Frame& out, const Frame& other) const;
    // out := the inverse of this, by mode. out may be this.
    Frame& Inverse(Frame& out) const;
    // Makes the axes orthonormal about the kept axis (0, 1 or 2); Identity
    // and Orthonormal frames are left as they are. The origin is kept.
    Frame& Orthonormalize(int keptAxis);

    Frame operator*(const Frame& other) const { Frame out; return Compose(out, other); }
    Frame Inverted() const { Frame out; return Inverse(out); }

    // Maps a point (origin added) or a direction (axes only). out may be in.
    void TransformPoint(float out[3], const float in[3]) const;
    void TransformDirection(float out[3], const float in[3]) const;
    // The frame coordinates of a world point, by mode: Identity and unknown
    // modes leave it unchanged; a singular General frame gives point - origin.
    void ToLocal(double out[3], const double point[3]) const;
    // A direction in the frame's coordinates (the inverse of the axes; the
    // origin plays no part), by mode. Answers out; out may be v.
    float* ToLocalDirection(float out[3], const float v[3]) const;

    // Turns a Y-up frame into a Z-up one: each axis and the origin
    // (x, y, z) -> (x, -z, y); a mode below Orthonormal becomes Orthonormal.
    void SwapYZ()
    {
        float* vectors[4] = {axisX, axisY, axisZ, origin};
        for (float* v : vectors) {
            const float y = v[1];
            v[1] = -v[2];
            v[2] = y;
        }
        if (mode < FrameMode::Orthonormal) {
            mode = FrameMode::Orthonormal;
        }
    }
    // True when the twelve numbers are exactly those of the identity (-0
    // counts as 0, a NaN never matches); the mode is not looked at.
    bool HasIdentityNumbers() const
    {
        const float* rows[4] = {axisX, axisY, axisZ, origin};
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < 3; ++k) {
                if (!(rows[r][k] == (r == k ? 1.0f : 0.0f))) {
                    return false;
                }
            }
        }
        return true;
    }

    // True when each pair of axes is perpendicular to within a relative
    // 1e-6 of their lengths (a zero axis is perpendicular to everything).
    bool HasPerpendicularAxes() const
    {
        const float* axes[3] = {axisX, axisY, axisZ};
        double lengths[3];
        for (int k = 0; k < 3; ++k) {
            const float* a = axes[k];
            lengths[k] = std::sqrt(double(a[0]) * a[0] + double(a[1]) * a[1] + double(a[2]) * a[2]);
        }
        for (int k = 0; k < 3; ++k) {
            const float* a = axes[k];
            const float* b = axes[(k + 1) % 3];
            const double dot = double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2];
            if (!(std::fabs(dot) <= 1e-6 * lengths[k] * lengths[(k + 1) % 3])) {
                return false;
            }
        }
        return true;
    }

    // Vector helpers shared by the frame code.
    static float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
    static void Cross(float out[3], const float a[3], const float b[3]);
    // Divides by the length when it is at least FLT_MIN; shorter vectors stay.
    static void Normalize(float v[3]);
    // Gram-Schmidt step: v -= axis (axis.v) / (axis.axis); a zero axis
    // leaves v as it is.
    static void RemoveComponent(float v[3], const float axis[3]);
    // Determinants strictly between -DBL_MIN and DBL_MIN count as zero.
    static bool IsSingular(double determinant) { return determinant > -DBL_MIN && determinant < DBL_MIN; }

private:
    float* Axis(int k) { return k == 0 ? axisX : (k == 1 ? axisY : axisZ); }
    void InverseGeneral(Frame& out) const;
};

inline constexpr Frame Frame::Identity{};

inline void Frame::Cross(float out[3], const float a[3], const float b[3])
{
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

inline void Frame::Normalize(float v[3])
{
    const float length = std::sqrt(Dot(v, v));
    if (length >= FLT_MIN) {
        v[0] /= length;
        v[1] /= length;
        v[2] /= length;
    }
}

inline void Frame::RemoveComponent(float v[3], const float axis[3])
{
    const float aa = Dot(axis, axis);
    if (aa > 0.0f) {
        const float f = Dot(axis, v) / aa;
        v[0] -= axis[0] * f;
        v[1] -= axis[1] * f;
        v[2] -= axis[2] * f;
    }
}

inline void Frame::TransformDirection(float out[3], const float in[3]) const
{
    const float x = in[0], y = in[1], z = in[2];
    const float r0 = axisX[0] * x + axisY[0] * y + axisZ[0] * z;
    const float r1 = axisX[1] * x + axisY[1] * y + axisZ[1] * z;
    const float r2 = axisX[2] * x + axisY[2] * y + axisZ[2] * z;
    out[0] = r0;
    out[1] = r1;
    out[2] = r2;
}

inline void Frame::TransformPoint(float out[3], const float in[3]) const
{
    const float x = in[0], y = in[1], z = in[2];
    const float r0 = axisX[0] * x + axisY[0] * y + axisZ[0] * z + origin[0];
    const float r1 = axisX[1] * x + axisY[1] * y + axisZ[1] * z + origin[1];
    const float r2 = axisX[2] * x + axisY[2] * y + axisZ[2] * z + origin[2];
    out[0] = r0;
    out[1] = r1;
    out[2] = r2;
}

inline Frame& Frame::Compose(Frame& out, const Frame& other) const
{
    if (mode == FrameMode::Identity) {
        out = other;
        return out;
    }
    if (other.mode == FrameMode::Identity) {
        out = *this;
        return out;
    }
    Frame r;
    TransformDirection(r.axisX, other.axisX);
    TransformDirection(r.axisY, other.axisY);
    TransformDirection(r.axisZ, other.axisZ);
    TransformPoint(r.origin, other.origin);
    r.mode = static_cast<int32_t>(other.mode) > static_cast<int32_t>(mode) ? other.mode : mode;
    // Scaled axes turned by the other Frame are in general no longer
    // perpendicular.
    if (r.mode == FrameMode::Orthogonal && !r.HasPerpendicularAxes()) {
        r.mode = FrameMode::General;
    }
    out = r;
    return out;
}

inline Frame& Frame::Inverse(Frame& out) const
{
    switch (mode) {
    case FrameMode::Orthonormal:
    case FrameMode::Orthogonal: {
        // The transpose, each row scaled by 1 / |axis|^2 when Orthogonal. A
        // zero-length axis has no inverse scale; it is dropped (scale 0)
        // instead of producing infinities.
        float sx = 1.0f, sy = 1.0f, sz = 1.0f;
        if (mode == FrameMode::Orthogonal) {
            const float lx = Dot(axisX, axisX), ly = Dot(axisY, axisY), lz = Dot(axisZ, axisZ);
            sx = lx >= FLT_MIN ? 1.0f / lx : 0.0f;
            sy = ly >= FLT_MIN ? 1.0f / ly : 0.0f;
            sz = lz >= FLT_MIN ? 1.0f / lz : 0.0f;
        }
        const Frame r{
            {axisX[0] * sx, axisY[0] * sy, axisZ[0] * sz},
            {axisX[1] * sx, axisY[1] * sy, axisZ[1] * sz},
            {axisX[2] * sx, axisY[2] * sy, axisZ[2] * sz},
            {-(Dot(axisX, origin) * sx), -(Dot(axisY, origin) * sy), -(Dot(axisZ, origin) * sz)},
            mode,
        };
        // The rows of the inverse are perpendicular; its axes are so only
        // when the axis lengths are equal or the axes lie along the world's.
        out = r;
        if (mode == FrameMode::Orthogonal && !r.HasPerpendicularAxes()) {
            out.mode = FrameMode::General;
        }
        return out;
    }
    case FrameMode::General:
        InverseGeneral(out);
        return out;
    default:
        out = *this;
        return out;
    }
}

inline void Frame::InverseGeneral(Frame& out) const
{
    // Matrix entries by row: the axes are the columns.
    const float a = axisX[0], b = axisY[0], c = axisZ[0];
    const float d = axisX[1], e = axisY[1], f = axisZ[1];
    const float g = axisX[2], h = axisY[2], i = axisZ[2];
    // Cofactors in single precision.
    const float c00 = e * i - f * h, c01 = -(d * i - f * g), c02 = d * h - e * g;
    const float c10 = -(b * i - c * h), c11 = a * i - c * g, c12 = -(a * h - b * g);
    const float c20 = b * f - c * e, c21 = -(a * f - c * d), c22 = a * e - b * d;
    const double det = double(a) * double(c00) + double(b) * double(c01) + double(c) * double(c02);
    if (IsSingular(det)) {
        // Only the translation is undone.
        out = Frame{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-origin[0], -origin[1], -origin[2]}, FrameMode::Orthonormal};
        return;
    }
    const double q = 1.0 / det;
    // The inverse is the transposed cofactor matrix over the determinant, so
    // the new axis k is cofactor row k.
    Frame r{
        {float(c00 * q), float(c01 * q), float(c02 * q)},
        {float(c10 * q), float(c11 * q), float(c12 * q)},
        {float(c20 * q), float(c21 * q), float(c22 * q)},
        {0, 0, 0},
        FrameMode::General,
    };
    float moved[3];
    r.TransformDirection(moved, origin);
    r.origin[0] = -moved[0];
    r.origin[1] = -moved[1];
    r.origin[2] = -moved[2];
    out = r;
}

inline Frame& Frame::Orthonormalize(int keptAxis)
{
    if (mode == FrameMode::Identity || mode == FrameMode::Orthonormal) return *this;
    const int k = keptAxis < 0 || keptAxis > 2 ? 2 : keptAxis;
    float* kept = Axis(k);
    float* next = Axis((k + 1) % 3);
    float* derived = Axis((k + 2) % 3);
    Normalize(kept);
    RemoveComponent(next, kept);
    Normalize(next);
    Cross(derived, kept, next);
    mode = FrameMode::Orthonormal;
    return *this;
}

inline void Frame::ToLocal(double out[3], const double point[3]) const
{
    const double d[3] = {point[0] - origin[0], point[1] - origin[1], point[2] - origin[2]};
    switch (mode) {
    case FrameMode::Orthonormal:
    case FrameMode::Orthogonal: {
        const float* axes[3] = {axisX, axisY, axisZ};
        double r[3];
        for (int k = 0; k < 3; ++k) {
            const float* a = axes[k];
            r[k] = a[0] * d[0] + a[1] * d[1] + a[2] * d[2];
            if (mode == FrameMode::Orthogonal) {
                const double length2 = double(a[0]) * a[0] + double(a[1]) * a[1] + double(a[2]) * a[2];
                r[k] = length2 > 0.0 ? r[k] / length2 : 0.0;
            }
        }
        out[0] = r[0];
        out[1] = r[1];
        out[2] = r[2];
        return;
    }
    case FrameMode::General: {
        // Cramer's rule in double precision.
        const double a = axisX[0], b = axisY[0], c = axisZ[0];
        const double e = axisX[1], f = axisY[1], g = axisZ[1];
        const double i = axisX[2], j = axisY[2], k = axisZ[2];
        const double c0 = f * k - g * j, c1 = g * i - e * k, c2 = e * j - f * i;
        const double det = a * c0 + b * c1 + c * c2;
        if (IsSingular(det)) {
            out[0] = d[0];
            out[1] = d[1];
            out[2] = d[2];
            return;
        }
        const double x = (d[0] * c0 + b * (g * d[2] - d[1] * k) + c * (d[1] * j - f * d[2])) / det;
        const double y = (a * (d[1] * k - g * d[2]) + d[0] * c1 + c * (e * d[2] - d[1] * i)) / det;
        const double z = (a * (f * d[2] - d[1] * j) + b * (d[1] * i - e * d[2]) + d[0] * c2) / det;
        out[0] = x;
        out[1] = y;
        out[2] = z;
        return;
    }
    default:
        out[0] = point[0];
        out[1] = point[1];
        out[2] = point[2];
        return;
    }
}

inline float* Frame::ToLocalDirection(float out[3], const float v[3]) const
{
    const float x = v[0], y = v[1], z = v[2];
    const float in[3] = {x, y, z};
    switch (mode) {
    case FrameMode::Orthonormal:
        out[0] = Dot(axisX, in);
        out[1] = Dot(axisY, in);
        out[2] = Dot(axisZ, in);
        return out;
    case FrameMode::Orthogonal:
        out[0] = Dot(axisX, in) / Dot(axisX, axisX);
        out[1] = Dot(axisY, in) / Dot(axisY, axisY);
        out[2] = Dot(axisZ, in) / Dot(axisZ, axisZ);
        return out;
    case FrameMode::General: {
        // Cofactors in double precision.
        const double X[3] = {axisX[0], axisX[1], axisX[2]};
        const double Y[3] = {axisY[0], axisY[1], axisY[2]};
        const double Z[3] = {axisZ[0], axisZ[1], axisZ[2]};
        const double yz[3] = {Y[1] * Z[2] - Y[2] * Z[1], Y[2] * Z[0] - Y[0] * Z[2], Y[0] * Z[1] - Y[1] * Z[0]};
        const double zx[3] = {Z[1] * X[2] - Z[2] * X[1], Z[2] * X[0] - Z[0] * X[2], Z[0] * X[1] - Z[1] * X[0]};
        const double xy[3] = {X[1] * Y[2] - X[2] * Y[1], X[2] * Y[0] - X[0] * Y[2], X[0] * Y[1] - X[1] * Y[0]};
        const double det = X[0] * yz[0] + X[1] * yz[1] + X[2] * yz[2];
        if (IsSingular(det)) {
            out[0] = x;
            out[1] = y;
            out[2] = z;
            return out;
        }
        out[0] = float((yz[0] * x + yz[1] * y + yz[2] * z) / det);
        out[1] = float((zx[0] * x + zx[1] * y + zx[2] * z) / det);
        out[2] = float((xy[0] * x + xy[1] * y + xy[2] * z) / det);
        return out;
    }
    default:
        out[0] = x;
        out[1] = y;
        out[2] = z;
        return out;
    }
}

// A frame at the position whose Z axis is the (normalised) direction; the X
// axis is taken perpendicular to Z from the smaller components of the
// direction and Y = Z x X. A zero direction leaves the X axis undefined.
inline Frame& MakeFrameFromPositionAndDirection(Frame& out, const float position[3], const float direction[3])
{
    out.mode = FrameMode::Orthonormal;
    out.origin[0] = position[0];
    out.origin[1] = position[1];
    out.origin[2] = position[2];
    const float v[3] = {direction[0], direction[1], direction[2]};
    float w[3] = {v[0], v[1], v[2]};
    Frame::Normalize(w);
    out.axisZ[0] = w[0];
    out.axisZ[1] = w[1];
    out.axisZ[2] = w[2];
    const float ax = std::fabs(v[0]), ay = std::fabs(v[1]), az = std::fabs(v[2]);
    float* X = out.axisX;
    if (ay > ax && az > ax) {
        const float n = std::sqrt(w[2] * w[2] + w[1] * w[1]);
        X[0] = 0.0f;
        X[1] = -w[2] / n;
        X[2] = w[1] / n;
    } else if (az > ay) {
        const float n = std::sqrt(w[2] * w[2] + w[0] * w[0]);
        X[0] = w[2] / n;
        X[1] = 0.0f;
        X[2] = -w[0] / n;
    } else {
        const float n = std::sqrt(w[1] * w[1] + w[0] * w[0]);
        X[0] = -w[1] / n;
        X[1] = w[0] / n;
        X[2] = 0.0f;
    }
    Frame::Cross(out.axisY, out.axisZ, X);
    return out;
}

}  // namespace mireo
