#pragma once
// One key of an Interpolated Motion: the keyed transform at a time, under a
// key number. "Translation" and "Rotation" are kept with the key only.

#include <cstdint>

#include "core/object/Frame.h"

namespace mireo {

struct MotionKey {
    Frame frame;
    float time = -1.0f;
    float translation = 0.25f;
    float rotation = 0.08726646f;  // 5 degrees
    int32_t keyNumber = 0;
};

}  // namespace mireo
