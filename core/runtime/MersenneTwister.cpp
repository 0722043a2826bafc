#include "core/runtime/MersenneTwister.h"

namespace mireo {

// Seeded at compile time, so it is ready before any static initialiser runs.
constinit MersenneTwister ProcessMersenneTwister = MersenneTwister::Seeded(MersenneTwister::kDefaultSeed);

void MersenneTwister::Regenerate()
{
    constexpr uint32_t kMiddle = 397;
    constexpr uint32_t kUpper = 0x80000000u;
    constexpr uint32_t kLower = 0x7FFFFFFFu;
    constexpr uint32_t kMatrix = 0x9908B0DFu;
    for (uint32_t i = 0; i < kWordCount; ++i) {
        const uint32_t y = (words[i] & kUpper) | (words[(i + 1) % kWordCount] & kLower);
        words[i] = words[(i + kMiddle) % kWordCount] ^ (y >> 1) ^ ((y & 1u) != 0 ? kMatrix : 0u);
    }
    index = 0;
}

}  // namespace mireo
