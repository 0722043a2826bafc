#pragma once
// Per-thread record of the direct-light estimator base: a sample buffer and
// three lists. Destroyed in reverse: the buffer, then the lists.

#include <cstdint>

#include "core/foundation/Array.h"

namespace mireo {

struct EstimatorThreadRecord {
    UIntArray lightIndices;
    Array<float> weights;
    Array<float> distances;
    Array<float> samples;
};

}  // namespace mireo
