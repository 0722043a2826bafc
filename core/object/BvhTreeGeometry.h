#pragma once
// Scene geometry built into a BVH tree (the BVH and GPU BVH environments).
// Once the tree is built its bounds are the root box, and its face count
// includes the tree's primitives.

#include "core/object/AcceleratorGeometry.h"
#include "core/object/BvhTree.h"

namespace mireo {

class BvhTreeGeometry : public AcceleratorGeometry {
public:
    bool GetBounds(float minimum[3], float maximum[3]) const override
    {
        if (!tree.IsBuilt()) {
            return ComputeUnbuiltBounds(minimum, maximum);
        }
        return tree.GetRootBounds(minimum, maximum);
    }

    BvhTree tree;

protected:
    uint32_t OwnFaceCount() const override { return tree.IsBuilt() ? tree.primitiveCount : 0; }
};

}  // namespace mireo
