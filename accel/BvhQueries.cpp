// Ray queries of the BVH Environment: occlusion, nearest hit with camera
// clipping and the inner environment, the batches, and hit records.
#include <algorithm>
#include <cmath>

#include "accel/BvhEnvironment.h"
#include "accel/BvhTraversal.h"
#include "accel/CandidateHits.h"
#include "core/foundation/ReciprocalSqrt.h"
#include "core/foundation/String.h"
#include "core/object/Model.h"
#include "core/object/PositionModifier.h"
#include "core/object/StaticDefault.h"
#include "core/object/Surface.h"
#include "core/foundation/Time.h"
#include "core/runtime/MersenneTwister.h"
#include "scene/EnvironmentServices.h"

namespace mireo {

namespace {

constexpr double kLargestFloat = 3.4028234663852886e38;
constexpr double kNeverLeaves = 1.0000000150474662e30;  // 1e30 as a float

BvhLevel& WalkedLevel(const BvhLevel& level)
{
    // The walks refill the calling thread's frame cache of the level; the
    // rest of the level is only read.
    return const_cast<BvhLevel&>(level);
}

RaySegment BatchRay(const double origin[3], const float* direction)
{
    RaySegment ray;
    for (int k = 0; k < 3; ++k) {
        ray.origin[k] = origin[k];
        ray.further[k] = double(direction[k]);
        ray.end[k] = origin[k] + ray.further[k];
    }
    ray.kind = 0;
    ray.unbounded = 1;
    return ray;
}

double Dot(const float n[3], const double v[3]) { return double(n[0]) * v[0] + double(n[1]) * v[1] + double(n[2]) * v[2]; }

// Whether the crossing at m / s lies inside both bound slabs of plane i
// (tested without division; s carries the sign of the comparison).
bool WithinBounds(const Array<float>& planes, uint32_t count, uint32_t i, const double o[3], const double d[3],
                  double m, double s)
{
    for (uint32_t b = 0; b < 2; ++b) {
        const size_t at = 4 * (size_t(count) + 2 * i + b);
        if (at + 4 > planes.Count()) return false;
        const float bound[4] = {planes[at], planes[at + 1], planes[at + 2], planes[at + 3]};
        const double p[3] = {m * d[0] + s * o[0], m * d[1] + s * o[1], m * d[2] + s * o[2]};
        const double value = Dot(bound, p) + double(bound[3]) * s;
        if (s > 0.0 ? !(0.0 <= value && value <= s) : !(s <= value && value <= 0.0)) return false;
    }
    return true;
}

}  // namespace

void BvhEnvironment::CameraClipRange(const RaySegment& ray, double& nearT, double& farT) const
{
    nearT = 0.0;
    farT = kLargestFloat;
    const double* o = ray.origin;
    const double* d = ray.further;
    if (clipPlanesEnabled) {
        const uint32_t count = std::min<uint32_t>(clipPlaneCount, clipPlanes.Count() / 4);
        for (uint32_t i = 0; i < count; ++i) {
            const float* plane = &clipPlanes[4 * size_t(i)];
            const double m = Dot(plane, o) + double(plane[3]);
            const double s = -Dot(plane, d);
            if (m > 0.0) {
                if (s <= 0.0) {
                    nearT = kNeverLeaves;
                } else if (m > nearT * s &&
                           (!clipPlanesBounded || WithinBounds(clipPlanes, clipPlaneCount, i, o, d, m, s))) {
                    nearT = m / s;
                }
            } else if (m < 0.0) {
                if (m > farT * s && (!clipPlanesBounded || WithinBounds(clipPlanes, clipPlaneCount, i, o, d, m, s))) {
                    farT = m / s;
                }
            }
        }
    }
    if (nearClipEnabled || farClipEnabled) {
        const double f = d[0] * viewDirection[0] + d[1] * viewDirection[1] + d[2] * viewDirection[2];
        if (f > 0.0) {
            if (nearClipEnabled && nearT * f < nearClipDistance) nearT = nearClipDistance / f;
            if (farClipEnabled && farClipDistance < f * farT) farT = farClipDistance / f;
        }
    }
}

void BvhEnvironment::ClipCameraRay(RaySegment& ray, double& limit) const
{
    double nearT = 0.0, farT = kLargestFloat;
    CameraClipRange(ray, nearT, farT);
    if (nearT > 0.0) {
        for (int k = 0; k < 3; ++k) ray.origin[k] += nearT * ray.further[k];
        for (int k = 0; k < 3; ++k) {
            if (ray.unbounded) {
                ray.end[k] = ray.origin[k] + ray.further[k];
            } else {
                ray.further[k] = ray.end[k] - ray.origin[k];
            }
        }
    }
    if (farT < kLargestFloat) limit = nearT > 0.0 ? std::max(farT - nearT, 0.0) : farT;
}

void BvhEnvironment::FillHitRecord(const TraversalHit& hit, IntersectionRecord& record, float time,
                                   const RaySegment& ray) const
{
    HitCandidate candidate;
    candidate.objectIndex = hit.objectIndex;
    candidate.face = hit.face;
    candidate.subFaceIndex = hit.subFaceIndex;
    candidate.u = hit.u;
    candidate.v = hit.v;
    // The ray parameter of the hit position.
    double along = 0.0;
    double length2 = 0.0;
    for (int k = 0; k < 3; ++k) {
        along += (hit.position[k] - ray.origin[k]) * ray.further[k];
        length2 += ray.further[k] * ray.further[k];
    }
    candidate.t = length2 > 0.0 ? along / length2 : 0.0;
    ResolvedCandidate resolved;
    if (!ResolveCandidate(*this, candidate, resolved)) {
        record.parameters.face = 0xFFFFFFFFu;
        return;
    }
    if (hit.objectIndex < 0 && topLevel.unbaked.positions == nullptr && hit.subFaceIndex == -1) {
        TraversalHit baked = hit;
        baked.face = resolved.face;
        baked.objectIndex = int32_t(resolved.modelIndex);
        baked.primitiveId = resolved.primitiveId;
        FillBakedFaceRecord(record, gatheredModels[resolved.modelIndex], ray, baked, time);
        return;
    }
    FillCandidateRecord(record, *this, resolved, candidate, ray, time);
    record.subFaceIndex = hit.subFaceIndex;
    for (int k = 0; k < 3; ++k) record.position[k] = hit.position[k];
}

bool BvhEnvironment::Occluded(const RaySegment& ray, float time, uint32_t thread, int32_t extra) const
{
    occlusionRayCount.fetch_add(1, std::memory_order_relaxed);
    IntersectionRecord local;
    RayQueryContext context;
    context.environment = this;
    context.record = thread < threadScratch.Count() ? &threadScratch[thread] : &local;
    context.ray = ray;
    context.time = time;
    context.mode = 0;
    bool blocked = TraverseAnyHit(WalkedLevel(topLevel), ray, AcceptCandidateHit, &context, -1,
                                  EvaluateLevelObjectFrame, time, 1, thread);
    if (!blocked) {
        if (innerEnvironment.GetGatheredModels().Count() == 0) return false;
        if (!innerEnvironment.Occluded(ray, time, thread, extra)) return false;
    }
    occludedCount.fetch_add(1, std::memory_order_relaxed);
    return true;
}

bool BvhEnvironment::Intersect(const RaySegment& ray, IntersectionRecord& hit, float time, uint32_t thread,
                               int32_t rayKind) const
{
    rayCount.fetch_add(1, std::memory_order_relaxed);
    RaySegment copy = ray;
    double limit = -1.0;
    if ((nearClipEnabled || farClipEnabled || clipPlanesEnabled) && rayKind == 1) {
        ClipCameraRay(copy, limit);
        // A ray clipped away entirely (far at or before near) meets nothing.
        if (limit == 0.0) return false;
    }
    double tmax = limit;
    TraversalHit found;
    bool any = false;
    if (plainScene) {
        any = TraverseNearestBakedHit(topLevel, copy, found, tmax);
    } else {
        RayQueryContext context;
        context.environment = this;
        context.record = &hit;
        context.ray = copy;
        context.time = time;
        context.mode = uint8_t((hit.flagWords[0] >> 1) & 1u);
        any = TraverseNearestHit(WalkedLevel(topLevel), copy, found, tmax, AcceptCandidateHit, &context, -1,
                                 EvaluateLevelObjectFrame, time, thread);
    }
    if (any) {
        hitCount.fetch_add(1, std::memory_order_relaxed);
        FillHitRecord(found, hit, time, copy);
    }
    if (innerEnvironment.GetGatheredModels().Count() == 0) return any;
    RaySegment inner = copy;
    if (any) {
        for (int k = 0; k < 3; ++k) {
            inner.end[k] = hit.position[k];
            inner.further[k] = hit.position[k] - copy.origin[k];
        }
        inner.kind = 0;
        inner.unbounded = 0;
    }
    if (!innerEnvironment.IntersectLeaf(-1, inner, hit, time, thread)) return any;
    MapInnerHit(hit);
    return true;
}

void BvhEnvironment::MapInnerHit(IntersectionRecord& record) const
{
    const uint32_t i = record.objectIndex;
    const uint32_t j = i < innerModelMap.Count() ? innerModelMap[i] : i;
    record.objectIndex = j;
    record.primitiveId = j < primitiveOffsets.Count() && primitiveOffsets[j] != 0xFFFFFFFFu
                             ? primitiveOffsets[j] + record.parameters.face
                             : 0xFFFFFFFFu;
    record.context = &engineContext;
}

void BvhEnvironment::FillBakedFaceRecord(IntersectionRecord& record, const GatheredModelEntry& entry,
                                         const RaySegment& ray, const TraversalHit& hit, float time) const
{
    const Model& model = OrDefault<Model>(entry.model);
    const Surface& surface = OrDefault<Surface>(model.SurfaceSlot());
    const Shape& shape = surface.GetShape();
    record.media[0] = nullptr;
    record.media[1] = nullptr;
    record.entry = &entry;
    record.flagWords[1] = 0;
    record.shape = &shape;
    record.context = &engineContext;
    record.time = time;
    const Frame& placement = entry.frame != nullptr ? *entry.frame : Frame::Identity;
    Frame world = placement;
    if (Environment::motionEnabled && model.MotionSlot()) {
        EvaluateObjectFrame(world, placement, time, &OrDefault<PositionModifier>(model.MotionSlot()), surface);
    }
    record.worldFrame = world;
    record.swappedYZ = (model.GetFlags() & Environment::kSwappedYZ) != 0 ? 1 : 0;
    record.projections = model.GetProjections();

    float g[3] = {hit.geometricNormal[0], hit.geometricNormal[1], hit.geometricNormal[2]};
    float n[3] = {g[0], g[1], g[2]};
    if (shape.NormalData() != nullptr && shape.NormalCount() != 0) {
        float w[3];
        if (hit.mode != 0) {
            w[0] = 1.0f - hit.u - hit.v, w[1] = hit.u, w[2] = hit.v;
        } else {
            const float s = std::sqrt(hit.u);
            w[0] = 1.0f - s, w[1] = s * (1.0f - hit.v), w[2] = s * hit.v;
        }
        uint32_t corners[3] = {3 * hit.face, 3 * hit.face + 1, 3 * hit.face + 2};
        if (!shape.HasCornerNormals() && shape.NormalCount() == shape.VertexCount()) {
            shape.GetFaceIndices(hit.face, corners);
        }
        float sum[3] = {0.0f, 0.0f, 0.0f};
        bool valid = true;
        for (int c = 0; c < 3; ++c) {
            if (corners[c] >= shape.NormalCount()) {
                valid = false;
                break;
            }
            float corner[3];
            shape.GetNormal(corners[c], corner);
            for (int k = 0; k < 3; ++k) sum[k] += w[c] * corner[k];
        }
        float mapped[3] = {sum[0], sum[1], sum[2]};
        if (world.mode != FrameMode::Identity && int32_t(world.mode) <= 1) {
            for (int k = 0; k < 3; ++k) {
                mapped[k] = world.axisX[k] * sum[0] + world.axisY[k] * sum[1] + world.axisZ[k] * sum[2];
            }
        } else if (int32_t(world.mode) > 1) {
            const double axes[3][3] = {{world.axisX[0], world.axisX[1], world.axisX[2]},
                                       {world.axisY[0], world.axisY[1], world.axisY[2]},
                                       {world.axisZ[0], world.axisZ[1], world.axisZ[2]}};
            const double in[3] = {sum[0], sum[1], sum[2]};
            double out[3];
            TransformNormal(out, axes, int32_t(world.mode), in);
            for (int k = 0; k < 3; ++k) mapped[k] = float(out[k]);
        }
        const float length2 = mapped[0] * mapped[0] + mapped[1] * mapped[1] + mapped[2] * mapped[2];
        // A zero sum of corner normals has no direction: the geometric
        // normal stands in.
        if (valid && length2 >= 1.1754943508222875e-38f) {
            const float r = ReciprocalSqrt(length2);
            for (int k = 0; k < 3; ++k) n[k] = mapped[k] * r;
            if (g[0] * n[0] + g[1] * n[1] + g[2] * n[2] < 0.0f) {
                for (float& x : g) x = -x;
            }
        }
    }
    record.parameters = SurfaceParameters{hit.u, hit.v, hit.face, uint32_t(hit.mode)};
    for (int k = 0; k < 3; ++k) record.position[k] = hit.position[k];
    record.subFaceIndex = hit.subFaceIndex;
    record.objectIndex = uint32_t(hit.objectIndex);
    record.primitiveId = hit.primitiveId;
    for (int k = 0; k < 3; ++k) {
        record.geometricNormal[k] = g[k];
        record.baseNormal[k] = n[k];
        record.shadingNormal[k] = n[k];
    }
    // Shading frame about the normal.
    if (n[0] * n[0] > n[1] * n[1]) {
        const float j = std::sqrt(n[0] * n[0] + n[2] * n[2]);
        record.tangent[0] = -n[2] / j, record.tangent[1] = 0.0f, record.tangent[2] = n[0] / j;
        record.bitangent[0] = n[0] * n[1] / j, record.bitangent[1] = -j, record.bitangent[2] = n[1] * n[2] / j;
    } else {
        const float j = std::sqrt(n[1] * n[1] + n[2] * n[2]);
        record.tangent[0] = 0.0f, record.tangent[1] = n[2] / j, record.tangent[2] = -n[1] / j;
        record.bitangent[0] = -j, record.bitangent[1] = n[0] * n[1] / j, record.bitangent[2] = n[0] * n[2] / j;
    }
    record.frameSet = 1;
    record.sampleWord = 0;
    record.frontSide = float(ray.further[0]) * g[0] + float(ray.further[1]) * g[1] + float(ray.further[2]) * g[2] <= 0.0f
                           ? 1
                           : 0;
}

bool BvhEnvironment::WalkNearest(const RaySegment& ray, IntersectionRecord& record, TraversalHit& hit, double& tmax,
                                 float time, uint32_t thread) const
{
    RayQueryContext context;
    context.environment = this;
    context.record = &record;
    context.ray = ray;
    context.time = time;
    return TraverseNearestHit(WalkedLevel(topLevel), ray, hit, tmax, AcceptCandidateHit, &context, -1,
                              EvaluateLevelObjectFrame, time, thread);
}

uint32_t BvhEnvironment::IntersectBatchHits(uint32_t n, const double origin[3], const float* directions,
                                            IntersectionRecord* hits, float time, uint32_t thread) const
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const RaySegment ray = BatchRay(origin, directions + 3 * size_t(i));
        IntersectionRecord& record = hits[i];
        record.parameters.face = 0xFFFFFFFFu;
        TraversalHit hit;
        double tmax = -1.0;
        if (WalkNearest(ray, record, hit, tmax, time, thread)) {
            FillHitRecord(hit, record, time, ray);
            ++count;
        } else {
            record.parameters.face = 0xFFFFFFFFu;
        }
    }
    return count;
}

