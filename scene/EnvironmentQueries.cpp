// The base bodies of the derived ray queries, written on Intersect and
// Occluded through the virtual operations.

#include <cmath>
#include <utility>

#include "scene/Environment.h"
#include "core/object/Model.h"
#include "scene/Light.h"

namespace mireo {

namespace {

// The shift that moves a point off its surface along v: d units of length
// for vectors longer than 1, d times the length for shorter ones.
void OffsetAlong(double shift[3], const float v[3], float d)
{
    const float s = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if (s > 1.0f) {
        float r = 1.0f / std::sqrt(s);
        r = r * -0.5f * (s * r * r - 3.0f);
        d *= r;
    }
    for (int i = 0; i < 3; ++i) {
        shift[i] = double(v[i] * d);
    }
}

uint32_t RayKindOf(const IntersectionRecord& record)
{
    return record.flagWords[0] & 3u;
}

bool LetsRaysPass(const IntersectionRecord& hit)
{
    if (hit.entry == nullptr) {
        return false;
    }
    return (OrDefault<Model>(hit.entry->model).GetFlags() & Environment::kPassThrough) != 0;
}

// The ray of the next round of a through query: from the surface passed,
// so that a plain IntersectFrom cannot find the same hit again.
RaySegment RayPast(const RaySegment& ray, const IntersectionRecord& current)
{
    RaySegment next = ray;
    if (current.entry == nullptr) {
        return next;
    }
    for (int k = 0; k < 3; ++k) {
        next.origin[k] = current.position[k];
        if (ray.unbounded != 0) {
            next.end[k] = next.origin[k] + ray.further[k];
        } else {
            next.further[k] = ray.end[k] - next.origin[k];
        }
    }
    return next;
}

bool SamePoint(const IntersectionRecord& a, const IntersectionRecord& b)
{
    return a.position[0] == b.position[0] && a.position[1] == b.position[1] && a.position[2] == b.position[2];
}

bool HasMotion(const ObjectRef& motion)
{
    return motion && !motion->IsEmpty();
}

}  // namespace

bool Environment::Occluded(const RaySegment& ray, float time, uint32_t thread, int32_t extra) const
{
    (void)ray, (void)time, (void)thread, (void)extra;
    return false;
}

bool Environment::Intersect(const RaySegment& ray, IntersectionRecord& hit, float time, uint32_t thread,
                            int32_t rayKind) const
{
    (void)ray, (void)hit, (void)time, (void)thread, (void)rayKind;
    return false;
}

bool Environment::IntersectObject(uint32_t index, const double point[3], float value, ObjectAcceptCallback accept,
                                  void* context, uint32_t further) const
{
    (void)index, (void)point, (void)value, (void)accept, (void)context, (void)further;
    return false;
}

bool Environment::GetBounds(float minimum[3], float maximum[3]) const
{
    (void)minimum, (void)maximum;
    return false;
}

bool Environment::IntersectFrom(const IntersectionRecord& from, const RaySegment& ray, IntersectionRecord& hit,
                                float time, uint32_t thread, float offset) const
{
    const float v[3] = {float(ray.further[0]), float(ray.further[1]), float(ray.further[2])};
    double shift[3];
    OffsetAlong(shift, v, offset);
    RaySegment moved;
    for (int i = 0; i < 3; ++i) {
        moved.origin[i] = ray.origin[i] + shift[i];
    }
    if (ray.unbounded != 0) {
        for (int i = 0; i < 3; ++i) {
            moved.further[i] = ray.further[i];
            moved.end[i] = moved.origin[i] + ray.further[i];
        }
        moved.unbounded = 1;
    } else {
        for (int i = 0; i < 3; ++i) {
            moved.end[i] = ray.end[i];
            moved.further[i] = ray.end[i] - moved.origin[i];
        }
        moved.unbounded = 0;
    }
    moved.kind = ray.kind;
    return Intersect(moved, hit, time, thread, int32_t(RayKindOf(from)));
}

bool Environment::IntersectBetween(const IntersectionRecord& from, const IntersectionRecord& to,
                                   IntersectionRecord& hit, float time, uint32_t thread, float offset) const
{
    const float v[3] = {float(to.position[0] - from.position[0]), float(to.position[1] - from.position[1]),
                        float(to.position[2] - from.position[2])};
    double shift[3];
    OffsetAlong(shift, v, offset);
    RaySegment segment;
    for (int i = 0; i < 3; ++i) {
        segment.origin[i] = from.position[i] + shift[i];
        segment.end[i] = to.position[i] - shift[i];
        segment.further[i] = segment.end[i] - segment.origin[i];
    }
    segment.kind = 0;
    segment.unbounded = 0;
    return Intersect(segment, hit, time, thread, int32_t(RayKindOf(from)));
}

bool Environment::Visible(const IntersectionRecord& from, const IntersectionRecord& to, float time, uint32_t thread,
                          float offset) const
{
    IntersectionRecord scratch;
    return !IntersectBetween(from, to, scratch, time, thread, offset);
}

uint32_t Environment::IntersectBatchHits(uint32_t n, const double origin[3], const float* directions,
                                         IntersectionRecord* hits, float time, uint32_t thread) const
{
    uint32_t count = 0;
    RaySegment ray;
    ray.kind = 0;
    ray.unbounded = 1;
    for (uint32_t i = 0; i < n; ++i) {
        const float* d = directions + 3 * i;
        for (int k = 0; k < 3; ++k) {
            ray.origin[k] = origin[k];
            ray.further[k] = double(d[k]);
            ray.end[k] = origin[k] + double(d[k]);
        }
        if (Intersect(ray, hits[i], time, thread, 0)) {
            ++count;
        } else {
            hits[i].parameters.face = 0xFFFFFFFFu;
        }
    }
    return count;
}

namespace {

// The batch ray of direction d: a segment of the given length, or an
// unbounded ray when the length is not positive.
void BatchRay(RaySegment& ray, const double origin[3], const float d[3], float length)
{
    ray.kind = 0;
    for (int k = 0; k < 3; ++k) {
        ray.origin[k] = origin[k];
    }
    if (length > 0.0f) {
        for (int k = 0; k < 3; ++k) {
            ray.end[k] = origin[k] + double(d[k] * length);
            ray.further[k] = ray.end[k] - ray.origin[k];
        }
        ray.unbounded = 0;
    } else {
        for (int k = 0; k < 3; ++k) {
            ray.further[k] = double(d[k]);
            ray.end[k] = origin[k] + double(d[k]);
        }
        ray.unbounded = 1;
    }
}

// The hit's parameter in units of the direction (1 = at origin + d).
float BatchDistance(const IntersectionRecord& hit, const double origin[3], const float d[3])
{
    double dot = 0.0;
    float squared = 0.0f;
    for (int k = 0; k < 3; ++k) {
        dot += (hit.position[k] - origin[k]) * double(d[k]);
        squared += d[k] * d[k];
    }
    return float(dot / double(squared));
}

}  // namespace

uint32_t Environment::IntersectBatchDistances(uint32_t n, const double origin[3], const float* directions,
                                              float* distances, float time, uint32_t thread, float length) const
{
    if (n == 0) {
        return 0;
    }
    uint32_t count = 0;
    IntersectionRecord scratch;
    RaySegment ray;
    for (uint32_t i = 0; i < n; ++i) {
        const float* d = directions + 3 * i;
        distances[i] = -1.0f;
        BatchRay(ray, origin, d, length);
        if (Intersect(ray, scratch, time, thread, 0)) {
            distances[i] = BatchDistance(scratch, origin, d);
            ++count;
        }
    }
    return count;
}

uint32_t Environment::IntersectBatchPoints(uint32_t n, const double origin[3], const float* directions,
                                           TraversalHit* points, float time, uint32_t thread, float length) const
{
    if (n == 0) {
        return 0;
    }
    uint32_t count = 0;
    IntersectionRecord scratch;
    RaySegment ray;
    for (uint32_t i = 0; i < n; ++i) {
        const float* d = directions + 3 * i;
        TraversalHit& point = points[i];
        point.face = 0xFFFFFFFFu;
        BatchRay(ray, origin, d, length);
        if (!Intersect(ray, scratch, time, thread, 0)) {
            continue;
        }
        point.u = scratch.parameters.u;
        point.v = scratch.parameters.v;
        point.face = scratch.parameters.face;
        point.mode = int32_t(scratch.parameters.mode);
        for (int k = 0; k < 3; ++k) {
            point.position[k] = scratch.position[k];
        }
        point.objectIndex = int32_t(scratch.objectIndex);
        point.primitiveId = scratch.primitiveId;
        ++count;
    }
    return count;
}

uint32_t Environment::OccludedBatch(uint32_t n, const double origin[3], const float* targets, uint8_t* flags,
                                    float time, uint32_t thread) const
{
    const double start[3] = {double(float(origin[0])), double(float(origin[1])), double(float(origin[2]))};
    uint32_t count = 0;
    RaySegment segment;
    segment.kind = 0;
    segment.unbounded = 0;
    for (uint32_t i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            segment.origin[k] = start[k];
            segment.end[k] = double(targets[3 * i + k]);
            segment.further[k] = segment.end[k] - start[k];
        }
        flags[i] = Occluded(segment, time, thread, 1) ? 1 : 0;
        count += flags[i];
    }
    return count;
}

