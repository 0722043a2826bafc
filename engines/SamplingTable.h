#pragma once
// A discrete distribution kept as normalised cumulative sums, with an
// optional guide table that narrows each lookup to a few entries. The
// light set's sky table is one laid out as a grid of rows x columns cells.

#include <cstdint>

#include "core/foundation/Array.h"

namespace mireo {

struct SamplingTable {
    // Normalised running sums, one per cell (row-major); the last is 1.
    Array<float> values;
    // Entry i: the first index whose value exceeds (i + 1) / n; empty for
    // small tables.
    Array<uint32_t> guide;
    uint16_t columns = 0;
    uint16_t rows = 0;

    uint32_t CellCount() const { return values.Count(); }
    // Rebuilds the guide with n entries (0: none).
    void BuildGuide(uint32_t n);
    // The first index whose cumulative value exceeds x (x in [0, 1)).
    uint32_t Lookup(float x) const;
    // The same with the chosen cell's probability, at least 1e-7.
    uint32_t Lookup(float x, float& probability) const;
    // The probability of cell i (its width in the cumulative sums).
    float Width(uint32_t i) const { return i == 0 ? values[0] : values[i] - values[i - 1]; }
    void Clear()
    {
        values.SetCount(0);
        guide.Destroy();
        columns = rows = 0;
    }
};

// Lookup over plain arrays: the first index whose value exceeds x, with
// its probability (at least 1e-7).
uint32_t LookupCumulative(const float* values, uint32_t count, const uint32_t* guide, uint32_t guideCount, float x,
                          float& probability);

// out[i] = the running sum of max(floor', w[0..i]) divided by the total,
// with floor' = 0.1 % of the mean weight (floor itself when the mean is 0;
// no floor when floor is 0). out may be weights. Answers 1 / total.
float BuildCumulativeTable(uint32_t count, const float* weights, float* out, float floor);

}  // namespace mireo
