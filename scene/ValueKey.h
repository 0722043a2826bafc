#pragma once
// One key of an Interpolated Value. The speed is kept with the key but does
// not enter the value.

#include <cstdint>

namespace mireo {

struct ValueKey {
    float value = 0.0f;
    float time = -1.0f;
    float speed = 0.25f;
    uint32_t keyNumber = 0;
};

}  // namespace mireo
