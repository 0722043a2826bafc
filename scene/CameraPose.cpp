#include "scene/CameraPose.h"

#include <cmath>

namespace mireo {

float CameraPose::WrapAngle(float a)
{
    if (a < 0.0f) {
        return a + kTwoPi + std::trunc(-a / kTwoPi) * kTwoPi;
    }
    if (a > kTwoPi) {
        const float b = a - kTwoPi;
        return b - std::trunc(b / kTwoPi) * kTwoPi;
    }
    return a;
}

float CameraPose::AngleDifference(float a, float b)
{
    const float d = a - b;
    const float up = kTwoPi + a - b;
    const float down = a - kTwoPi - b;
    if (std::fabs(d) > std::fabs(up)) {
        return up;
    }
    if (std::fabs(d) > std::fabs(down)) {
        return down;
    }
    return d;
}

CameraPose CameraPose::FromFrame(const Frame& frame)
{
    CameraPose pose;
    pose.x = frame.origin[0];
    pose.y = frame.origin[1];
    pose.z = frame.origin[2];
    const float* X = frame.axisX;
    const float* Y = frame.axisY;
    const float* Z = frame.axisZ;
    const float s = std::sqrt(Y[2] * Y[2] + Z[2] * Z[2]);
    pose.pitch = std::atan2(-X[2], s);
    if (std::fabs(s) < 1e-7f) {
        // Looking straight up or down the X axis: the roll folds into the yaw.
        const float sigma = X[2] >= 0.0f ? 1.0f : -1.0f;
        pose.roll = 0.0f;
        pose.yaw = std::atan2(-Y[0] - sigma * Z[1], Y[1] - sigma * Z[0]);
    } else {
        pose.roll = std::atan2(Y[2], Z[2]);
        pose.yaw = std::atan2(X[1], X[0]);
    }
    pose.roll = WrapAngle(pose.roll);
    pose.pitch = WrapAngle(pose.pitch);
    pose.yaw = WrapAngle(pose.yaw);
    return pose;
}

Frame CameraPose::ToFrame() const
{
    const float sr = std::sin(roll), cr = std::cos(roll);
    const float sp = std::sin(pitch), cp = std::cos(pitch);
    const float sy = std::sin(yaw), cy = std::cos(yaw);
    Frame f;
    f.axisX[0] = cp * cy;
    f.axisX[1] = cp * sy;
    f.axisX[2] = -sp;
    f.axisY[0] = sr * sp * cy - cr * sy;
    f.axisY[1] = cr * cy + sr * sp * sy;
    f.axisY[2] = cp * sr;
    f.axisZ[0] = cr * sp * cy + sr * sy;
    f.axisZ[1] = cr * sp * sy - sr * cy;
    f.axisZ[2] = cp * cr;
    f.origin[0] = x;
    f.origin[1] = y;
    f.origin[2] = z;
    f.mode = FrameMode::Orthonormal;
    return f;
}

namespace {

float LerpAngle(float a, float b, float u)
{
    if (b > a) {
        const float w = b - CameraPose::kTwoPi - a;
        if (b - a > -w) {
            const float r = a + u * w;
            return r < 0.0f ? r + CameraPose::kTwoPi : r;
        }
        return a + u * (b - a);
    }
    const float w = b + CameraPose::kTwoPi - a;
    if (a - b > w) {
        const float r = a + u * w;
        return r > CameraPose::kTwoPi ? r - CameraPose::kTwoPi : r;
    }
    return a + u * (b - a);
}

}  // namespace

void CameraPose::Lerp(CameraPose& out, const CameraPose& a, const CameraPose& b, float u)
{
    CameraPose r;
    r.x = a.x + (b.x - a.x) * u;
    r.y = a.y + (b.y - a.y) * u;
    r.z = a.z + (b.z - a.z) * u;
    for (int i = 0; i < 3; ++i) {
        r.Angle(i) = LerpAngle(a.Angle(i), b.Angle(i), u);
    }
    out = r;
}

}  // namespace mireo
