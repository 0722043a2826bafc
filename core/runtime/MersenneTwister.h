#pragma once
// MT19937, the 32-bit Mersenne Twister with its published parameters. The
// state is a plain record that holders embed; drawing is inline so that hot
// paths draw without a call. ProcessMersenneTwister is the one process-wide
// generator behind the base sampler and the callers that pass no sampler;
// it has no lock.

#include <cstdint>

namespace mireo {

struct MersenneTwister {
    static constexpr uint32_t kWordCount = 624;
    static constexpr uint32_t kDefaultSeed = 5489;

    uint32_t words[kWordCount];
    // The next word to hand out; kWordCount means regenerate first.
    uint32_t index;

    // The published initialisation from a 32-bit seed.
    constexpr void Seed(uint32_t seed)
    {
        words[0] = seed;
        for (uint32_t i = 1; i < kWordCount; ++i) {
            words[i] = 1812433253u * (words[i - 1] ^ (words[i - 1] >> 30)) + i;
        }
        index = kWordCount;
    }

    static constexpr MersenneTwister Seeded(uint32_t seed)
    {
        MersenneTwister state{};
        state.Seed(seed);
        return state;
    }

    // The published twist of all words; index back to 0.
    void Regenerate();

    uint32_t NextWord()
    {
        if (index >= kWordCount) {
            Regenerate();
        }
        uint32_t y = words[index++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9D2C5680u;
        y ^= (y << 15) & 0xEFC60000u;
        y ^= y >> 18;
        return y;
    }

    // A word times 2^-32, in [0, 1).
    double NextUnit() { return double(NextWord()) * (1.0 / 4294967296.0); }

    // An index into count elements from a unit value: its integer part of
    // u x count, clamped (a single-precision u can round to 1.0); 0 below
    // two elements.
    static uint32_t IndexFromUnit(float u, uint32_t count)
    {
        if (count < 2) {
            return 0;
        }
        const auto index = uint32_t(u * float(count));
        return index < count ? index : count - 1;
    }
};

extern MersenneTwister ProcessMersenneTwister;

}  // namespace mireo
