#pragma once
// One level of the BVH Environment's two-level hierarchy and the records its
// walks hand to one another. The top level is a member of the environment;
// sub-levels (the meshes of instanced or moving models, listed parts of
// meshes) are shared by the objects that place them.

#include <cstdint>

#include "accel/BvhNodeStore.h"
#include "accel/IntersectionRecord.h"
#include "core/foundation/Array.h"
#include "core/object/BvhGeometry.h"
#include "core/object/Frame.h"
#include "core/object/Ref.h"
#include "shading/RaySegment.h"

namespace mireo {

class BvhLevel;
class Environment;
class Model;
class PositionModifier;

// One placed object of a level: the sub-level whose tree holds its faces.
struct LevelObject {
    Ref<BvhLevel> subLevel;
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

class BvhLevel : public BvhGeometry {
public:
    BvhLevel();
    ~BvhLevel() override;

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
    Array<Ref<BvhLevel>> subLevels;
    Array<InstanceFrameCache> frameCaches;
    uint32_t frameCacheThreadCount = 0;
    // Six floats per moving object: the box swept over the shutter interval.
    Array<float> motionBoxes;
    uint32_t movingObjectCount = 0;
    BvhNodeStore* nodeStore = nullptr;

protected:
    uint32_t OwnFaceCount() const override { return nodeStore != nullptr ? uint32_t(nodeStore->primitiveCount) : 0; }
};

// The candidate hit a walk offers to its caller's accept operation.
struct HitCandidate;
using CandidateAccept = bool (*)(const HitCandidate& candidate);

struct HitCandidate {
    CandidateAccept accept = nullptr;
    void* context = nullptr;
    double t = 0.0;
    // Geometric normal . ray direction: negative on the front side.
    double facing = 0.0;
    double u = 0.0;
    double v = 0.0;
    // The top level's object through which the face was reached; -1 for a
    // face of the top level itself.
    int32_t objectIndex = -1;
    uint32_t face = 0;
    int32_t subFaceIndex = -1;
};

// What the accept operation of the nearest-hit, occlusion and visibility
// queries reads.
struct RayQueryContext {
    const Environment* environment = nullptr;
    IntersectionRecord* record = nullptr;
    RaySegment ray;
    const IntersectionRecord* origin = nullptr;
    const IntersectionRecord* target = nullptr;
    float time = 0.0f;
    // 0: the ray must see visible surfaces; nonzero: shadow casters.
    uint8_t mode = 0;
};

// What the collecting operations of the through queries read.
struct ThroughQueryContext {
    const Environment* environment = nullptr;
    IntersectionArray* hits = nullptr;
    RaySegment ray;
    const IntersectionRecord* origin = nullptr;
    const IntersectionRecord* target = nullptr;
    uint32_t flags = 0;
    float time = 0.0f;
    // Back-face skip near the origin on smoothed surfaces (0 when unused).
    float originFacing = 0.0f;
    float skipDistance = 0.0f;
    // The query starts from a point on no surface.
    uint8_t noSurface = 0;
};

}  // namespace mireo
