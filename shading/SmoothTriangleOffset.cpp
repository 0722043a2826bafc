#include "shading/SmoothTriangleOffset.h"

#include <cfloat>
#include <cmath>

namespace mireo {

namespace {

void Sub(float out[3], const float a[3], const float b[3])
{
    out[0] = a[0] - b[0], out[1] = a[1] - b[1], out[2] = a[2] - b[2];
}

float Length(const float v[3])
{
    return std::sqrt(Frame::Dot(v, v));
}

void MapDirection(float out[3], const Frame& frame, const float v[3])
{
    for (int c = 0; c < 3; ++c) {
        out[c] = frame.axisX[c] * v[0] + frame.axisY[c] * v[1] + frame.axisZ[c] * v[2];
    }
}

// The normal through a frame that scales or shears: the cross product of
// two mapped tangents, turned to the side of the directly mapped normal.
void MapNormal(float out[3], const Frame& frame, const float n[3])
{
    float t[3], u[3];
    const float x = n[0], y = n[1], z = n[2];
    if (std::fabs(x) > std::fabs(y)) {
        t[0] = -z, t[1] = 0.0f, t[2] = x;
        u[0] = x * y, u[1] = -(x * x + z * z), u[2] = y * z;
    } else {
        t[0] = 0.0f, t[1] = z, t[2] = -y;
        u[0] = -(y * y + z * z), u[1] = x * y, u[2] = x * z;
    }
    float mt[3], mu[3], mn[3];
    MapDirection(mt, frame, t);
    MapDirection(mu, frame, u);
    MapDirection(mn, frame, n);
    Frame::Cross(out, mt, mu);
    Frame::Normalize(out);
    if (Frame::Dot(mn, out) < 0.0f) {
        out[0] = -out[0], out[1] = -out[1], out[2] = -out[2];
    }
}

}  // namespace

float CurvedPatchOffset(const float q0[3], const float q1[3], const float q2[3], const float m0[3], const float m1[3],
                        const float m2[3], const float c[3])
{
    const float s = 1.0f - c[0];
    const float side = c[1] + c[2];
    const float d = side <= 0.0f ? 0.0f : c[2] / side;
    const float* q[3] = {q0, q1, q2};
    const float* m[3] = {m0, m1, m2};
    float height[3] = {};
    float point[3][3] = {};
    float curveNormal[3][3] = {};
    for (int j = 1; j <= 2; ++j) {
        float edge[3], back[3];
        Sub(edge, q[j], q0);
        Sub(back, q0, q[j]);
        const float a = Frame::Dot(m0, back);
        const float b = Frame::Dot(m[j], back);
        const float h = (1.0f - s) * s * ((1.0f - s) * a - s * b);
        const float slope = (1.0f - s) * (1.0f - 3.0f * s) * a - s * (2.0f - 3.0f * s) * b;
        float blended[3], tangent[3];
        for (int k = 0; k < 3; ++k) {
            blended[k] = (1.0f - s) * m0[k] + s * m[j][k];
            point[j][k] = q0[k] + s * edge[k] + h * blended[k];
            tangent[k] = edge[k] + ((1.0f - s) * slope - h) * m0[k] + (s * slope + h) * m[j][k];
        }
        float side1[3];
        Frame::Cross(side1, tangent, blended);
        Frame::Cross(curveNormal[j], side1, tangent);
        height[j] = h;
    }
    float between[3];
    Sub(between, point[1], point[2]);
    const float l1 = Length(curveNormal[1]);
    const float l2 = Length(curveNormal[2]);
    const float g1 = l1 > 0.0f ? Frame::Dot(between, curveNormal[1]) / l1 : 0.0f;
    const float g2 = l2 > 0.0f ? Frame::Dot(between, curveNormal[2]) / l2 : 0.0f;
    const float e = 1.0f - d;
    return (1.0f + 2.0f * d) * e * e * height[1] + d * d * (3.0f - 2.0f * d) * height[2] + d * e * e * g1 -
           d * d * e * g2;
}

float SmoothTriangleOffset(const Frame& frame, const float p0[3], const float p1[3], const float p2[3],
                           const float n0[3], const float n1[3], const float n2[3], const float b[3])
{
    float p[3][3], n[3][3];
    const float* ps[3] = {p0, p1, p2};
    const float* ns[3] = {n0, n1, n2};
    const bool mapped = int32_t(frame.mode) >= 2;
    for (int i = 0; i < 3; ++i) {
        if (mapped) {
            frame.TransformPoint(p[i], ps[i]);
            MapNormal(n[i], frame, ns[i]);
        } else {
            for (int k = 0; k < 3; ++k) {
                p[i][k] = ps[i][k];
                n[i][k] = ns[i][k];
            }
        }
    }
    float w[3];
    for (int i = 0; i < 3; ++i) {
        w[i] = b[i] * b[i] * (3.0f - 2.0f * b[i]);
    }
    const float total = w[0] + w[1] + w[2];
    if (!(total > 0.0f)) {
        return 0.0f;
    }
    const float c0[3] = {b[0], b[1], b[2]};
    const float c1[3] = {b[1], b[2], b[0]};
    const float c2[3] = {b[2], b[0], b[1]};
    const float o0 = CurvedPatchOffset(p[0], p[1], p[2], n[0], n[1], n[2], c0);
    const float o1 = CurvedPatchOffset(p[1], p[2], p[0], n[1], n[2], n[0], c1);
    const float o2 = CurvedPatchOffset(p[2], p[0], p[1], n[2], n[0], n[1], c2);
    return (w[0] * o0 + w[1] * o1 + w[2] * o2) / total;
}

}  // namespace mireo