IntersectionRecord* Environment::AppendRecord(IntersectionArray& hits)
{
    const uint32_t n = hits.Count();
    if (n == hits.Capacity() && hits.IsBorrowed()) {
        // Copied into own storage; the borrowed block is left alone.
        IntersectionArray own;
        if (!own.Reserve(n + n + 1)) {
            return nullptr;
        }
        for (uint32_t i = 0; i < n; ++i) {
            own[i] = hits[i];
        }
        own.SetCount(n);
        hits = std::move(own);
    }
    if (!hits.Grow(1)) {
        return nullptr;
    }
    IntersectionRecord& record = hits[n];
    record.Reset();
    return &record;
}

bool Environment::IntersectBetweenThrough(const IntersectionRecord& start, const IntersectionRecord& target,
                                          IntersectionArray& hits, float time, uint32_t thread, float offset) const
{
    IntersectionRecord current = start;
    for (;;) {
        IntersectionRecord hit;
        if (!IntersectBetween(current, target, hit, time, thread, offset)) {
            return false;
        }
        if (current.entry != nullptr && SamePoint(hit, current)) {
            return true;  // no progress towards the target: the surface holds it
        }
        IntersectionRecord* appended = AppendRecord(hits);
        if (appended == nullptr) {
            return true;  // cannot record further surfaces: treat the way as blocked
        }
        *appended = hit;
        if (!LetsRaysPass(hit)) {
            return true;
        }
        current = hit;
    }
}

