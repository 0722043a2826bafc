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

    // Vector helpers shared by the frame code.
    static float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
    static void Cross(float out[3], const float a[3], const float b[3]);
    // Divides by the length when it is at least FLT_MIN; shorter vectors stay.
    static void Normalize(float v[3]);
    // Determinants strictly between -DBL_MIN and DBL_MIN count as zero.
    static bool IsSingular(double determinant) { return determinant > -DBL_MIN && determinant < DBL_MIN; }

private:
    float* Axis(int k) { return k == 0 ? axisX : (k == 1 ? axisY : axisZ); }
    // Element (row, column) of the 3 x 3 matrix whose columns are the axes.
    float M(int row, int column) const { return column == 0 ? axisX[row] : (column == 1 ? axisY[row] : axisZ[row]); }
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

inline void Frame::TransformDirection(float out[3], const float in[3]) const
{
    const float x = in[0], y = in[1], z = in[2];
    for (int r = 0; r < 3; ++r) out[r] = axisX[r] * x + axisY[r] * y + axisZ[r] * z;
}

inline void Frame::TransformPoint(float out[3], const float in[3]) const
{
    TransformDirection(out, in);
    for (int r = 0; r < 3; ++r) out[r] += origin[r];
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
    out = r;
    return out;
}

inline Frame& Frame::Inverse(Frame& out) const
{
    switch (mode) {
    case FrameMode::Orthonormal: {
        Frame r;
        for (int k = 0; k < 3; ++k) {
            r.axisX[k] = M(0, k);
            r.axisY[k] = M(1, k);
            r.axisZ[k] = M(2, k);
        }
        r.origin[0] = -Dot(axisX, origin);
        r.origin[1] = -Dot(axisY, origin);
        r.origin[2] = -Dot(axisZ, origin);
        r.mode = FrameMode::Orthonormal;
        out = r;
        return out;
    }
    case FrameMode::Orthogonal: {
        // A zero-length axis has no inverse scale; it is dropped (scale 0)
        // instead of producing infinities.
        float s[3];
        const float* axes[3] = {axisX, axisY, axisZ};
        for (int k = 0; k < 3; ++k) {
            const float length2 = Dot(axes[k], axes[k]);
            s[k] = length2 >= FLT_MIN ? 1.0f / length2 : 0.0f;
        }
        Frame r;
        for (int k = 0; k < 3; ++k) {
            r.axisX[k] = M(0, k) * s[k];
            r.axisY[k] = M(1, k) * s[k];
            r.axisZ[k] = M(2, k) * s[k];
            r.origin[k] = -(Dot(axes[k], origin) * s[k]);
        }
        r.mode = FrameMode::Orthogonal;
        out = r;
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
    // Cofactors c[r][k] of the matrix, in single precision.
    float c[3][3];
    for (int r = 0; r < 3; ++r) {
        const int r1 = r == 0 ? 1 : 0, r2 = r == 2 ? 1 : 2;
        for (int k = 0; k < 3; ++k) {
            const int k1 = k == 0 ? 1 : 0, k2 = k == 2 ? 1 : 2;
            const float minor = M(r1, k1) * M(r2, k2) - M(r1, k2) * M(r2, k1);
            c[r][k] = ((r + k) & 1) ? -minor : minor;
        }
    }
    const double det = double(M(0, 0)) * double(c[0][0]) + double(M(0, 1)) * double(c[0][1]) +
                       double(M(0, 2)) * double(c[0][2]);
    Frame r;
    if (IsSingular(det)) {
        // Only the translation is undone.
        r.origin[0] = -origin[0];
        r.origin[1] = -origin[1];
        r.origin[2] = -origin[2];
        r.mode = FrameMode::Orthonormal;
        out = r;
        return;
    }
    const double reciprocal = 1.0 / det;
    // The inverse is the transposed cofactor matrix over the determinant:
    // entry (row, column) is c[column][row] / det.
    for (int k = 0; k < 3; ++k) {
        r.axisX[k] = float(double(c[0][k]) * reciprocal);
        r.axisY[k] = float(double(c[1][k]) * reciprocal);
        r.axisZ[k] = float(double(c[2][k]) * reciprocal);
    }
    float moved[3];
    r.TransformDirection(moved, origin);
    r.origin[0] = -moved[0];
    r.origin[1] = -moved[1];
    r.origin[2] = -moved[2];
    r.mode = FrameMode::General;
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
    // Gram-Schmidt; a kept axis too short to normalise gives no direction.
    const float kk = Dot(kept, kept);
    if (kk > 0.0f) {
        const float f = Dot(kept, next) / kk;
        for (int i = 0; i < 3; ++i) next[i] -= kept[i] * f;
    }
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

}  // namespace mireo
