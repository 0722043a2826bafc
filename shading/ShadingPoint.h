#pragma once
// The per-hit shading context that BSDFs and texture evaluators read: the
// hit position, the surface derivatives and normal, a cached local point,
// the cached UV frame and what the hit model contributes (its frame, its
// texture projections and the surface coordinates of its map channels).

#include <cstdint>

#include "core/object/Frame.h"

namespace mireo {

class TextureProjectionArray;
struct TextureProjection;

struct ShadingPoint {
    // flags: the cached local point holds the hit position in the model's frame.
    static constexpr uint32_t kLocalPointValid = 1;
    // The projection code of surface (UV) coordinates.
    static constexpr uint32_t kProjectionUV = 1;

    // Texture coordinates for a coordinate record: the hit model's projection
    // of the record's projection index when it names one, else the record's
    // own; UV projection reads the record's map channel, the other
    // projections the local point's x and y. The footprint may be null.
    void GetTextureUV(float out[2], const TextureProjection& record, int32_t code, const void* footprint) const;
    // Caches the UV frame coefficients for the code; answers the cached code.
    int32_t PrepareUVChannel(int32_t code, int32_t projectionIndex);
    // The hit position in the model's frame (the cache when it is valid).
    void GetLocalPoint(float out[3]) const;

    // Lets texture plug-ins read shading points through the plug-in texture
    // functions; idempotent.
    static void InstallPluginAccess();

    double position[3] = {0.0, 0.0, 0.0};
    float dpdu[3] = {1.0f, 0.0f, 0.0f};
    float dpdv[3] = {0.0f, 1.0f, 0.0f};
    float normal[3] = {0.0f, 0.0f, 1.0f};
    float localPoint[3] = {0.0f, 0.0f, 0.0f};
    uint32_t flags = 0;
    // Tangent = uvFrame[0] dpdu + uvFrame[1] dpdv for the cached code.
    float uvFrame[2] = {1.0f, 0.0f};
    int32_t uvFrameCode = -1;
    // The surface coordinates of each map channel at the hit.
    const float (*uvChannels)[2] = nullptr;
    uint32_t uvChannelCount = 0;
    // The hit model's texture projections, or null.
    const TextureProjectionArray* projections = nullptr;
    // The hit model's frame; null for the identity.
    const Frame* modelFrame = nullptr;
};

}  // namespace mireo
