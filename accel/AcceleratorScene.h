#pragma once
// One level of the geometry a BVH environment builds and walks: the shape it
// covers (the inner shape), its faces when they are not baked into triangle
// records, its displacement, the objects placed in it (the top level only),
// their sub-levels, the per-thread frame caches and swept boxes of its moving
// objects, and the node store of its hierarchy. One class per environment
// kind; the kinds differ only in their shape type and empty geometry.

#include <cstdint>

#include "accel/BvhNodeStore.h"
#include "core/foundation/Array.h"
#include "core/object/AcceleratorGeometry.h"
#include "core/object/Frame.h"
#include "core/object/Ref.h"

namespace mireo {

class AcceleratorScene;
class Model;
class PositionModifier;

// One placed object of a level (the scene object entry): the sub-level whose tree holds its faces.
struct LevelObject {
    Ref<AcceleratorScene> subLevel;
    const Frame* frame = nullptr;  // the gathered entry's frame
    uint32_t firstPrimitive = 0;   // in the environment's numbering
    uint32_t modelIndex = 0;       // gathered-entry index
    uint32_t subLevelIndex = 0;
    const PositionModifier* motion = nullptr;  // null for a static object
    const Model* movingModel = nullptr;
    int32_t cacheSlot = -1;  // slot in the frame caches of a moving object
};

// The Frame of a moving object evaluated for one time.
struct CachedObjectFrame {
    Frame frame = Frame::Identity;
    float time = -1.0f;
};

// Per level and thread index: entry s serves the object of cache slot s
// while its time equals the query time. Resize(n, keep) keeps the first
// min(keep, n, old capacity) entries; new entries are the identity at time
// -1; borrowed storage and the same capacity are left alone.
using InstanceFrameCache = Array<CachedObjectFrame>;

// The level's own faces when they are not baked into triangle records.
struct UnbakedMesh {
    const float* positions = nullptr;
    const float* normals = nullptr;
    const float* textureCoordinates = nullptr;  // one map channel, not owned
    const uint32_t* triangles = nullptr;
    uint32_t* ownedTriangles = nullptr;  // handed out by the shape; freed here
    uint8_t cornerNormals = 0;
    uint8_t cornerTextureCoordinates = 0;

    void Clear()
    {
        delete[] ownedTriangles;
        *this = UnbakedMesh();
    }
};

// Index lists the tree builder keeps per part of the level.
struct PartIndexList {
    Array<uint32_t> indices;
    uint32_t extra = 0;
};

class AcceleratorScene : public AcceleratorGeometry {
public:
    ~AcceleratorScene() override;

    // The node store's scene bounds when there is one; else the inner
    // shape's bounds of an empty face list.
    bool GetBounds(float minimum[3], float maximum[3]) const override;

    // Makes the thread's frame cache ready for a walk: as many entries as
    // the level has moving objects.
    InstanceFrameCache& PrepareFrameCache(uint32_t thread);
    // Drops everything the level holds: lists, objects, sub-levels, caches,
    // node store and inner shape.
    void Clear();
    // Replaces the node store (one hold taken on the new one).
    void SetNodeStore(BvhNodeStore* store);

    Array<PartIndexList> partIndexLists;
    Array<uint32_t> workArray;
    UnbakedMesh unbaked;
    Array<LevelObject> objects;
    Array<Ref<AcceleratorScene>> subLevels;
    Array<InstanceFrameCache> frameCaches;
    uint32_t frameCacheThreadCount = 0;
    // Six floats per moving object: the box swept over the shutter interval.
    Array<float> motionBoxes;
    uint32_t movingObjectCount = 0;
    BvhNodeStore* nodeStore = nullptr;

    // The static empty scene of this kind, which stands in for an object
    // without a sub-level: no faces and the inverted box.
    const Shape& EmptyScene() const { return EmptyGeometry(); }

    // Displaced when the descriptor has a texture or a smoothing offset, or
    // when the faces are kept unbaked.
    bool IsDisplaced() const { return displacement.IsDisplaced() || unbaked.positions != nullptr; }

    // The faces the inner shape covers when the scene stands for a subset of
    // a mesh (the face-index proxy reads this copy), and the list they were
    // copied from, by which objects showing the same list share the scene.
    UIntArray faceSubset;
    const UIntArray* faceSubsetSource = nullptr;

protected:
    AcceleratorScene();
    // A scene over the listed faces of the shape (through a face-index proxy).
    AcceleratorScene(Ref<Shape> shape, const UIntArray& faces);
    uint32_t OwnFaceCount() const override { return nodeStore != nullptr ? uint32_t(nodeStore->triangleCount) : 0; }
};

}  // namespace mireo
