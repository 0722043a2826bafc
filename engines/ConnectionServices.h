#pragma once
// Connection evaluators of the bidirectional kernels: the scattering at a
// hit towards a direction, the value of the segment joining two hits, the
// light a hit receives from a point on a light source, and the transmittance
// of the media along a connection or a light-sample direction.
//
// Each evaluator prepares the query for the hit it evaluates (per-hit data,
// side bit and the surrounding medium's index of refraction) and leaves the
// adjoint byte as the caller set it, except ConnectHits, which evaluates the
// light hit as adjoint. A result of 0 means no contribution (out undefined).

#include <cstdint>

#include "core/foundation/Spectrum.h"
#include "core/object/IntersectionRecord.h"
#include "core/object/RayState.h"
#include "scene/MediumStack.h"

namespace mireo {

class Environment;
class GlobalSettings;

// Flag of a connection whose weight's ratio sum is lowered by 3.
inline constexpr uint32_t kLoweredRatioSum = 0x40000u;
// Flag of a dispersive (single-band) evaluation.
inline constexpr uint32_t kDispersiveEvent = 0x100u;

// Points the query at a hit: per-hit data, side bit and the index of
// refraction of the medium the hit is surrounded by.
void PrepareHitQuery(RayState& query, const IntersectionRecord& hit, uint8_t* hitRecord);

// The BSDF (with the cosine at direction) at a surface hit, or the medium's
// scattering at a medium point, for the back direction and a world
// direction; 0 when the direction lies on the wrong side of the hit
// (geometric and shading normals disagree, unless the model is Shadow
// Tight) or nothing scatters. Answers the evaluated component bits.
uint32_t EvaluateScatteringTowards(const float back[3], const IntersectionRecord& hit, const float direction[3],
                                   RayState& query, Spectrum& out, uint8_t* hitRecord, uint32_t mask);

// The value of the segment eye -> light: the scattering at both hits (the
// light hit as adjoint) over the squared distance (at least 1e-8).
uint32_t ConnectHits(const float eyeBack[3], const IntersectionRecord& eye, const IntersectionRecord& light,
                     const float lightBack[3], RayState& query, Spectrum& out, uint8_t* eyeRecord,
                     uint8_t* lightRecord, uint32_t mask);

// The emitter of a light-path start vertex: the light it refers to, else
// the emittance of its model's appearance; null for neither.
const class Emitter* EmitterOfLightVertex(const IntersectionRecord& source);

// The scattering at the eye hit towards a point on a light source times the
// intensity the source sends towards the hit at that distance; 0 when the
// point emits nothing that way.
uint32_t ConnectToLightPoint(const float eyeBack[3], const IntersectionRecord& eye, const IntersectionRecord& source,
                             RayState& query, Spectrum& out, uint8_t* eyeRecord, uint32_t mask);

// Transmittance of the media on the straight connection eye -> light
// through the hits the shadow ray collected (sorted in place). True when a
// medium attenuated (out = the product); false leaves out untouched. The
// two ratio-sum scales are left at the caller's values.
bool ConnectionMediumFactors(const IntersectionRecord& eye, const IntersectionRecord& light, RayState& query,
                             Spectrum& out, IntersectionArray& boundaryHits, MediumStack& stack,
                             MediumStack& backup);

// The same along a light-sample direction out of the scene: the media up to
// the last collected hit, then the global medium over 10000 units.
bool LightSampleMediumFactors(const IntersectionRecord& eye, const float direction[3],
                              const GlobalSettings* settings, RayState& query, Spectrum& out,
                              IntersectionArray& boundaryHits, MediumStack& stack, MediumStack& backup);

}  // namespace mireo
