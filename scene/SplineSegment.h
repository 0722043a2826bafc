#pragma once
// One cubic piece of one coordinate of a keyed spline. For t inside
// [t0, t1], with d1 = t - t0 and d2 = t1 - t, the value is
// a d1^3 + c d1 + b d2^3 + d d2.

#include "core/foundation/Array.h"

namespace mireo {

struct SplineSegment {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
    float t0 = 0.0f;
    float t1 = 1.0f;

    float Evaluate(float t) const
    {
        const float d1 = t - t0;
        const float d2 = t1 - t;
        return ((a * d1) * d1 + c) * d1 + ((b * d2) * d2 + d) * d2;
    }
};

// One segment per interval between consecutive keys.
using CubicSpline = Array<SplineSegment>;

}  // namespace mireo
