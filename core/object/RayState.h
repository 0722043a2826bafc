#pragma once
// The per-path query and answer record that every BSDF operation receives.
// Each tracing context owns two; a render thread never shares them.

#include <cstdint>

#include "core/foundation/Array.h"

namespace mireo {

class Sampler;
struct Spectrum;
struct WavelengthSample;

// One entry of the component list that CollectComponents fills.
struct BsdfComponentEntry {
    uint32_t component = 0;
    uint32_t tag = 0;
};

struct RayState {
    // Component bits the caller accepts (8 glossy reflection, 0x20 mirror,
    // 0x40 and 0x80 the other delta components); 0x40000 lets a BSDF sample
    // a lobe its own options exclude.
    static constexpr uint32_t kAnyComponent = ~0x40000u;
    static constexpr uint32_t kSampleExcluded = 0x40000u;

    uint32_t componentMask = kAnyComponent;
    // Cap a lobe's selection probability by its Fresnel-weighted reflectance.
    uint8_t fresnelSelection = 1;
    // Multiply values and weights by the shading-normal correction (the
    // adjoint direction of bump-mapped surfaces).
    uint8_t shadingCorrection = 0;
    // Evaluate returns the lobe density without masking and cosine denominator.
    uint8_t densityOnly = 0;
    // Evaluate multiplies by otherPdf / (pdf + otherPdf).
    uint8_t weightByOtherPdf = 0;
    float otherPdf = 0.0f;
    // In: a floor for lobe roughness; out: the roughness of the lobe sampled.
    uint8_t roughnessFloorOn = 0;
    float pathRoughness = 0.0f;
    // Stratified component sampling: how many, which one (-1 when done) and
    // how many samples a call stands for.
    uint32_t sampleCount = 1;
    int32_t sampleIndex = 0;
    uint32_t usedSampleCount = 1;
    // Samples per component of one stratified series.
    uint32_t diffuseReflectionSamples = 1;
    uint32_t diffuseTransmissionSamples = 1;
    uint32_t glossyReflectionSamples = 1;
    uint32_t glossyTransmissionSamples = 1;
    // The component of the last sample or evaluation.
    uint32_t sampledComponent = 0;
    float outerIor = 1.0f;
    // Upper bound of the total selection probability of a BSDF's components.
    float scatterLimit = 1.0f;
    float selectRough = 1.0f;
    float selectSmooth = 1.0f;
    // Set: the selection weights stand as they are when they sum to no more
    // than the budget (scatterLimit), so a sample may end the path; clear:
    // they are always scaled to the budget.
    uint8_t allowAbsorption = 1;
    // Which side of the surface the path is on: wo lies outside the material
    // when (wo[2] < 0) differs from it.
    uint8_t sideFlag = 1;
    // The ray's wavelength (nm) and, for a wavelength-dependent refraction,
    // the one band to fill (-1: all bands).
    float wavelength = 589.3f;
    int32_t bandIndex = -1;
    // A factor on every lobe selection weight.
    float lobeWeightScale = 1.0f;
    // Selection probability, density and reverse density of the last
    // evaluation or sample.
    float lobeProbability = 0.0f;
    float pdf = 0.0f;
    float reversePdf = 0.0f;
    // Roughness of the sampled or evaluated lobes (0 for discrete events).
    float sampledRoughness = 1.0f;
    // What EvaluateWithPdf also reports.
    uint8_t wantSelectionProbability = 0;
    uint8_t wantReverseDensity = 0;
    // Composites replace the sampled density by the mixture over their parts.
    uint8_t wantMixtureDensity = 0;
    Sampler* sampler = nullptr;
    const WavelengthSample* wavelengths = nullptr;
    // The current BSDF's per-hit record, or null (then a BSDF prepares its
    // record in scratch).
    uint8_t* hitRecord = nullptr;
    Array<uint8_t> scratch;
    Array<BsdfComponentEntry> components;

    // Path state that the tracing walks keep beside the BSDF answers.
    // surfaceFlag survives a vertex only on models that let it; adjoint marks
    // a light path; sideBit is the side of the surrounding appearance.
    uint8_t surfaceFlag = 1;
    uint8_t adjoint = 0;
    uint8_t wantDensities = 1;
    uint8_t spareBytes[2] = {0, 0};
    uint8_t trackRayKind = 0;
    uint8_t sideBit = 1;
    uint8_t moreSpareBytes[2] = {0, 0};
    uint8_t regularized = 0;
    uint32_t counters[5] = {1, 1, 1, 1, 1};
    uint32_t spareWords[2] = {1, 0};
    // The fixed value of the surrounding appearance's BSDF.
    float mediumValue = 1.0f;
    float time = 0.0f;
    // What a sample's event probability starts from, and the answer.
    float eventProbabilityStart = 1.0f;
    // The weight of the evaluated component (a medium's blend weight).
    float componentWeight = 1.0f;
    float spareValues[2] = {1.0f, 1.0f};
    float eventProbability = 1.0f;
    // The throughput of the segment that arrives at the current vertex.
    const Spectrum* arrivingThroughput = nullptr;
};

}  // namespace mireo
