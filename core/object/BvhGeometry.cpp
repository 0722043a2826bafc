#include "core/object/BvhGeometry.h"

namespace mireo {

const Shape& BvhGeometry::EmptyGeometry() const
{
    return SharedEmptyBvhGeometry();
}

}  // namespace mireo
