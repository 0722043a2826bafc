#include "core/object/BvhGpuGeometry.h"

namespace mireo {

const Shape& BvhGpuGeometry::EmptyGeometry() const
{
    return SharedEmptyBvhGpuGeometry();
}

}  // namespace mireo
