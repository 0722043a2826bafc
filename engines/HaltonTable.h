#pragma once
// A table of Halton bases shared by the tracing contexts of one engine
// family: record k holds the k-th prime from 2. The first context that
// finds the table empty fills it; the others reuse it unchanged.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/Mutex.h"
#include "core/object/StaticDefault.h"

namespace mireo {

struct HaltonBase {
    uint32_t base = 0;
    float reciprocal = 0.0f;
    UIntArray permutation;
    uint32_t word = 0;
};

class HaltonTable {
public:
    HaltonTable() = default;

    // Fills an empty table with count records, once; serialised, so
    // contexts made on several threads at once fill it once. False when the
    // records cannot be made.
    bool EnsureFilled(uint32_t count)
    {
        fillLock.Lock();
        bool filled = records.Count() != 0;
        if (!filled) {
            records.Destroy();
            filled = records.Reserve(count);
            if (filled) {
                uint32_t candidate = 2;
                for (uint32_t k = 0; k < count; ++k, ++candidate) {
                    while (!IsPrime(candidate)) {
                        ++candidate;
                    }
                    records[k].base = candidate;
                    records[k].reciprocal = 1.0f / float(candidate);
                }
                records.SetCount(count);
            }
        }
        fillLock.Unlock();
        return filled;
    }

    Array<HaltonBase> records;
    Mutex fillLock;

private:
    // Trial division up to the square root.
    static bool IsPrime(uint32_t n)
    {
        if (n < 2) {
            return false;
        }
        for (uint32_t d = 2; d * d <= n; ++d) {
            if (n % d == 0) {
                return false;
            }
        }
        return true;
    }
};

// Read by the photon-mapping and adaptive direct-light tracing contexts
// (3 records).
inline HaltonTable& SharedHaltonTableSmall()
{
    return SharedDefaultSlot<HaltonTable, DefaultRank::SharedHaltonTableSmall>::Get();
}
// Read by the unbiased and progressive tracing contexts (40 records).
inline HaltonTable& SharedHaltonTableLarge()
{
    return SharedDefaultSlot<HaltonTable, DefaultRank::SharedHaltonTableLarge>::Get();
}

}  // namespace mireo
