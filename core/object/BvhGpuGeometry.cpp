#include "core/object/BvhGpuGeometry.h"

namespace mireo {

bool BvhGpuGeometry::GetBounds(float minimum[3], float maximum[3]) const
{
    if (!tree.IsBuilt()) {
        return ComputeUnbuiltBounds(minimum, maximum);
    }
    return tree.GetRootBounds(minimum, maximum);
}

const Shape& BvhGpuGeometry::EmptyGeometry() const
{
    return SharedEmptyBvhGpuGeometry();
}

}  // namespace mireo
