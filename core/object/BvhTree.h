#pragma once
// The built tree of a BVH geometry: its nodes, root first, and the number of
// primitives it was built over. Empty before the build.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/BoundingBox.h"

namespace mireo {

struct BvhNode {
    BoundingBox box;
    uint32_t firstChildOrItem = 0;
    uint32_t itemCount = 0;
};

struct BvhTree {
    Array<BvhNode> nodes;
    uint32_t primitiveCount = 0;

    bool IsBuilt() const { return nodes.Count() != 0; }
    const BoundingBox& RootBox() const { return nodes[0].box; }
    // The root box; true only when maximum >= minimum on all three axes.
    bool GetRootBounds(float minimum[3], float maximum[3]) const
    {
        const BoundingBox& box = RootBox();
        bool valid = true;
        for (int i = 0; i < 3; ++i) {
            minimum[i] = box.minimum[i];
            maximum[i] = box.maximum[i];
            valid = valid && box.maximum[i] >= box.minimum[i];
        }
        return valid;
    }
};

}  // namespace mireo
