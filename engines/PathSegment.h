#pragma once
// One segment of a traced path: segment k leaves vertex k - 1 and arrives
// at vertex k (segment 0 belongs to the start vertex). A path whose last
// ray left the scene has one segment more than vertices.

#include <bit>
#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/Spectrum.h"

namespace mireo {

struct PathSegment {
    // Kinds of segment entries.
    static constexpr int16_t kCameraVertex = 1;
    static constexpr int16_t kCameraRay = 2;
    // Light-path starts: a point on an emitting surface (eye paths can hit
    // it), a point of a light, a sky direction, and the first light ray.
    static constexpr int16_t kEmitterSurface = 3;
    static constexpr int16_t kLightPoint = 4;
    static constexpr int16_t kSkyDirection = 5;
    static constexpr int16_t kLightRay = 6;
    static constexpr int16_t kContinuation = 7;
    // segmentFlags bits.
    static constexpr uint16_t kMediumEvent = 1;
    static constexpr uint16_t kShadowCatcher = 0x80;

    // World direction of travel of the segment that leaves the vertex; the
    // lens point in the camera vertex's entry 0.
    float direction[3] = {0.0f, 0.0f, 0.0f};
    // The event probability of the sample taken where this segment ends.
    float endSelection = 0.0f;
    float forwardDensity = 0.0f;
    float reverseDensity = 0.0f;
    double eyeDensityRoot = 0.0;
    double lightDensityRoot = 0.0;
    int16_t kind = 0;
    uint16_t segmentFlags = 0;
    // OR of the component bits of all samples up to this one.
    uint32_t pathEvents = 0;
    // Component bits of the sample that made this segment.
    uint32_t event = 0;
    float roughness = 0.0f;
    // Light-path start segments: the source was thinned by its keep
    // probability; the light path ends at the source.
    uint8_t thinned = 0;
    uint8_t sourceOnly = 0;
    // Product of the sample weights (and medium factors) up to the vertex
    // this segment leaves; its own medium factor joins when its end is found.
    Spectrum throughput;
    // The sample weight at the vertex this segment leaves.
    Spectrum weight;

    // The camera ray's entry keeps the image position in event and roughness.
    void SetImagePosition(float x, float y)
    {
        event = std::bit_cast<uint32_t>(x);
        roughness = y;
    }
    float ImageX() const { return std::bit_cast<float>(event); }
    float ImageY() const { return roughness; }
};

using PathSegmentArray = Array<PathSegment>;

}  // namespace mireo
