#pragma once
// One level of the BVH Environment's two-level hierarchy and the records its
// walks hand to one another. The top level is a member of the environment;
// sub-levels (the meshes of instanced or moving models, listed parts of
// meshes) are shared by the objects that place them.

#include <cstdint>

#include "accel/BvhNodeStore.h"
#include "core/object/IntersectionRecord.h"
#include "accel/AcceleratorScene.h"
#include "core/foundation/Array.h"
#include "core/object/BvhGeometry.h"
#include "core/object/Frame.h"
#include "core/object/Ref.h"
#include "core/object/RaySegment.h"
#include "core/object/MeshLists.h"

namespace mireo {

class Environment;
class Model;
class PositionModifier;

// The level of the BVH Environment (shape type 28).
class BvhLevel : public AcceleratorScene {
public:
    static constexpr uint32_t kShapeType = BvhGeometry::kShapeType;

    BvhLevel() = default;
    BvhLevel(Ref<Shape> shape, const UIntArray& faces) : AcceleratorScene(static_cast<Ref<Shape>&&>(shape), faces) {}

    uint32_t GetShapeType() const override { return kShapeType; }

    // Registers one model's mesh (or the listed faces of it) as a placed
    // object. Sub-levels are shared between objects of the same shape, or of
    // the same face-list object of it; a new sub-level takes the map channel
    // and the displacement record (null: none) and, unless defer is set, is
    // built at once (taken off again when it has no bounds). Answers the new
    // object's index; 0 when the shape has no faces to place.
    uint32_t AddObject(const Ref<Shape>& shape, const Frame* frame, uint32_t modelIndex, uint32_t firstPrimitive,
                       const UIntArray* faces, const PositionModifier* motion, const Model* movingModel,
                       const Point2DList* mapChannel, const DisplacementSettings* displacement, bool bake,
                       uint32_t threads, const uint8_t* abort, bool defer);

protected:
    const Shape& EmptyGeometry() const override { return SharedEmptyBvhGeometry(); }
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
