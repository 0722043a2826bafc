#pragma once
// Routines of the tracing core on hit records that read a model's prepared
// appearance and surface.

#include <cstdint>

#include "accel/GatheredModelEntry.h"
#include "core/foundation/Array.h"
#include "engines/IntersectionRecord.h"

namespace mireo {

// Resize(n, keep) sets the capacity: nothing for borrowed storage or the
// same capacity; keep 0 discards the records, otherwise the first
// min(n, old capacity, keep) are kept; new records are default records.
using IntersectionArray = Array<IntersectionRecord>;
using GatheredModelArray = Array<GatheredModelEntry>;

// The media of the gathered models' appearances: 1 when any absorbs, plus 2
// when any scatters, plus 4 for bit 2. The first argument is not read.
uint32_t CollectMediumFlags(uint32_t ignored, const GatheredModelArray& list);

}  // namespace mireo
