#pragma once
// The Halton point of an index in the bases 2, 3 and 5: the stable colour
// in which engines show an object or material identifier.

#include <array>
#include <cstdint>

namespace mireo {

// Index n gives the point of n + 1; the largest index wraps to (0, 0, 0).
std::array<float, 3> RadicalInverse235(uint32_t index);

}  // namespace mireo
