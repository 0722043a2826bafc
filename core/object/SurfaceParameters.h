#pragma once
// The address of a point on a shape.

#include <cstdint>

namespace mireo {

// Mode 0: (u, v) on the unit square; mode 1: barycentric weights of the
// second and third vertex of a face.
struct SurfaceParameters {
    float u = 0.0f;
    float v = 0.0f;
    uint32_t face = 0;
    uint32_t mode = 0;
};

}  // namespace mireo