uint32_t BvhEnvironment::IntersectBatchDistances(uint32_t n, const double origin[3], const float* directions,
                                                 float* distances, float time, uint32_t thread, float length) const
{
    uint32_t count = 0;
    IntersectionRecord scratch;
    for (uint32_t i = 0; i < n; ++i) {
        const RaySegment ray = BatchRay(origin, directions + 3 * size_t(i));
        distances[i] = -1.0f;
        TraversalHit hit;
        double tmax = length > 0.0f ? double(length) : -1.0;
        if (WalkNearest(ray, scratch, hit, tmax, time, thread)) {
            distances[i] = float(tmax);
            ++count;
        }
    }
    return count;
}

uint32_t BvhEnvironment::IntersectBatchPoints(uint32_t n, const double origin[3], const float* directions,
                                              TraversalHit* points, float time, uint32_t thread, float length) const
{
    uint32_t count = 0;
    IntersectionRecord scratch;
    for (uint32_t i = 0; i < n; ++i) {
        const RaySegment ray = BatchRay(origin, directions + 3 * size_t(i));
        TraversalHit& hit = points[i];
        hit.face = 0xFFFFFFFFu;
        double tmax = length > 0.0f ? double(length) : -1.0;
        if (!WalkNearest(ray, scratch, hit, tmax, time, thread)) {
            continue;
        }
        HitCandidate candidate;
        candidate.objectIndex = hit.objectIndex;
        candidate.face = hit.face;
        ResolvedCandidate resolved;
        if (ResolveCandidate(*this, candidate, resolved)) {
            hit.primitiveId = resolved.primitiveId;
            hit.face = resolved.face;
            hit.objectIndex = int32_t(resolved.modelIndex);
        }
        if (candidate.objectIndex >= 0 || hit.subFaceIndex != -1) {
            hit.geometricNormal[0] = 0.0f;
            hit.geometricNormal[1] = 0.0f;
            hit.geometricNormal[2] = 1.0f;
        }
        ++count;
    }
    return count;
}

