#include "accel/BvhLevel.h"

namespace mireo {

BvhLevel::BvhLevel()
{
    // A new level keeps full lattices and its per-face data.
    displacement.gridStored = 1;
    displacement.heightsCached = 1;
}

BvhLevel::~BvhLevel()
{
    Clear();
}

bool BvhLevel::GetBounds(float minimum[3], float maximum[3]) const
{
    if (nodeStore != nullptr) {
        return nodeStore->GetBounds(minimum, maximum);
    }
    const UIntArray none;
    return inner ? inner->GetFaceBounds(minimum, maximum, none) : false;
}

InstanceFrameCache& BvhLevel::PrepareFrameCache(uint32_t thread)
{
    InstanceFrameCache& cache = frameCaches[thread];
    if (cache.Count() < movingObjectCount) {
        if (cache.Capacity() < movingObjectCount) {
            cache.Resize(movingObjectCount, 0);
        }
        cache.SetCount(movingObjectCount);
    }
    return cache;
}

void BvhLevel::SetNodeStore(BvhNodeStore* store)
{
    if (store != nullptr) {
        store->Hold();
    }
    BvhNodeStore::Release(nodeStore);
    nodeStore = store;
}

void BvhLevel::Clear()
{
    partIndexLists.Destroy();
    workArray.Destroy();
    unbaked.Clear();
    for (uint32_t i = objects.Count(); i-- > 0;) {
        objects[i].subLevel = nullptr;
    }
    objects.Destroy();
    for (uint32_t i = subLevels.Count(); i-- > 0;) {
        subLevels[i] = nullptr;
    }
    subLevels.Destroy();
    frameCaches.Destroy();
    frameCacheThreadCount = 0;
    motionBoxes.Destroy();
    movingObjectCount = 0;
    BvhNodeStore::Release(nodeStore);
    inner = nullptr;
}

}  // namespace mireo
