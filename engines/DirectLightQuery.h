#pragma once
// The records that engines hand to the direct-light and irradiance
// estimators: the per-call query and the vertices of an eye path.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/Spectrum.h"
#include "core/object/IntersectionRecord.h"
#include "engines/TracingContext.h"

namespace mireo {

struct GatheredModelEntry;
class Sampler;
struct ScratchArena;

// One vertex of an eye path.
struct PathVertex {
    // The start of the segment that reached the vertex.
    float viewer[3] = {0.0f, 0.0f, 0.0f};
    IntersectionRecord hit;
    // The path throughput up to the vertex.
    Spectrum weight{1.0f, &SpectralBandTable};
    // The vertex's medium: a tagged appearance word and its owner, as a
    // medium stack entry holds them.
    uintptr_t mediumAppearance = 0;
    const GatheredModelEntry* mediumOwner = nullptr;
    // Replaces the query's time in the receiver built for the vertex.
    float time = 0.0f;
    // Selects the per-slot output and weight of the query.
    uint32_t outputSlot = 0;
};

using PathVertexList = Array<PathVertex>;

// Filled by the engine for every estimate call; optional fields are null or 0.
struct DirectLightQuery {
    // Component bit that selects scattering inside a medium.
    static constexpr uint32_t kMediumScattering = 0x1000;

    // The caller's media, and a spare stack that the media walks use to
    // save and restore it.
    MediumStack* mediumStack = nullptr;
    MediumStack* spareMediumStack = nullptr;
    ScratchArena* scratch = nullptr;
    // When set, the perceptual estimators also return their power-weighted estimate.
    Spectrum* secondOutput = nullptr;
    Sampler* sampler = nullptr;
    float time = 0.0f;
    // Selects the caller's per-thread workspace; below the thread count.
    uint32_t threadIndex = 0;
    uint32_t componentMask = 0;
    uint8_t frontIrradiance = 0;
    uint8_t backIrradiance = 0;
    uint8_t smallLightCutoff = 0;
    uint8_t shadowRays = 0;
    // Receiver sample scale; not above 0 means 0.05.
    float sampleScale = 0.0f;
    // One output per path-vertex output slot.
    Spectrum* slotOutputs = nullptr;
    // Engine word; estimators do not read it.
    uint32_t engineWord = 0;
    // Accumulator of three floats and its per-slot three-float weights.
    float* weightedSum = nullptr;
    const float* slotWeights = nullptr;
    // Engine pointer; estimators do not read it.
    void* enginePointer = nullptr;
    // Clamp factor for oriented point lights; 0 turns it off.
    float pointLightClamp = 0.0f;
};

}  // namespace mireo
