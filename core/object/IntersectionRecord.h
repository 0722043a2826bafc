#pragma once
// The surface point of a ray hit or of a made-up point (a point sampled on a
// light, a point chosen by a direct-light estimator): position, normals and
// the shading frame.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/Frame.h"
#include "core/object/TextureProjection.h"
#include "core/object/SurfaceParameters.h"

namespace mireo {

struct GatheredModelEntry;
class Object;
class Shape;

struct IntersectionRecord {
    // flags bit: the base normal keeps its value when the surface point is set.
    static constexpr uint8_t kKeepBaseNormal = 2;

    // Zero in a new record. flagWords[0] is the ray flags word: its two low
    // bits are the ray kind of rays that leave the surface.
    const void* media[2] = {nullptr, nullptr};
    const GatheredModelEntry* entry = nullptr;
    uint32_t flagWords[2] = {0, 0};
    // From here on a new record copies the default record; face -1 marks a miss.
    SurfaceParameters parameters{0.0f, 0.0f, 0xFFFFFFFFu, 0};
    double position[3] = {0.0, 0.0, 0.0};
    // -1 for plain faces; the micro-triangle of a displaced face otherwise.
    int32_t subFaceIndex = -1;
    // The gathered-model index and the environment-wide primitive id.
    uint32_t objectIndex = 0;
    uint32_t primitiveId = 0xFFFFFFFFu;
    float geometricNormal[3] = {0.0f, 0.0f, 1.0f};
    float baseNormal[3] = {0.0f, 0.0f, 1.0f};
    // Shading frame.
    float tangent[3] = {1.0f, 0.0f, 0.0f};
    float bitangent[3] = {0.0f, 1.0f, 0.0f};
    float shadingNormal[3] = {0.0f, 0.0f, 1.0f};
    uint8_t frameSet = 0;
    uint8_t flags = 0;
    uint32_t sampleWord = 0;
    uint64_t sampleTag = 0;
    // The ray's origin lies on the side the geometric normal points to.
    uint8_t frontSide = 1;
    uint8_t swappedYZ = 0;
    float time = 0.0f;
    const TextureProjectionArray* projections = nullptr;
    // The accelerator's build context (null from the model-list tests).
    const void* context = nullptr;
    // The render-time shape of the surface hit.
    const Shape* shape = nullptr;
    // The model's world frame at the query time.
    Frame worldFrame;
    // Path vertices: the Light whose geometry was hit or that started a
    // light path (null otherwise), and the appearance around the vertex
    // (bit 0 set when it lies on the front side of the geometric normal)
    // with its owner. media[0] and media[1] hold a scattering point's fixed
    // medium and its owner.
    const Object* light = nullptr;
    uintptr_t surroundingAppearance = 0;
    const void* surroundingOwner = nullptr;

    // Back to a fresh record: the leading words zero, the rest default.
    void Reset() { *this = IntersectionRecord(); }
    // The surface-point part from the default record, the leading words kept.
    void ResetSurfacePoint()
    {
        const IntersectionRecord fresh;
        const auto* media0 = media[0];
        const auto* media1 = media[1];
        const auto* hitEntry = entry;
        const uint32_t words[2] = {flagWords[0], flagWords[1]};
        *this = fresh;
        media[0] = media0, media[1] = media1, entry = hitEntry;
        flagWords[0] = words[0], flagWords[1] = words[1];
    }
    bool IsHit() const { return parameters.face != 0xFFFFFFFFu; }

    // Sets the point and its frame from a Frame's axes: rigid frames are
    // taken as they are; others get the normal axisX x axisY and a shading
    // frame orthonormalised about axisZ.
    void SetSurfacePoint(const double point[3], const Frame& frame);
    // A point chosen on a surface: the parameters, the point and frame as
    // above, the sample word and tag; then the clipping of the appearance of
    // the entry's model. False when the clipping rejects the point.
    bool SetSurfacePoint(const double point[3], const Frame& frame, const SurfaceParameters& at, uint32_t word,
                         uint64_t tag);
};

inline void IntersectionRecord::SetSurfacePoint(const double point[3], const Frame& frame)
{
    for (int i = 0; i < 3; ++i) {
        position[i] = point[i];
        tangent[i] = frame.axisX[i];
        bitangent[i] = frame.axisY[i];
        shadingNormal[i] = frame.axisZ[i];
        geometricNormal[i] = frame.axisZ[i];
    }
    frameSet = 1;
    if (frame.mode == FrameMode::Orthogonal || frame.mode == FrameMode::General) {
        Frame::Cross(geometricNormal, frame.axisX, frame.axisY);
        Frame::Normalize(geometricNormal);
        Frame::Normalize(shadingNormal);
        Frame::RemoveComponent(tangent, shadingNormal);
        Frame::Normalize(tangent);
        Frame::Cross(bitangent, shadingNormal, tangent);
    }
    if ((flags & kKeepBaseNormal) == 0) {
        for (int i = 0; i < 3; ++i) baseNormal[i] = shadingNormal[i];
    }
}

}  // namespace mireo

namespace mireo {

// The hit block of a hit record as a record of its own, as the batch
// queries and the BVH walks write it.
struct TraversalHit {
    float u = 0.0f;
    float v = 0.0f;
    uint32_t face = 0xFFFFFFFFu;
    int32_t mode = 1;
    double position[3] = {0.0, 0.0, 0.0};
    int32_t subFaceIndex = -1;
    int32_t objectIndex = -1;
    uint32_t primitiveId = 0xFFFFFFFFu;
    float geometricNormal[3] = {0.0f, 0.0f, 0.0f};
    float shadingNormal[3] = {0.0f, 0.0f, 0.0f};
};

// Hit records that the through queries append to. Growing a full array adds
// the old count (twice the count plus one for one record); new storage
// holds default records, and borrowed storage is copied, never freed.
using IntersectionArray = Array<IntersectionRecord>;

}  // namespace mireo
