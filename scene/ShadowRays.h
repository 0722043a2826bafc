#pragma once
// Shadow tests: is the straight way from a shading point (a surface hit or
// a medium event) to a point, a sampled light point or along a direction
// free, and how much of each band survives the pass-through surfaces on
// the way (alpha-masked and other materials with a pass-through
// component)? One environment query collects the pass-through surfaces
// before the first opaque one; each collected surface's BSDF is evaluated
// straight through and the results multiplied. Media between the surfaces
// are left to MediumTransmittance.h, over the same collected hits.
//
// All four answer true when the way is free, with the transmission (and
// the product of the reverse densities of passing straight through, for
// the forms with a pdf); false when something blocks, the outputs then
// meaningless. The hits are refilled by the tracing forms (count set to 0
// first); the state's outer index of refraction, side bit, light-side
// byte and per-hit record pointer stay as the last evaluated hit left
// them; the arena's used offset is back at its value on entry.

#include <cstdint>

#include "core/foundation/Spectrum.h"
#include "core/object/IntersectionRecord.h"
#include "core/object/RayState.h"
#include "core/object/ScratchArena.h"

namespace mireo {

class Environment;

// Offset by which shadow queries keep clear of both ends.
inline constexpr float kShadowEndOffset = 0.001f;
// Component bit of passing straight through a surface.
inline constexpr uint32_t kPassThroughComponent = 0x80u;

// To a point (a light point, a path vertex): only shadow casters count and
// only their pass-through component.
bool TraceShadowToPoint(const IntersectionRecord& origin, const IntersectionRecord& target,
                        const Environment& environment, RayState& state, Spectrum& transmission,
                        IntersectionArray& hits, float time, uint32_t thread, ScratchArena* arena);
// To a sampled point: every surface, under the state's component mask,
// with the density product.
bool TraceShadowToSample(const IntersectionRecord& origin, const IntersectionRecord& target,
                         const Environment& environment, RayState& state, Spectrum& transmission, float& pdf,
                         IntersectionArray& hits, float time, uint32_t thread, ScratchArena* arena);
// Along a direction (not normalised) out of the scene: as TraceShadowToSample.
bool TraceShadow(const IntersectionRecord& origin, const float direction[3], const Environment& environment,
                 RayState& state, Spectrum& transmission, float& pdf, IntersectionArray& hits, float time,
                 uint32_t thread, ScratchArena* arena);
// Hits the caller collected, as TraceShadowToPoint evaluates them, each
// seen from the medium of its own tagged appearance.
bool TransmissionThroughHits(const float direction[3], RayState& state, Spectrum& transmission,
                             IntersectionArray& hits, ScratchArena* arena);

}  // namespace mireo
