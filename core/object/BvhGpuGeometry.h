#pragma once
// Scene geometry of the GPU BVH environment.

#include <cstdint>

#include "core/object/BvhTreeGeometry.h"
#include "core/object/StaticDefault.h"

namespace mireo {

class BvhGpuGeometry : public BvhTreeGeometry {
public:
    static constexpr uint32_t kShapeType = 29;

    BvhGpuGeometry() = default;

    uint32_t GetShapeType() const override { return kShapeType; }

protected:
    const Shape& EmptyGeometry() const override;
};

// The shape of an instance entry that has none, for the GPU BVH environment, the BVH4 triangle-bounds step and the driver scene serialisation.
inline BvhGpuGeometry& SharedEmptyBvhGpuGeometry()
{
    return SharedDefaultSlot<BvhGpuGeometry, DefaultRank::SharedEmptyBvhGpuGeometry>::Get();
}

}  // namespace mireo