bool Environment::IntersectFromThrough(const IntersectionRecord& start, const RaySegment& ray,
                                       IntersectionArray& hits, float time, uint32_t thread, float offset) const
{
    IntersectionRecord current = start;
    for (;;) {
        IntersectionRecord hit;
        if (!IntersectFrom(current, RayPast(ray, current), hit, time, thread, offset)) {
            return false;
        }
        if (current.entry != nullptr && SamePoint(hit, current)) {
            return true;  // no progress along the ray: the surface holds it
        }
        IntersectionRecord* appended = AppendRecord(hits);
        if (appended == nullptr) {
            return true;
        }
        *appended = hit;
        if (!LetsRaysPass(hit)) {
            return true;
        }
        current = hit;
    }
}

uint32_t Environment::IntersectSegmentThrough(const IntersectionRecord& start, const RaySegment& ray,
                                              IntersectionArray& hits, float time, uint32_t thread,
                                              float offset) const
{
    const uint32_t first = hits.Count();
    IntersectionRecord current = start;
    for (;;) {
        IntersectionRecord hit;
        if (!IntersectFrom(current, RayPast(ray, current), hit, time, thread, offset) ||
            (current.entry != nullptr && SamePoint(hit, current))) {
            return hits.Count() - first;
        }
        IntersectionRecord* appended = AppendRecord(hits);
        if (appended == nullptr) {
            return hits.Count() - first;
        }
        *appended = hit;
        current = hit;
    }
}

uint32_t Environment::CountGatheredMovingModels() const
{
    uint32_t count = 0;
    for (const GatheredModelEntry& entry : gatheredModels) {
        count += HasMotion(OrDefault<Model>(entry.model).MotionSlot()) ? 1u : 0u;
    }
    return count;
}

uint32_t Environment::CountCollectedMovingLights() const
{
    uint32_t count = 0;
    for (const Light* light : lights) {
        const Light& l = light != nullptr ? *light : SharedDefaultLight();
        count += HasMotion(l.motion) ? 1u : 0u;
    }
    return count;
}

int32_t Environment::LocateTransformRecord(const GatheredModelEntry& entry, Model** package) const
{
    if (package != nullptr) {
        *package = nullptr;
    }
    const Model& model = OrDefault<Model>(entry.model);
    if (entry.frame == &model.GetFrame() || model.GetFrame().HasIdentityNumbers()) {
        return -1;
    }
    for (const InstanceTransformSet& set : instanceTransformSets) {
        if (set.target != entry.model.Get() || set.frames == nullptr) {
            continue;
        }
        if (entry.frame >= set.frames && entry.frame < set.frames + set.count) {
            if (package != nullptr) {
                *package = set.package;
            }
            return int32_t(entry.frame - set.frames);
        }
    }
    return -1;
}

}  // namespace mireo
