// Queries of the BVH Environment from and between surface points, and the
// pass-through queries that collect the surfaces a ray crosses: the ends
// moved off their surfaces, the levels walked first, then the inner
// environment asked for what the levels do not hold.
#include <cmath>

#include "accel/BvhEnvironment.h"
#include "accel/BvhTraversal.h"
#include "accel/CandidateHits.h"
#include "accel/SurfaceOffsets.h"
#include "core/object/Model.h"
#include "core/object/StaticDefault.h"
#include "core/object/Surface.h"

namespace mireo {

namespace {

constexpr uint32_t kThroughFlags = 128;

BvhLevel& WalkedLevel(const BvhLevel& level)
{
    // The walks refill the calling thread's frame cache of the level.
    return const_cast<BvhLevel&>(level);
}

// The surfaces a query skips and the faces its walk excludes.
struct SkippedSurfaces {
    const IntersectionRecord* origin = nullptr;
    const IntersectionRecord* target = nullptr;
    uint32_t excludedA = kNoExcludedFace;
    uint32_t excludedB = kNoExcludedFace;
};

bool OnLevelSurface(const BvhEnvironment& environment, const IntersectionRecord* record)
{
    return record != nullptr && record->entry != nullptr && record->primitiveId < environment.primitiveIdCount;
}

SkippedSurfaces Skipped(const BvhEnvironment& environment, const IntersectionRecord* from,
                        const IntersectionRecord* to)
{
    SkippedSurfaces skipped;
    const bool fromSkipped = OnLevelSurface(environment, from);
    const bool toSkipped = OnLevelSurface(environment, to);
    if (fromSkipped) {
        skipped.origin = from;
        skipped.target = toSkipped ? to : nullptr;
    } else if (toSkipped) {
        skipped.origin = to;
    }
    if (fromSkipped && from->primitiveId < environment.mergedFaceCount) skipped.excludedA = from->primitiveId;
    if (toSkipped && to->primitiveId < environment.mergedFaceCount) skipped.excludedB = to->primitiveId;
    return skipped;
}

int32_t ModelOf(const IntersectionRecord& record)
{
    return record.entry != nullptr ? int32_t(record.objectIndex) : -1;
}

uint8_t RayMode(const IntersectionRecord& record)
{
    return uint8_t((record.flagWords[0] >> 1) & 1u);
}

// The record with its position moved by the segment's ends.
IntersectionRecord MovedTo(const IntersectionRecord& record, const double position[3])
{
    IntersectionRecord moved = record;
    for (int k = 0; k < 3; ++k) moved.position[k] = position[k];
    return moved;
}

// A ray that leaves a smoothed face on the side its shading normal shows
// but its geometric face does not ignores hits on the far side of its own
// model within the distance its surface gives.
void SetSmoothedSkip(ThroughQueryContext& context, const BvhEnvironment& environment,
                     const IntersectionRecord& origin, const double direction[3])
{
    if (!OnLevelSurface(environment, &origin)) return;
    double facing = 0.0, shading = 0.0;
    for (int k = 0; k < 3; ++k) {
        facing += direction[k] * double(origin.geometricNormal[k]);
        shading += direction[k] * double(origin.shadingNormal[k]);
    }
    if (!(facing * shading < 0.0)) return;
    const Model& model = OrDefault<Model>(origin.entry->model);
    const Surface& surface = OrDefault<Surface>(model.SurfaceSlot());
    double local[3];
    origin.worldFrame.ToLocal(local, origin.position);
    const float point[3] = {float(local[0]), float(local[1]), float(local[2])};
    const float world[3] = {float(direction[0]), float(direction[1]), float(direction[2])};
    float localDirection[3];
    origin.worldFrame.ToLocalDirection(localDirection, world);
    context.originFacing = float(facing);
    context.skipDistance = surface.GetSafeOffset(origin.parameters.face, point, localDirection);
}

// The context of a pass-through walk from start along ray.
ThroughQueryContext ThroughContext(const BvhEnvironment& environment, IntersectionArray& hits, const RaySegment& ray,
                                   const SkippedSurfaces& skipped, const IntersectionRecord& start, float time)
{
    ThroughQueryContext context;
    context.environment = &environment;
    context.hits = &hits;
    context.ray = ray;
    context.origin = skipped.origin;
    context.target = skipped.target;
    context.flags = kThroughFlags;
    context.time = time;
    context.noSurface = start.media[0] == nullptr && start.media[1] == nullptr && start.entry == nullptr ? 1 : 0;
    return context;
}

// The nearest hit of the levels along segment, skipping the query's own
// surfaces; fills hit and counts it when there is one.
bool NearestLevelHit(const BvhEnvironment& environment, const RaySegment& segment, const SkippedSurfaces& skipped,
                     IntersectionRecord& hit, float time, uint32_t thread)
{
    double tmax = -1.0;
    TraversalHit found;
    bool any = false;
    if (environment.plainScene) {
        any = TraverseNearestBakedHit(environment.topLevel, segment, found, tmax, skipped.excludedA,
                                      skipped.excludedB);
    } else {
        RayQueryContext context;
        context.environment = &environment;
        context.record = &hit;
        context.ray = segment;
        context.origin = skipped.origin;
        context.target = skipped.target;
        context.time = time;
        context.mode = RayMode(hit);
        any = TraverseNearestHit(WalkedLevel(environment.topLevel), segment, found, tmax, AcceptCandidateHit,
                                 &context, -1, EvaluateLevelObjectFrame, time, thread, skipped.excludedA,
                                 skipped.excludedB);
    }
    if (any) {
        environment.hitCount.fetch_add(1, std::memory_order_relaxed);
        environment.FillHitRecord(found, hit, time, segment);
    }
    return any;
}

}  // namespace

bool BvhEnvironment::Visible(const IntersectionRecord& from, const IntersectionRecord& to, float time,
                             uint32_t thread, float offset) const
{
    (void)offset;
    RaySegment segment;
    OffsetSegmentBetweenSurfaces(segment, from, to, SurfaceOffsetScale(from, 0), SurfaceOffsetScale(to, 0));
    occlusionRayCount.fetch_add(1, std::memory_order_relaxed);
    const SkippedSurfaces skipped = Skipped(*this, &from, &to);
    bool blocked = false;
    if (plainScene) {
        // Baked records only: every record that passes blocks.
        blocked = TraverseAnyHit(WalkedLevel(topLevel), segment, nullptr, nullptr, -1, nullptr, time, 1, thread,
                                 skipped.excludedA, skipped.excludedB);
    } else {
        IntersectionRecord local;
        RayQueryContext context;
        context.environment = this;
        context.record = thread < threadScratch.Count() ? &threadScratch[thread] : &local;
        context.ray = segment;
        context.origin = skipped.origin;
        context.target = skipped.target;
        context.time = time;
        context.mode = 0;
        blocked = TraverseAnyHit(WalkedLevel(topLevel), segment, AcceptCandidateHit, &context, -1,
                                 EvaluateLevelObjectFrame, time, 1, thread, skipped.excludedA, skipped.excludedB);
    }
    if (blocked) {
        occludedCount.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    if (innerEnvironment.GetGatheredModels().Count() != 0) {
        RaySegment inner;
        OffsetSegmentBetweenSurfaces(inner, from, to, SurfaceOffsetScale(from, 1), SurfaceOffsetScale(to, 1));
        if (innerEnvironment.IntersectParametric(ModelOf(from), inner)) return false;
    }
    return true;
}

bool BvhEnvironment::IntersectBetween(const IntersectionRecord& from, const IntersectionRecord& to,
                                      IntersectionRecord& hit, float time, uint32_t thread, float offset) const
{
    (void)offset;
    RaySegment segment;
    OffsetSegmentBetweenSurfaces(segment, from, to, SurfaceOffsetScale(from, 0), SurfaceOffsetScale(to, 0));
    rayCount.fetch_add(1, std::memory_order_relaxed);
    // from and to may be the out record itself, which the walk writes.
    const IntersectionRecord fromCopy = from;
    const IntersectionRecord toCopy = to;
    const SkippedSurfaces skipped = Skipped(*this, &fromCopy, &toCopy);
    const bool any = NearestLevelHit(*this, segment, skipped, hit, time, thread);
    if (innerEnvironment.GetGatheredModels().Count() == 0) return any;
    RaySegment inner;
    OffsetSegmentBetweenSurfaces(inner, fromCopy, any ? hit : toCopy, SurfaceOffsetScale(fromCopy, 1),
                                 SurfaceOffsetScale(any ? hit : toCopy, 1));
    if (!innerEnvironment.IntersectLeaf(ModelOf(fromCopy), inner, hit, time, thread)) return any;
    MapInnerHit(hit);
    return true;
}

bool BvhEnvironment::IntersectFrom(const IntersectionRecord& from, const RaySegment& ray, IntersectionRecord& hit,
                                   float time, uint32_t thread, float offset) const
{
    (void)offset;
    RaySegment moved;
    OffsetRayFromSurface(moved, from, ray, SurfaceOffsetScale(from, 2));
    rayCount.fetch_add(1, std::memory_order_relaxed);
    const IntersectionRecord fromCopy = from;
    const SkippedSurfaces skipped = Skipped(*this, &fromCopy, nullptr);
    const bool any = NearestLevelHit(*this, moved, skipped, hit, time, thread);
    if (innerEnvironment.GetGatheredModels().Count() == 0) return any;
    RaySegment inner;
    if (any) {
        OffsetSegmentBetweenSurfaces(inner, fromCopy, hit, SurfaceOffsetScale(fromCopy, 1), SurfaceOffsetScale(hit, 1));
    } else {
        OffsetRayFromSurface(inner, fromCopy, ray, SurfaceOffsetScale(fromCopy, 3));
    }
    if (!innerEnvironment.IntersectLeaf(ModelOf(fromCopy), inner, hit, time, thread)) return any;
    MapInnerHit(hit);
    return true;
}

bool BvhEnvironment::IntersectFromThrough(const IntersectionRecord& startRecord, const RaySegment& ray,
                                          IntersectionArray& hits, float time, uint32_t thread, float offset) const
{
    // The start record may lie in the array the walk appends to.
    const IntersectionRecord start = startRecord;
    RaySegment moved;
    OffsetRayFromSurface(moved, start, ray, SurfaceOffsetScale(start, 2));
    const SkippedSurfaces skipped = Skipped(*this, &start, nullptr);
    ThroughQueryContext context = ThroughContext(*this, hits, moved, skipped, start, time);
    SetSmoothedSkip(context, *this, start, moved.further);
    const bool blocked = TraverseAnyHit(WalkedLevel(topLevel), moved, CollectThroughHit, &context, -1,
                                        EvaluateLevelObjectFrame, time, 1, thread, skipped.excludedA);
    rayCount.fetch_add(1, std::memory_order_relaxed);
    if (blocked) {
        hitCount.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    if (innerEnvironment.GetGatheredModels().Count() == 0) return false;
    RaySegment inner;
    OffsetRayFromSurface(inner, start, ray, SurfaceOffsetScale(start, 3));
    const uint32_t before = hits.Count();
    const bool answer = innerEnvironment.IntersectFromThrough(start, inner, hits, time, thread, offset);
    for (uint32_t i = before; i < hits.Count(); ++i) MapInnerHit(hits[i]);
    return answer;
}

bool BvhEnvironment::IntersectBetweenThrough(const IntersectionRecord& startRecord,
                                             const IntersectionRecord& targetRecord, IntersectionArray& hits,
                                             float time, uint32_t thread, float offset) const
{
    // Either record may lie in the array the walk appends to.
    const IntersectionRecord start = startRecord;
    const IntersectionRecord target = targetRecord;
    RaySegment segment;
    OffsetSegmentBetweenSurfaces(segment, start, target, SurfaceOffsetScale(start, 0), SurfaceOffsetScale(target, 0));
    if ((start.flagWords[0] & 3u) == 1u && (nearClipEnabled || farClipEnabled || clipPlanesEnabled)) {
        double entry = 0.0, farT = 0.0;
        CameraClipRange(segment, entry, farT);
        if (entry >= 1.0) return true;  // the clipping leaves nothing of the segment
        if (farClipEnabled) {
            double along = 0.0;
            for (int k = 0; k < 3; ++k) along += segment.further[k] * viewDirection[k];
            if (along > farClipDistance) return true;
        }
        if (entry > 0.0) {
            for (int k = 0; k < 3; ++k) {
                segment.origin[k] += entry * segment.further[k];
                segment.further[k] = segment.end[k] - segment.origin[k];
            }
        }
    }
    const SkippedSurfaces skipped = Skipped(*this, &start, &target);
    ThroughQueryContext context = ThroughContext(*this, hits, segment, skipped, start, time);
    SetSmoothedSkip(context, *this, start, segment.further);
    const bool blocked = TraverseAnyHit(WalkedLevel(topLevel), segment, CollectThroughHit, &context, -1,
                                        EvaluateLevelObjectFrame, time, 1, thread, skipped.excludedA,
                                        skipped.excludedB);
    rayCount.fetch_add(1, std::memory_order_relaxed);
    if (blocked) {
        hitCount.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    if (innerEnvironment.GetGatheredModels().Count() == 0) return false;
    RaySegment inner;
    OffsetSegmentBetweenSurfaces(inner, start, target, SurfaceOffsetScale(start, 1), SurfaceOffsetScale(target, 1));
    const IntersectionRecord innerStart = MovedTo(start, inner.origin);
    const IntersectionRecord innerTarget = MovedTo(target, inner.end);
    const uint32_t before = hits.Count();
    const bool answer = innerEnvironment.IntersectBetweenThrough(innerStart, innerTarget, hits, time, thread, offset);
    for (uint32_t i = before; i < hits.Count(); ++i) MapInnerHit(hits[i]);
    return answer;
}

uint32_t BvhEnvironment::IntersectSegmentThrough(const IntersectionRecord& startRecord, const RaySegment& ray,
                                                 IntersectionArray& hits, float time, uint32_t thread,
                                                 float offset) const
{
    // The start record may lie in the array the walk appends to.
    const IntersectionRecord start = startRecord;
    RaySegment moved;
    OffsetRayFromSurface(moved, start, ray, SurfaceOffsetScale(start, 2));
    const SkippedSurfaces skipped = Skipped(*this, &start, nullptr);
    ThroughQueryContext context = ThroughContext(*this, hits, moved, skipped, start, time);
    const uint32_t before = hits.Count();
    TraverseAnyHit(WalkedLevel(topLevel), moved, CollectSegmentHit, &context, -1, EvaluateLevelObjectFrame, time, 1,
                   thread, skipped.excludedA);
    const uint32_t appended = hits.Count() - before;
    rayCount.fetch_add(1, std::memory_order_relaxed);
    hitCount.fetch_add(appended, std::memory_order_relaxed);
    if (innerEnvironment.GetGatheredModels().Count() == 0) return appended;
    RaySegment inner;
    OffsetRayFromSurface(inner, start, ray, SurfaceOffsetScale(start, 3));
    const uint32_t innerBefore = hits.Count();
    const uint32_t innerCount = innerEnvironment.IntersectSegmentThrough(start, inner, hits, time, thread, offset);
    for (uint32_t i = innerBefore; i < hits.Count(); ++i) MapInnerHit(hits[i]);
    return appended + innerCount;
}

}  // namespace mireo
