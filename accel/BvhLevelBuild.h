#pragma once
// The build of the BVH Environment's levels: one level into its node store,
// the sub-levels of the top level (in turn or on build threads), dropping
// sub-levels that came out empty, the swept boxes of moving objects, the
// per-thread caches and the statistics sums.

#include <cstdint>

#include "accel/AcceleratorScene.h"

namespace mireo {

class BvhEnvironment;
class DisplacementSettings;
class Model;
class PositionModifier;

// Builds the level's node store with `threads` build threads; its faces are
// baked into triangle records when bake is set and the level is not
// displaced, else kept unbaked. False when the running byte (null: none)
// was found cleared; the level then holds what was built so far.
bool BuildLevel(AcceleratorScene& level, bool bake, uint32_t threads, const uint8_t* running);

// Builds every sub-level of the top level: in turn when there is one thread
// or one sub-level, else on min(sub-levels, threads) build threads with
// max(1, min(threads, 2 threads / sub-levels)) threads each. The caller
// tests the running byte afterwards.
void BuildSubLevels(BvhEnvironment& environment);

// Removes the sub-levels without a node store or without bounds and the
// objects that place them; the others keep their order and are renumbered.
void DropEmptySubLevels(AcceleratorScene& top);

// Widens a box in place to what a moving object covers over [t0, t1].
using MotionSweep = void (*)(float minimum[3], float maximum[3], float t0, float t1, const Frame* frame,
                             const PositionModifier* motion, const Model* movingModel);
// Fills one swept box per moving object, at its cache slot; a sub-level
// without bounds gives the box (1, 1, 1)-(0, 0, 0).
void ComputeMotionBounds(AcceleratorScene& level, MotionSweep sweep, float t0, float t1);

// One hit-record scratch per thread and one frame cache per thread in every
// level, for the environment's thread count.
void SizeThreadCaches(BvhEnvironment& environment);

// Faces (instanced geometry once per placing object), inner nodes and
// leaves of a level and its sub-levels.
uint64_t CountLevelFaces(const AcceleratorScene& level);
uint64_t CountLevelNodes(const AcceleratorScene& level);
uint64_t CountLevelLeaves(const AcceleratorScene& level);

// The heights a displaced face can reach along its corner normals: the
// displacement range (offset to offset + height) widened by the smallest
// cosine between a corner normal and the face, and by the frame's scaling
// when it scales normals.
void GetDisplacementRange(const DisplacementSettings& displacement, float& low, float& high, const float p0[3],
                          const float p1[3], const float p2[3], const float n0[3], const float n1[3],
                          const float n2[3]);

}  // namespace mireo
