#pragma once
// The arc of one segment of an Interpolated Motion: a turn by the angle
// (degrees) about the Z axis of the pivot frame.

#include "core/object/Frame.h"

namespace mireo {

struct MotionArc {
    Frame pivot;
    float angle = 360.0f;
};

}  // namespace mireo
