#pragma once
// Scene geometry of the BVH environment. Once the tree is built its bounds
// are the root box, and its face count includes the tree's primitives.

#include <cstdint>

#include "core/object/AcceleratorGeometry.h"
#include "core/object/BvhTree.h"
#include "core/object/StaticDefault.h"

namespace mireo {

class BvhGeometry : public AcceleratorGeometry {
public:
    static constexpr uint32_t kShapeType = 28;

    BvhGeometry() = default;

    uint32_t GetShapeType() const override { return kShapeType; }
    bool GetBounds(float minimum[3], float maximum[3]) const override;

    BvhTree tree;

protected:
    uint32_t OwnFaceCount() const override { return tree.IsBuilt() ? tree.primitiveCount : 0; }
    const Shape& EmptyGeometry() const override;
};

// The shape of an instance entry that has none, for the BVH environment and the BVH4 triangle-bounds step.
inline BvhGeometry& SharedEmptyBvhGeometry()
{
    return SharedDefaultSlot<BvhGeometry, DefaultRank::SharedEmptyBvhGeometry>::Get();
}

}  // namespace mireo
