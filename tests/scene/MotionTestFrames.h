#pragma once
// Frames shared by the motion and animation camera tests.

#include <gtest/gtest.h>

#include <cmath>

#include "core/object/Frame.h"

namespace mireo {

inline Frame Translation(float x, float y, float z)
{
    Frame f;
    f.origin[0] = x;
    f.origin[1] = y;
    f.origin[2] = z;
    return f;
}

inline Frame RotationX(float degrees)
{
    const float a = degrees * 0.017453292f;
    Frame f;
    f.axisY[1] = std::cos(a);
    f.axisY[2] = std::sin(a);
    f.axisZ[1] = -std::sin(a);
    f.axisZ[2] = std::cos(a);
    return f;
}

inline Frame RotationZ(float degrees)
{
    const float a = degrees * 0.017453292f;
    Frame f;
    f.axisX[0] = std::cos(a);
    f.axisX[1] = std::sin(a);
    f.axisY[0] = -std::sin(a);
    f.axisY[1] = std::cos(a);
    return f;
}

inline void ExpectFrameNear(const Frame& a, const Frame& b, float tolerance = 1e-5f)
{
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(a.axisX[i], b.axisX[i], tolerance);
        EXPECT_NEAR(a.axisY[i], b.axisY[i], tolerance);
        EXPECT_NEAR(a.axisZ[i], b.axisZ[i], tolerance);
        EXPECT_NEAR(a.origin[i], b.origin[i], tolerance);
    }
}

}  // namespace mireo
