#pragma once
// A table of Halton bases shared by the tracing contexts of one engine
// family: record k holds the k-th prime from 2, its reciprocal and Faure's
// digit permutation for that base. The first context that finds the table
// empty fills it; the others reuse it unchanged.

#include <cstdint>
#include <vector>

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
                filled = FillPermutations(count);
                if (filled) {
                    records.SetCount(count);
                } else {
                    records.Destroy();
                }
            }
        }
        fillLock.Unlock();
        return filled;
    }

    Array<HaltonBase> records;
    Mutex fillLock;

    // Faure's permutation of the digits of base b: sigma_2 = (0, 1); an even
    // base doubles the half base's digits and repeats them plus one; an odd
    // base keeps the middle digit and maps the others of the base below.
    static std::vector<uint32_t> FaurePermutation(uint32_t base)
    {
        std::vector<std::vector<uint32_t>> sigma(base + 1);
        sigma[2] = {0, 1};
        for (uint32_t b = 3; b <= base; ++b) {
            std::vector<uint32_t>& s = sigma[b];
            s.resize(b);
            if (b % 2 == 0) {
                const uint32_t h = b / 2;
                for (uint32_t i = 0; i < h; ++i) {
                    s[i] = 2 * sigma[h][i];
                }
                for (uint32_t i = h; i < b; ++i) {
                    s[i] = s[i - h] + 1;
                }
            } else {
                const uint32_t c = (b - 1) / 2;
                for (uint32_t i = 0; i < b; ++i) {
                    if (i == c) {
                        s[i] = c;
                        continue;
                    }
                    const uint32_t v = sigma[b - 1][i < c ? i : i - 1];
                    s[i] = v < c ? v : v + 1;
                }
            }
        }
        return base >= 2 ? sigma[base] : std::vector<uint32_t>();
    }

private:
    bool FillPermutations(uint32_t count)
    {
        for (uint32_t k = 0; k < count; ++k) {
            const std::vector<uint32_t> digits = FaurePermutation(records[k].base);
            UIntArray& permutation = records[k].permutation;
            if (!permutation.Reserve(uint32_t(digits.size()))) {
                return false;
            }
            permutation.SetCount(uint32_t(digits.size()));
            for (uint32_t i = 0; i < digits.size(); ++i) {
                permutation[i] = digits[i];
            }
        }
        return true;
    }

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
