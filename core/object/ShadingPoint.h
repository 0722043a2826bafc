#pragma once
// The per-hit shading context that BSDFs and texture evaluators read: the
// surface parameters, the hit position, the shading frame, the hit model's
// frame and texture projections, the hit shape and the caches that texture
// mapping fills (local position, face area, the texture's u direction).
// Each render thread owns its shading points; the mapping operations are
// const and write only the caches.

#include <cstdint>

#include "core/object/Frame.h"
#include "core/object/TextureProjection.h"
#include "core/object/SurfaceParameters.h"

namespace mireo {

class CameraProjector;
class Shape;

struct ShadingPoint {
    static constexpr uint32_t kNoFace = 0xFFFFFFFFu;
    // cacheFlags: the cached local position holds the hit in the object frame.
    static constexpr uint8_t kLocalPositionValid = 1;
    // uvFrame: bit 0 prepared, bit 1 mirrored, bits 2-7 (code + 1).
    static constexpr uint8_t kUVFramePrepared = 1;
    static constexpr uint8_t kUVFrameMirrored = 2;
    // Projection codes; bit 0x100 marks the centred variants.
    enum Projection : uint32_t {
        kProjectionDefault = 0,
        kProjectionUV = 1,
        kProjectionCubic = 2,
        kProjectionCylindrical = 3,
        kProjectionSpherical = 4,
        kProjectionFlat = 5,
        kProjectionFront = 6,
        kProjectionShrinkWrap = 7,
        kProjectionCameraMap = 8,
        kProjectionCentred = 0x100,
    };

    // Texture coordinates of the hit for a texture's coordinate record under
    // its effective projection (the hit model's entry at the record's
    // projection index overrides the code when it has one), with the
    // record's and the entry's offset, scale and rotation applied. With a
    // footprint the texture-space area of the hit is written there. The
    // usage code is not read.
    void GetTextureUV(float out[2], const TextureProjection& coordinates, uint32_t code, float* footprint) const;
    // Caches the unit direction of the texture's u axis in the tangent plane
    // (uDirection) and the mirror bit for a projection code and index; a
    // second call with the same effective code keeps the cache.
    void PrepareUVChannel(uint32_t code, uint32_t projectionIndex) const;
    // The model's projection at index, when present.
    const TextureProjection* ProjectionEntry(uint32_t index) const;
    // The hit position in the object frame: the cache when it is valid,
    // otherwise computed and written into the cache.
    void GetLocalPoint(float out[3]) const;
    bool IsUVMirrored() const { return (uvFrame & kUVFrameMirrored) != 0; }

    // Lets texture plug-ins read shading points through the plug-in texture
    // functions; idempotent.
    static void InstallPluginAccess();

    SurfaceParameters parameters{0.0f, 0.0f, kNoFace, 0};
    double position[3] = {0.0, 0.0, 0.0};
    // Shading normal and the first two axes of the shading frame.
    float normal[3] = {0.0f, 0.0f, 1.0f};
    float tangent[3] = {1.0f, 0.0f, 0.0f};
    float bitangent[3] = {0.0f, 1.0f, 0.0f};
    mutable float localPosition[3] = {0.0f, 0.0f, 0.0f};
    // Cosine and sine of the texture's u direction against tangent and bitangent.
    mutable float uDirection[2] = {1.0f, 0.0f};
    // Area of the hit face in world space; 0 until first needed.
    mutable float faceArea = 0.0f;
    // The surface area the hit stands for.
    float footprint = 0.0f;
    uint8_t reserved = 1;
    uint8_t cacheFlags = 0;
    // 0: Z is up; otherwise Y is up.
    uint8_t upAxis = 0;
    mutable uint8_t uvFrame = 0;
    // The hit model's texture projections, or null.
    const TextureProjectionArray* projections = nullptr;
    // The camera's image coordinates for Front and Camera Map, or null.
    const CameraProjector* projector = nullptr;
    const Shape* shape = nullptr;
    // Object space to world space.
    Frame objectFrame = Frame::Identity;
    // dP/du and dP/dv at the hit.
    float dpdu[3] = {1.0f, 0.0f, 0.0f};
    float dpdv[3] = {0.0f, 1.0f, 0.0f};

private:
    // The projection frame and the local position for an entry.
    void ProjectionFrame(Frame& frame, float local[3], const TextureProjection* entry) const;
};

}  // namespace mireo
