#include "accel/AcceleratorScene.h"

#include "accel/FaceIndexProxy.h"

namespace mireo {

AcceleratorScene::AcceleratorScene()
{
    // A new level samples its displaced faces and keeps every sample.
    displacement.gridStored = 1;
    displacement.heightsCached = 1;
}

AcceleratorScene::AcceleratorScene(Ref<Shape> shape, const UIntArray& faces) : AcceleratorScene()
{
    faceSubset = faces;
    faceSubsetSource = &faces;
    inner.ResetNew(new FaceIndexProxy(static_cast<Ref<Shape>&&>(shape), &faceSubset));
}

AcceleratorScene::~AcceleratorScene()
{
    Clear();
}

bool AcceleratorScene::GetBounds(float minimum[3], float maximum[3]) const
{
    if (nodeStore != nullptr) {
        return nodeStore->GetBounds(minimum, maximum);
    }
    const UIntArray none;
    return inner ? inner->GetFaceBounds(minimum, maximum, none) : false;
}

InstanceFrameCache& AcceleratorScene::PrepareFrameCache(uint32_t thread)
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

void AcceleratorScene::SetNodeStore(BvhNodeStore* store)
{
    if (store != nullptr) {
        store->Hold();
    }
    BvhNodeStore::Release(nodeStore);
    nodeStore = store;
}

void AcceleratorScene::Clear()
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
    faceSubset.Destroy();
    faceSubsetSource = nullptr;
}

}  // namespace mireo
