#pragma once
// One compared channel of a film against a film file.

#include <cstdint>

namespace mireo {

struct FilmDifference {
    float maxDifference = 0.0f;
    float differenceSum = 0.0f;
    float maxRelative = 0.0f;
    float relativeSum = 0.0f;
    uint64_t valueCount = 0;
};

}  // namespace mireo
