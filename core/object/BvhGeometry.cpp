#include "core/object/BvhGeometry.h"

namespace mireo {

bool BvhGeometry::GetBounds(float minimum[3], float maximum[3]) const
{
    if (!tree.IsBuilt()) {
        return ComputeUnbuiltBounds(minimum, maximum);
    }
    return tree.GetRootBounds(minimum, maximum);
}

const Shape& BvhGeometry::EmptyGeometry() const
{
    return SharedEmptyBvhGeometry();
}

}  // namespace mireo
