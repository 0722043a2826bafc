#pragma once
// A camera's position and orientation as Euler angles: the axes of its
// frame are the columns of Rz(yaw) Ry(pitch) Rx(roll). Poses taken from
// frames have their angles wrapped into [0, 2 pi].

#include "core/object/Frame.h"

namespace mireo {

struct CameraPose {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float roll = 0.0f;
    float pitch = 0.0f;
    float yaw = 0.0f;

    static constexpr float kTwoPi = 6.2831855f;

    // Angle 0 roll, 1 pitch, 2 yaw.
    float& Angle(int i) { return i == 0 ? roll : (i == 1 ? pitch : yaw); }
    float Angle(int i) const { return i == 0 ? roll : (i == 1 ? pitch : yaw); }

    // Into [0, 2 pi].
    static float WrapAngle(float a);
    // The shortest signed difference a - b (the plain difference on ties).
    static float AngleDifference(float a, float b);

    static CameraPose FromFrame(const Frame& frame);
    Frame ToFrame() const;
    // Positions linearly, angles the shorter way round.
    static void Lerp(CameraPose& out, const CameraPose& a, const CameraPose& b, float u);
};

}  // namespace mireo
