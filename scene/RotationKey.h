#pragma once
// One key of a keyframe spline's rotation curve: the key's rotation
// (sign-aligned with the previous key), the control quaternions towards the
// next and from the previous key, and the key time.

#include "scene/Quaternion.h"

namespace mireo {

struct RotationKey {
    Quaternion rotation;
    Quaternion outgoing;
    Quaternion incoming;
    float time = 0.0f;
};

}  // namespace mireo
