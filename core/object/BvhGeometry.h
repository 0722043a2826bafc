#pragma once
// Scene geometry of the BVH environment.

#include <cstdint>

#include "core/object/BvhTreeGeometry.h"
#include "core/object/StaticDefault.h"

namespace mireo {

class BvhGeometry : public BvhTreeGeometry {
public:
    static constexpr uint32_t kShapeType = 28;

    BvhGeometry() = default;

    uint32_t GetShapeType() const override { return kShapeType; }

protected:
    const Shape& EmptyGeometry() const override;
};

// The shape of an instance entry that has none, for the BVH environment and the BVH4 triangle-bounds step.
inline BvhGeometry& SharedEmptyBvhGeometry()
{
    return SharedDefaultSlot<BvhGeometry, DefaultRank::SharedEmptyBvhGeometry>::Get();
}

}  // namespace mireo
