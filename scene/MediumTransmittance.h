#pragma once
// Participating media along segments: the transmittance of a shadow
// segment split at the pass-through hits its shadow test collected (the
// medium of each piece from the nested-media stack), sampling of medium
// events (a point inside a medium where light scatters) and the density
// with which distance sampling from one record arrives at another.

#include <cstdint>

#include "core/foundation/Spectrum.h"
#include "core/object/IntersectionRecord.h"
#include "scene/MediumStack.h"
#include "core/object/RaySegment.h"
#include "core/object/RayState.h"

namespace mireo {

class Environment;
class GlobalSettings;

// The medium of a record toward a point: a medium event's own medium,
// otherwise the medium on that side (by the shading normal).
MediumAndOwner MediumToward(const IntersectionRecord& record, const double point[3]);

// Origin to target through the hits (sorted nearest first in place, each
// given the medium pair on its outer side). True when some medium on the
// way attenuated, out holding the product of the pieces' transmittances.
// With no medium boundary among the hits the segment lies in one medium:
// false (out untouched) when it has none. The stack is as on entry
// afterwards; backup keeps the walked state and its storage.
bool TransmittanceAlongHitsToPoint(const IntersectionRecord& origin, const IntersectionRecord& target,
                                   RayState& state, Spectrum& out, IntersectionArray& hits, MediumStack& stack,
                                   MediumStack& backup);
// The same up to the last hit; false at once (out untouched) when no hit
// bounds a medium. Callers add the piece beyond the last hit.
bool TransmittanceAlongHits(const IntersectionRecord& origin, RayState& state, Spectrum& out,
                            IntersectionArray& hits, MediumStack& stack, MediumStack& backup);

// Whether light scatters in the medium between origin and target (the
// environment's medium override when set): true with the event record
// (medium set, no model, no light, default shading point, indices -1) and
// its weight. The event's tagged appearance, owner and flag words are not
// written. False (event untouched) for no medium, a medium that cannot
// scatter or no interaction; the state's eventProbability tells the
// probability of one.
bool SampleMediumEventTo(const IntersectionRecord& origin, const IntersectionRecord& target,
                         const Environment& environment, RayState& state, Spectrum& weight,
                         IntersectionRecord& event);
// The same for a ray that left the scene, in the override or the global
// medium (no owner).
bool SampleMediumEventAlong(const GlobalSettings& settings, const RaySegment& ray, const Environment& environment,
                            RayState& state, Spectrum& weight, IntersectionRecord& event);
// Density that distance sampling from b ends at a: 1 with no medium
// between them; at a medium event the collision density there, at a
// surface the probability of no collision before it.
float ArrivalPdf(const IntersectionRecord& a, const IntersectionRecord& b, RayState& state);

}  // namespace mireo
