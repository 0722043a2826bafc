#pragma once
// Axis-aligned box of two corners. Valid when minimum.x <= maximum.x; only
// x is tested.

#include <cfloat>

namespace mireo {

struct BoundingBox {
    float minimum[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float maximum[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};

    bool IsValid() const { return minimum[0] <= maximum[0]; }
    // Back to the empty box that any point grows.
    void Reset()
    {
        for (int i = 0; i < 3; ++i) {
            minimum[i] = FLT_MAX;
            maximum[i] = -FLT_MAX;
        }
    }
    static void Include(float minimum[3], float maximum[3], const float point[3])
    {
        for (int i = 0; i < 3; ++i) {
            if (point[i] < minimum[i]) minimum[i] = point[i];
            if (point[i] > maximum[i]) maximum[i] = point[i];
        }
    }
    void Include(const float point[3]) { Include(minimum, maximum, point); }
};

}  // namespace mireo
