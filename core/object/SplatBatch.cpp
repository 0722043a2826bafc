#include "core/object/SplatBatch.h"

#include <algorithm>

#include "core/object/Film.h"

namespace mireo {

SplatBatch::SplatBatch(uint32_t capacity)
    : colours(std::max(capacity, kEntriesPerSample)),
      scalars(std::max(capacity, kEntriesPerSample)),
      pairs(std::max(capacity, kEntriesPerSample))
{
}

void SplatBatch::Apply()
{
    for (uint32_t i = 0; i < colours.count; ++i) {
        const ColourEntry& entry = colours.entries[i];
        entry.target[0] += entry.values[0];
        entry.target[1] += entry.values[1];
        entry.target[2] += entry.values[2];
    }
    for (uint32_t i = 0; i < scalars.count; ++i) {
        *scalars.entries[i].target += scalars.entries[i].value;
    }
    for (uint32_t i = 0; i < pairs.count; ++i) {
        const PairEntry& entry = pairs.entries[i];
        entry.target[0] += entry.values[0];
        entry.target[1] += entry.values[1];
    }
    colours.count = scalars.count = pairs.count = 0;
}

void SplatBatch::Flush(Film& film, Mutex& filmLock)
{
    filmLock.Lock();
    Apply();
    film.sampleWeight += pendingWeight;
    pendingWeight = 0.0;
    filmLock.Unlock();
}

}  // namespace mireo
