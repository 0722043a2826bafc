#pragma once
// What the accelerators' scene preparations ask of one gathered model: how
// many vertices its displacement adds per face, how often it is shown
// through instances, and whether it is displaced.

#include <cstdint>

namespace mireo {

class Environment;

class GatheredModels {
public:
    // (n + 1)(n + 2) / 2 for n grid segments per face edge of the model's
    // shape modifier; 0 without one or while displacement is off.
    static uint32_t GetDisplacementVertexFactor(const Environment& environment, uint32_t index);
    // The number of instances of the entry's source model, times the use
    // count of its surface when that surface shows another one; true when
    // the product is above 1.
    static bool GetInstanceMultiplier(const Environment& environment, uint32_t index, uint32_t& multiplier);
    // A shape modifier with a displacement texture or mesh smoothing while
    // displacement is on.
    static bool IsDisplaced(const Environment& environment, uint32_t index);
};

}  // namespace mireo
