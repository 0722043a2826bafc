#pragma once

#include <cstdint>

#include "core/foundation/ConditionVariable.h"
#include "core/foundation/Mutex.h"

namespace mireo {

// Meeting point of a fixed number of threads: Wait returns once `expected`
// parties have called it in the current cycle. Starts with one party.
class Barrier {
public:
    Barrier() = default;
    Barrier(const Barrier&) = delete;
    Barrier& operator=(const Barrier&) = delete;

    void Wait();

    // Sets the number of parties of a cycle. Lowering it while parties wait
    // releases them when enough have already arrived.
    void SetExpected(int32_t parties);
    int32_t Expected() const { return __atomic_load_n(&expected, __ATOMIC_RELAXED); }
    int32_t Arrived();

private:
    void Release();

    int32_t arrived = 0;
    int32_t expected = 1;  // read without the lock, so accessed atomically
    Mutex lock;
    ConditionVariable release;
    // Counts completed cycles, so a party that re-enters at once cannot
    // hold back the sleepers of the previous cycle.
    uint32_t cycle = 0;
};

} // namespace mireo
