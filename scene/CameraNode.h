#pragma once
// One node of an Animation Camera's path: a key camera, its time and the
// speeds the path may translate and turn at near it.

#include "core/object/ObjectRef.h"

namespace mireo {

struct CameraNode {
    ObjectRef camera;
    float time = -1.0f;
    float translationSpeed = 0.25f;
    float rotationSpeed = 0.08726646f;  // 5 degrees per time unit
};

}  // namespace mireo
