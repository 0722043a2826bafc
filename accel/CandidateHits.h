#pragma once
// What a BVH walk's candidate hit means: the operations the BVH
// Environment's queries hand to their walks. A candidate is resolved to the
// gathered model, its face and primitive id, filtered by visibility, shadow
// casting, sides, the self-hit rule and clip maps, and either accepted into
// the query's record or collected into its hit array.

#include <cstdint>

#include "accel/BvhLevel.h"
#include "core/object/Frame.h"

namespace mireo {

class BvhEnvironment;
class PositionModifier;
class Surface;

// Where a candidate lies in the scene.
struct ResolvedCandidate {
    uint32_t modelIndex = 0;
    uint32_t face = 0;
    uint32_t primitiveId = 0;
};

// False when the candidate names no face the environment knows.
bool ResolveCandidate(const BvhEnvironment& environment, const HitCandidate& candidate, ResolvedCandidate& out);

// Context: RayQueryContext. True when the candidate counts for the query;
// the record is filled unless the model needs no acceptance test.
bool AcceptCandidateHit(const HitCandidate& candidate);
// Context: ThroughQueryContext. Appends the accepted surface; true when it
// blocks the way.
bool CollectThroughHit(const HitCandidate& candidate);
// Context: ThroughQueryContext. Appends every accepted surface; always false.
bool CollectSegmentHit(const HitCandidate& candidate);

// The hit record of a resolved candidate on the ray at the query time.
void FillCandidateRecord(IntersectionRecord& record, const BvhEnvironment& environment,
                         const ResolvedCandidate& resolved, const HitCandidate& candidate, const RaySegment& ray,
                         float time);

// The frame in which a walk continues inside a moving placed object.
Frame& EvaluateObjectFrame(Frame& out, const Frame& placement, float time, const PositionModifier* motion,
                           const Surface& surface);
// The box a moving model's motion sweeps over [start, end].
void ComputeMovingBounds(float minimum[3], float maximum[3], float start, float end, const PositionModifier* motion,
                         const Surface& surface);
// A normal carried through a frame of double axes (rows: the three axes).
void TransformNormal(double out[3], const double axes[3][3], int32_t mode, const double normal[3]);

}  // namespace mireo
