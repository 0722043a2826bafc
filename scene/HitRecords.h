#pragma once
// Routines of the tracing core on hit records that read a model's prepared
// appearance and surface.

#include <cstdint>

#include "core/object/GatheredModelEntry.h"
#include "core/foundation/Array.h"
#include "core/object/IntersectionRecord.h"

namespace mireo {


// The media of the gathered models' appearances: 1 when any absorbs, plus 2
// when any scatters, plus 4 for bit 2. The first argument is not read.
uint32_t CollectMediumFlags(uint32_t ignored, const GatheredModelArray& list);

}  // namespace mireo
