#include "core/object/OctreeGeometry.h"

namespace mireo {

bool OctreeGeometry::GetBounds(float minimum[3], float maximum[3]) const
{
    if (root == nullptr) {
        return ComputeUnbuiltBounds(minimum, maximum);
    }
    // The corner with the smaller coordinate sum is the minimum; on equal
    // sums the second one.
    const float* a = storedCorners[0];
    const float* b = storedCorners[1];
    const bool firstIsMinimum = a[0] + a[1] + a[2] < b[0] + b[1] + b[2];
    const float* low = firstIsMinimum ? a : b;
    const float* high = firstIsMinimum ? b : a;
    for (int i = 0; i < 3; ++i) {
        minimum[i] = low[i];
        maximum[i] = high[i];
    }
    return true;
}

const Shape& OctreeGeometry::EmptyGeometry() const
{
    return SharedEmptyOctreeGeometry();
}

}  // namespace mireo
