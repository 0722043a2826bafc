#pragma once
// The walks of the BVH Environment's levels: the any-hit walk of occlusion
// queries, the nearest-hit walk with its caller's accept operation, and the
// nearest-hit walk of a level that holds baked triangle records only. Every
// walk reads the four-wide node layout with single triangle records.

#include <cstdint>

#include "accel/AcceleratorScene.h"
#include "accel/BvhLevel.h"
#include "core/object/Frame.h"
#include "core/object/IntersectionRecord.h"
#include "core/object/RaySegment.h"

namespace mireo {

class Model;
class PositionModifier;

// The frame of a moving placed object at the given time.
using ObjectFrameEvaluator = Frame& (*)(Frame& out, const Frame& placement, float time, const PositionModifier* motion,
                                        const Model* movingModel);

// The frame evaluator of the environment's queries: the motion of the
// model's surface relative to its rest frame, composed with the placement.
Frame& EvaluateLevelObjectFrame(Frame& out, const Frame& placement, float time, const PositionModifier* motion,
                                const Model* movingModel);

constexpr uint32_t kNoExcludedFace = 0xFFFFFFFFu;

// True when the accept operation took a candidate (the walk stops there).
// Faces excludedA and excludedB are skipped among the baked records.
bool TraverseAnyHit(AcceleratorScene& level, const RaySegment& ray, CandidateAccept accept, void* context,
                    int32_t objectIndex, ObjectFrameEvaluator evaluator, float time, uint8_t flag, uint32_t thread,
                    uint32_t excludedA = kNoExcludedFace, uint32_t excludedB = kNoExcludedFace);

// The nearest accepted hit. tmax at or below 0 becomes the ray's own end
// (1 for a bounded segment, the largest float for an unbounded ray); it
// only shrinks. True with hit and tmax set; false leaves hit untouched.
bool TraverseNearestHit(AcceleratorScene& level, const RaySegment& ray, TraversalHit& hit, double& tmax,
                        CandidateAccept accept, void* context, int32_t objectIndex, ObjectFrameEvaluator evaluator,
                        float time, uint32_t thread, uint32_t excludedA = kNoExcludedFace,
                        uint32_t excludedB = kNoExcludedFace);

// The displaced (or smoothed) faces of a leaf run: entry e below faceBase
// is not a face and is left to the caller, any other is face e - faceBase;
// bit 31 marks the run's last entry. Each face is tested up to the full
// distance. Answers the first face whose test accepted a hit, or -1.
int32_t IntersectLeafOccluded(const UnbakedMesh& mesh, const uint32_t* entries, const RaySegment& ray,
                              double maxDistance, HitCandidate& candidate, const DisplacementSettings& displacement,
                              uint32_t faceBase = 0);
// The same for the nearest hit: accepted hits shorten tmax and fill hit.
// True when any face of the run accepted one.
bool IntersectLeafNearest(const UnbakedMesh& mesh, const uint32_t* entries, const RaySegment& ray, double& tmax,
                          TraversalHit& hit, HitCandidate& candidate, const DisplacementSettings& displacement,
                          uint32_t faceBase = 0);

// The same for a level of baked records only; every geometric hit counts.
bool TraverseNearestBakedHit(const AcceleratorScene& level, const RaySegment& ray, TraversalHit& hit, double& tmax,
                             uint32_t excludedA = kNoExcludedFace, uint32_t excludedB = kNoExcludedFace);

}  // namespace mireo
