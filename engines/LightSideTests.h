#pragma once
// Whether light from a direction or point may reach a hit, and how much of
// it the hit scatters toward the viewer: side tests against the geometric
// and shading normals (skipped for tight models), the surface's own verdict
// when the two normals disagree, then the material's BSDF in the shading
// frame or the medium's phase function at a medium point.
//
// Nothing here reports an error: a refusal is 0 or false with the output
// untouched. Only the caller's RayState, output and verdict are written.

#include <cstdint>

#include "core/foundation/Spectrum.h"
#include "core/object/IntersectionRecord.h"
#include "core/object/RayState.h"

namespace mireo {

// Bit added to the evaluated components when the light lies below the
// geometric surface and the surface accepted it.
constexpr uint32_t kLightBelowGeometry = 0x40000u;

// Components of the hit's BSDF that scatter light arriving from light
// (unit, world, from the hit) toward viewer (unit, world); 0 for none.
uint32_t EvaluateBsdfToward(const float viewer[3], const IntersectionRecord& hit, const float light[3],
                            RayState& state, Spectrum& out, uint8_t* hitData, uint32_t mask);

// Whether a point may light the hit. side's sign tells on which side of
// the shading plane the light lies; verdict is -1 before the first call of
// an evaluation and keeps the surface's answer for later points.
bool AcceptsLightPoint(const IntersectionRecord& hit, const float point[3], float side, int32_t& verdict);
// The same given the direction toward the light point (not normalised).
bool AcceptsLightDirection(const IntersectionRecord& hit, const float direction[3], float side, int32_t& verdict);

// The pieces shared with the receiver evaluation.
// The surface's verdict on a direction between the shading and the
// geometric surface, asked in the model's own coordinates.
bool SurfaceAcceptsDirection(const IntersectionRecord& hit, const float direction[3]);
// The RayState as a BSDF at the hit expects it: the outer index of
// refraction of the appearance that the hit's tagged word names, its side
// bit, the eye side and the per-hit data.
void PrepareStateForHit(const IntersectionRecord& hit, RayState& state, uint8_t* hitData);
// The phase function of the medium at a medium point (toward viewer, from
// light): the evaluated bits, 0 for a medium that scatters nothing.
uint32_t EvaluateMediumPhase(const IntersectionRecord& hit, const float viewer[3], RayState& state,
                             const float light[3], Spectrum& out, uint32_t mask);
// The scattering colour of the medium at a medium point; false when it
// scatters nothing.
bool EvaluateMediumScatteringColor(const IntersectionRecord& hit, const float direction[3], RayState& state,
                                   Spectrum& out, uint32_t component);

}  // namespace mireo