float BvhEnvironment::Benchmark(uint32_t n)
{
    float minimum[3] = {0.0f, 0.0f, 0.0f};
    float maximum[3] = {0.0f, 0.0f, 0.0f};
    GetBounds(minimum, maximum);
    Array<float> rays;
    rays.Resize(6 * n, 0);
    rays.SetCount(6 * n);
    for (uint32_t i = 0; i < n; ++i) {
        for (int k = 0; k < 6; ++k) {
            const int axis = k % 3;
            rays[6 * size_t(i) + k] =
                minimum[axis] + float(ProcessMersenneTwister.NextUnit()) * (maximum[axis] - minimum[axis]);
        }
    }
    InitTimer();
    const uint32_t start = GetMilliseconds();
    uint32_t hits = 0;
    IntersectionRecord scratch;
    for (uint32_t i = 0; i < n; ++i) {
        rayCount.fetch_add(1, std::memory_order_relaxed);
        const float* r = &rays[6 * size_t(i)];
        const double origin[3] = {r[0], r[1], r[2]};
        const float direction[3] = {r[3] - r[0], r[4] - r[1], r[5] - r[2]};
        const RaySegment ray = BatchRay(origin, direction);
        TraversalHit hit;
        double tmax = -1.0;
        bool found = false;
        if (plainScene) {
            found = TraverseNearestBakedHit(topLevel, ray, hit, tmax);
        } else {
            found = WalkNearest(ray, scratch, hit, tmax, 0.0f, 0);
        }
        if (found) {
            hitCount.fetch_add(1, std::memory_order_relaxed);
            ++hits;
        }
    }
    uint32_t elapsed = GetMilliseconds() - start;
    if (elapsed == 0) elapsed = 1;
    String line;
    line.AppendText("Total rays: ").AppendUnsigned(n).AppendText(", time: ").AppendUnsigned(elapsed);
    line.AppendText("ms, rate: ").AppendReal(float(n) / float(elapsed)).AppendText(" Krays/second (intersections:");
    line.AppendUnsigned(hits).AppendText(")\n");
    EnvironmentServices::WriteLog(engineContext.kernel, line.GetText());
    rays.Destroy();
    return 0.001f * float(elapsed);
}

}  // namespace mireo
