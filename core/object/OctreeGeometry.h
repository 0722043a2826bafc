#pragma once
// Scene geometry of the octree environment. Once the octree is built its
// bounds are the two stored corner points.

#include <cstdint>

#include "core/foundation/String.h"
#include "core/object/AcceleratorGeometry.h"
#include "core/object/BlockPool.h"
#include "core/object/StaticDefault.h"

namespace mireo {

struct OctreeCell {
    BoundingBox box;
    OctreeCell* children = nullptr;
    uint32_t itemCount = 0;
};

// An entry of the octree's named pool; it begins with its name.
struct OctreeNamedEntry {
    String name;
};

class OctreeGeometry : public AcceleratorGeometry {
public:
    static constexpr uint32_t kShapeType = 26;

    OctreeGeometry() = default;

    uint32_t GetShapeType() const override { return kShapeType; }
    bool GetBounds(float minimum[3], float maximum[3]) const override;

    uint32_t ownFaceCount = 0;
    // The root of the built octree (in the cell pool); null before the build.
    OctreeCell* root = nullptr;
    float storedCorners[2][3] = {};
    // The three block pools of the build.
    BlockPool<OctreeCell, 64> cellPool;
    BlockPool<void*, 512> pointerPool;
    BlockPool<OctreeNamedEntry, 256> namedPool;

protected:
    uint32_t OwnFaceCount() const override { return ownFaceCount; }
    const Shape& EmptyGeometry() const override;
};

// The shape of an instance entry that has none, in the octree environment.
inline OctreeGeometry& SharedEmptyOctreeGeometry()
{
    return SharedDefaultSlot<OctreeGeometry, DefaultRank::SharedEmptyOctreeGeometry>::Get();
}

}  // namespace mireo
