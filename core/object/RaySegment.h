#pragma once
// The render core's ray: a segment from origin to end point in double
// precision, with a further triple, a kind byte and an unbounded byte.

#include <cstdint>

namespace mireo {

struct RaySegment {
    double origin[3] = {0.0, 0.0, 0.0};
    double end[3] = {0.0, 0.0, 0.0};
    double further[3] = {0.0, 0.0, 0.0};
    uint8_t kind = 0;
    uint8_t unbounded = 0;
};

}  // namespace mireo
