#include "accel/BvhTraversal.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "accel/CandidateHits.h"
#include "accel/DisplacedFace.h"
#include "core/object/Model.h"
#include "core/object/StaticDefault.h"
#include "core/object/Surface.h"

namespace mireo {

namespace {

constexpr float kLargestFloat = 3.4028234663852886e38f;
constexpr double kInverseLimit = 1e32;
constexpr double kSmallestNormal = 2.2250738585072014e-308;
constexpr double kMinimumOffset = 9.999999960041972e-13;  // 1e-12 as a float
constexpr float kSmallestFloat = 1.1754943508222875e-38f;
// Rotations can leave a tree a few levels deeper than the build's 24 inner
// levels: room for 3 entries per level for 40 levels.
constexpr int kStackSize = 3 * 40 + 1;

// Per-walk ray: f64 origin and direction for the triangle tests, negated
// origin, clamped inverse and the plane offsets for the box tests.
struct WalkRay {
    double o[3];
    double d[3];
    __m128 negO[3];
    __m128 inv[3];
    int nearOffset[3];  // float index of the near plane row in a node
    int farOffset[3];
};

void SetUpRay(WalkRay& walk, const RaySegment& ray)
{
    for (int k = 0; k < 3; ++k) {
        walk.o[k] = ray.origin[k];
        walk.d[k] = ray.further[k];
        double inv = 1.0 / walk.d[k];
        inv = inv < -kInverseLimit ? -kInverseLimit : (inv > kInverseLimit ? kInverseLimit : inv);
        walk.inv[k] = _mm_set1_ps(float(inv));
        walk.negO[k] = _mm_set1_ps(float(-walk.o[k]));
        // Rows: minX, maxX, minY, maxY, minZ, maxZ, four floats each.
        walk.nearOffset[k] = 8 * k + (inv >= 0.0 ? 0 : 4);
        walk.farOffset[k] = 8 * k + (inv >= 0.0 ? 4 : 0);
    }
}

// Entry distances of the four children and the mask of those hit.
inline int TestNode(const Bvh4Node& node, const WalkRay& walk, __m128 tmax, __m128& tNear)
{
    const float* rows = node.minX;
    const __m128 nx = _mm_mul_ps(_mm_add_ps(_mm_load_ps(rows + walk.nearOffset[0]), walk.negO[0]), walk.inv[0]);
    const __m128 ny = _mm_mul_ps(_mm_add_ps(_mm_load_ps(rows + walk.nearOffset[1]), walk.negO[1]), walk.inv[1]);
    const __m128 nz = _mm_mul_ps(_mm_add_ps(_mm_load_ps(rows + walk.nearOffset[2]), walk.negO[2]), walk.inv[2]);
    const __m128 fx = _mm_mul_ps(_mm_add_ps(_mm_load_ps(rows + walk.farOffset[0]), walk.negO[0]), walk.inv[0]);
    const __m128 fy = _mm_mul_ps(_mm_add_ps(_mm_load_ps(rows + walk.farOffset[1]), walk.negO[1]), walk.inv[1]);
    const __m128 fz = _mm_mul_ps(_mm_add_ps(_mm_load_ps(rows + walk.farOffset[2]), walk.negO[2]), walk.inv[2]);
    tNear = _mm_max_ps(_mm_max_ps(nx, ny), _mm_max_ps(nz, _mm_setzero_ps()));
    const __m128 tFar = _mm_min_ps(_mm_min_ps(fx, fy), _mm_min_ps(fz, tmax));
    return _mm_movemask_ps(_mm_cmple_ps(tNear, tFar));
}

inline double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The baked record test; true with t, facing, u, v set.
inline bool TestRecord(const TriangleRecord& record, const WalkRay& walk, double tmax, uint32_t excludedA,
                       uint32_t excludedB, HitCandidate& candidate)
{
    const double p0[3] = {record.p0[0], record.p0[1], record.p0[2]};
    const double n[3] = {record.normal[0], record.normal[1], record.normal[2]};
    const double a[3] = {walk.o[0] - p0[0], walk.o[1] - p0[1], walk.o[2] - p0[2]};
    const double b = Dot(n, walk.d);
    const double c = Dot(n, a);
    if (!((tmax * b + c) * c < 0.0)) return false;
    const double x[3] = {b * a[0] - c * walk.d[0], b * a[1] - c * walk.d[1], b * a[2] - c * walk.d[2]};
    const double ru[3] = {record.rowU[0], record.rowU[1], record.rowU[2]};
    const double h = Dot(ru, x);
    if (!(h * (h - b) <= 0.0)) return false;
    const double rv[3] = {record.rowV[0], record.rowV[1], record.rowV[2]};
    const double w = Dot(rv, x);
    if (!((h - b + w) * w <= 0.0)) return false;
    const uint32_t face = record.index & ~TriangleRecord::kLastBit;
    if (face == excludedA || face == excludedB) return false;
    const double off[3] = {x[0] - b * a[0], x[1] - b * a[1], x[2] - b * a[2]};
    if (!(Dot(off, off) > kMinimumOffset * b * b)) return false;
    candidate.t = -c / b;
    candidate.facing = b;
    candidate.u = h / b;
    candidate.v = w / b;
    candidate.face = face;
    candidate.subFaceIndex = -1;
    return true;
}

// The mesh face test (Moller-Trumbore in f64 from f32 edges).
inline bool TestFace(const UnbakedMesh& mesh, uint32_t face, const WalkRay& walk, double tmax, HitCandidate& candidate)
{
    const uint32_t* corners = mesh.triangles + 3 * size_t(face);
    const float* p0 = mesh.positions + 3 * size_t(corners[0]);
    const float* p1 = mesh.positions + 3 * size_t(corners[1]);
    const float* p2 = mesh.positions + 3 * size_t(corners[2]);
    const double e1[3] = {double(p1[0] - p0[0]), double(p1[1] - p0[1]), double(p1[2] - p0[2])};
    const double e2[3] = {double(p2[0] - p0[0]), double(p2[1] - p0[1]), double(p2[2] - p0[2])};
    const double* d = walk.d;
    const double g[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
    const double det = Dot(e1, g);
    if (-kSmallestNormal < det && det < kSmallestNormal) return false;
    const double s[3] = {walk.o[0] - double(p0[0]), walk.o[1] - double(p0[1]), walk.o[2] - double(p0[2])};
    const double q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
    const double t = Dot(e2, q) / det;
    if (!(0.0 < t && t < tmax)) return false;
    const double u = Dot(s, g) / det;
    if (!(0.0 <= u && u <= 1.0)) return false;
    const double v = Dot(d, q) / det;
    if (!(v >= 0.0 && u + v <= 1.0)) return false;
    double off2 = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double off = (walk.o[k] + t * d[k]) - walk.o[k];
        off2 += off * off;
    }
    if (!(off2 > kMinimumOffset)) return false;
    candidate.t = t;
    candidate.facing = -det;
    candidate.u = u;
    candidate.v = v;
    candidate.face = face;
    candidate.subFaceIndex = -1;
    return true;
}

// The ray carried into a placed object: both end points mapped, so one ray
// parameter means the same point inside and outside.
void CarryRay(RaySegment& local, const RaySegment& ray, const Frame& frame)
{
    frame.ToLocal(local.origin, ray.origin);
    frame.ToLocal(local.end, ray.end);
    for (int k = 0; k < 3; ++k) local.further[k] = local.end[k] - local.origin[k];
    local.kind = ray.kind;
    local.unbounded = ray.unbounded;
}

// The frame of a placed object at the query time, through the thread's
// cache when it has one (else evaluated each time).
const Frame& ObjectFrame(const LevelObject& object, InstanceFrameCache* cache, ObjectFrameEvaluator evaluator,
                         float time, Frame& scratch)
{
    const Frame& placement = object.frame != nullptr ? *object.frame : Frame::Identity;
    if (object.motion == nullptr || evaluator == nullptr) return placement;
    if (cache != nullptr && object.cacheSlot >= 0 && uint32_t(object.cacheSlot) < cache->Count()) {
        CachedObjectFrame& entry = (*cache)[uint32_t(object.cacheSlot)];
        if (entry.time == time) return entry.frame;
        evaluator(entry.frame, placement, time, object.motion, object.movingModel);
        entry.time = time;
        return entry.frame;
    }
    return evaluator(scratch, placement, time, object.motion, object.movingModel);
}

InstanceFrameCache* ThreadCache(AcceleratorScene& level, uint32_t thread)
{
    if (level.movingObjectCount == 0 || thread >= level.frameCaches.Count()) return nullptr;
    return &level.PrepareFrameCache(thread);
}

// Levels this walk can read: four-wide nodes with single records.
inline bool Walkable(const AcceleratorScene& level)
{
    const BvhNodeStore* store = level.nodeStore;
    if (store == nullptr || store->IsEmpty() || store->Layout() != BvhLayout::Bvh) return false;
    return store->triangleCount != 0 || store->objectCount != 0;
}

// Faces displaced on the fly are tested by their own routines; the plain
// walks leave such runs out.
inline bool DisplacedRun(const AcceleratorScene& level)
{
    return level.displacement.IsDisplaced();
}


// One displaced face of the level's mesh through the routine its normals
// call for: one normal for the whole face, or one per corner.
bool TestDisplacedMeshFace(const UnbakedMesh& mesh, uint32_t face, const RaySegment& ray, double& limit,
                           TraversalHit& hit, HitCandidate& candidate, const DisplacementSettings& displacement)
{
    const uint32_t* corners = mesh.triangles + 3 * size_t(face);
    const float* p[3];
    for (int k = 0; k < 3; ++k) p[k] = mesh.positions + 3 * size_t(corners[k]);
    static const float kNoCoordinates[2] = {0.0f, 0.0f};
    const float* uv[3] = {kNoCoordinates, kNoCoordinates, kNoCoordinates};
    if (mesh.textureCoordinates != nullptr) {
        for (int k = 0; k < 3; ++k) {
            const size_t at = mesh.cornerTextureCoordinates != 0 ? 3 * size_t(face) + size_t(k) : corners[k];
            uv[k] = mesh.textureCoordinates + 2 * at;
        }
    }
    const float* n[3] = {nullptr, nullptr, nullptr};
    float geometric[3];
    if (mesh.normals != nullptr) {
        for (int k = 0; k < 3; ++k) {
            const size_t at = mesh.cornerNormals != 0 ? 3 * size_t(face) + size_t(k) : corners[k];
            n[k] = mesh.normals + 3 * at;
        }
    } else {
        const float e1[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const float e2[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        Frame::Cross(geometric, e1, e2);
        const float length = std::sqrt(Frame::Dot(geometric, geometric));
        if (!(length < kSmallestFloat)) {
            for (float& x : geometric) x /= length;
        }
        n[0] = n[1] = n[2] = geometric;
    }
    if (displacement.flatNormals != 0) {
        return IntersectDisplacedFaceFlat(face, p[0], p[1], p[2], n[0], uv[0], uv[1], uv[2], ray, limit, hit,
                                          candidate, displacement);
    }
    return IntersectDisplacedFace(face, p[0], p[1], p[2], n[0], n[1], n[2], uv[0], uv[1], uv[2], ray, limit, hit,
                                  candidate, displacement);
}

}  // namespace

int32_t IntersectLeafOccluded(const UnbakedMesh& mesh, const uint32_t* entries, const RaySegment& ray,
                              double maxDistance, HitCandidate& candidate, const DisplacementSettings& displacement,
                              uint32_t faceBase)
{
    if (mesh.positions == nullptr || mesh.triangles == nullptr) return -1;
    TraversalHit scratch;
    for (const uint32_t* entry = entries;; ++entry) {
        const uint32_t e = *entry & ~TriangleRecord::kLastBit;
        if (e >= faceBase) {
            double limit = maxDistance;
            if (TestDisplacedMeshFace(mesh, e - faceBase, ray, limit, scratch, candidate, displacement)) {
                return int32_t(e - faceBase);
            }
        }
        if ((*entry & TriangleRecord::kLastBit) != 0) return -1;
    }
}

bool IntersectLeafNearest(const UnbakedMesh& mesh, const uint32_t* entries, const RaySegment& ray, double& tmax,
                          TraversalHit& hit, HitCandidate& candidate, const DisplacementSettings& displacement,
                          uint32_t faceBase)
{
    if (mesh.positions == nullptr || mesh.triangles == nullptr) return false;
    bool any = false;
    for (const uint32_t* entry = entries;; ++entry) {
        const uint32_t e = *entry & ~TriangleRecord::kLastBit;
        if (e >= faceBase && TestDisplacedMeshFace(mesh, e - faceBase, ray, tmax, hit, candidate, displacement)) {
            any = true;
        }
        if ((*entry & TriangleRecord::kLastBit) != 0) return any;
    }
}

namespace {

}  // namespace

Frame& EvaluateLevelObjectFrame(Frame& out, const Frame& placement, float time, const PositionModifier* motion,
                                const Model* movingModel)
{
    if (movingModel == nullptr) {
        out = placement;
        return out;
    }
    const Surface& surface = OrDefault<Surface>(movingModel->SurfaceSlot());
    return EvaluateObjectFrame(out, placement, time, motion, surface);
}

bool TraverseAnyHit(AcceleratorScene& level, const RaySegment& ray, CandidateAccept accept, void* context,
                    int32_t objectIndex, ObjectFrameEvaluator evaluator, float time, uint8_t flag, uint32_t thread,
                    uint32_t excludedA, uint32_t excludedB)
{
    if (!Walkable(level)) return false;
    const BvhNodeStore& store = *level.nodeStore;
    const double tmax = ray.unbounded ? double(kLargestFloat) : 1.0;
    const __m128 tmaxLanes = _mm_set1_ps(float(tmax));
    WalkRay walk;
    SetUpRay(walk, ray);

    HitCandidate candidate;
    candidate.accept = accept;
    candidate.context = context;
    candidate.objectIndex = objectIndex;

    const uint64_t triangleCount = store.triangleCount;
    const uint32_t objectCount = level.objects.Count();
    const bool noMesh = level.unbaked.positions == nullptr || level.unbaked.triangles == nullptr;
    const TriangleRecord* records = store.Triangles();
    InstanceFrameCache* cache = nullptr;
    bool cacheReady = false;

    uint32_t stack[kStackSize];
    int top = 0;
    stack[top++] = store.root;
    while (top > 0) {
        const uint32_t reference = stack[--top];
        if (BvhReference::IsInner(reference)) {
            const Bvh4Node& node = *store.WideNode(reference);
            __m128 tNear;
            int mask = TestNode(node, walk, tmaxLanes, tNear);
            while (mask != 0) {
                const int lane = __builtin_ctz(unsigned(mask));
                mask &= mask - 1;
                stack[top++] = node.children[lane];
            }
            continue;
        }
        if (BvhReference::IsEmpty(reference)) continue;
        const uint64_t payload = BvhReference::Payload(reference);
        if (payload < triangleCount) {
            for (const TriangleRecord* record = records + payload;; ++record) {
                if (TestRecord(*record, walk, tmax, excludedA, excludedB, candidate) &&
                    (accept == nullptr || accept(candidate))) {
                    return true;
                }
                if ((record->index & TriangleRecord::kLastBit) != 0) break;
            }
            continue;
        }
        const uint32_t* entries = store.objectEntries + (payload - triangleCount);
        const bool displaced = DisplacedRun(level) && !noMesh;
        if (!cacheReady) {
            cache = ThreadCache(level, thread);
            cacheReady = true;
        }
        for (const uint32_t* entry = entries;; ++entry) {
            const uint32_t e = *entry & ~TriangleRecord::kLastBit;
            if (e < objectCount || noMesh) {
                if (e < objectCount) {
                    const LevelObject& object = level.objects[e];
                    if (object.subLevel) {
                        Frame scratch;
                        const Frame& frame = ObjectFrame(object, cache, evaluator, time, scratch);
                        RaySegment local;
                        CarryRay(local, ray, frame);
                        if (TraverseAnyHit(*object.subLevel, local, accept, context, int32_t(e), evaluator, time,
                                           flag, thread)) {
                            return true;
                        }
                    }
                }
            } else if (!displaced && TestFace(level.unbaked, e - objectCount, walk, tmax, candidate)) {
                candidate.objectIndex = objectIndex;
                if (accept == nullptr || accept(candidate)) return true;
            }
            if ((*entry & TriangleRecord::kLastBit) != 0) break;
        }
        if (displaced &&
            IntersectLeafOccluded(level.unbaked, entries, ray, tmax, candidate, level.displacement, objectCount) != -1) {
            return true;
        }
    }
    return false;
}

namespace {

struct StackEntry {
    uint32_t reference;
    float distance;
};

// Pushes the hit children of a node nearest first, and answers the one to
// go to next (kEmpty when none was hit).
inline uint32_t OrderChildren(const Bvh4Node& node, int mask, __m128 tNear, StackEntry* stack, int& top)
{
    alignas(16) float near[4];
    _mm_store_ps(near, tNear);
    const int count = __builtin_popcount(unsigned(mask));
    if (count == 0) return BvhReference::kEmpty;
    const int i = __builtin_ctz(unsigned(mask));
    if (count == 1) return node.children[i];
    if (count == 2) {
        const int j = __builtin_ctz(unsigned(mask & (mask - 1)));
        if (near[j] > near[i]) {
            stack[top++] = {node.children[j], near[j]};
            return node.children[i];
        }
        stack[top++] = {node.children[i], near[i]};
        return node.children[j];
    }
    uint64_t keys[4];
    int n = 0;
    for (int m = mask; m != 0; m &= m - 1) {
        const int lane = __builtin_ctz(unsigned(m));
        uint32_t bits;
        std::memcpy(&bits, &near[lane], 4);
        keys[n++] = (uint64_t(bits) << 32) | node.children[lane];
    }
    // Small sorting network; the distances are non-negative, so their bits
    // order like the values.
    auto order = [&](int a, int b) {
        if (keys[b] < keys[a]) std::swap(keys[a], keys[b]);
    };
    if (n == 3) {
        order(0, 1);
        order(1, 2);
        order(0, 1);
    } else {
        order(0, 1);
        order(2, 3);
        order(0, 2);
        order(1, 3);
        order(1, 2);
    }
    for (int k = n - 1; k >= 1; --k) {
        float distance;
        const uint32_t bits = uint32_t(keys[k] >> 32);
        std::memcpy(&distance, &bits, 4);
        stack[top++] = {uint32_t(keys[k]), distance};
    }
    return uint32_t(keys[0]);
}

}  // namespace

bool TraverseNearestHit(AcceleratorScene& level, const RaySegment& ray, TraversalHit& hit, double& tmax,
                        CandidateAccept accept, void* context, int32_t objectIndex, ObjectFrameEvaluator evaluator,
                        float time, uint32_t thread, uint32_t excludedA, uint32_t excludedB)
{
    if (tmax <= 0.0) tmax = ray.unbounded ? double(kLargestFloat) : 1.0;
    if (!Walkable(level)) return false;
    const BvhNodeStore& store = *level.nodeStore;
    WalkRay walk;
    SetUpRay(walk, ray);
    __m128 tmaxLanes = _mm_set1_ps(float(tmax));

    HitCandidate candidate;
    candidate.accept = accept;
    candidate.context = context;
    candidate.objectIndex = objectIndex;

    TraversalHit local;
    local.face = 0xFFFFFFFFu;
    const uint64_t triangleCount = store.triangleCount;
    const uint32_t objectCount = level.objects.Count();
    const bool noMesh = level.unbaked.positions == nullptr || level.unbaked.triangles == nullptr;
    const TriangleRecord* records = store.Triangles();
    InstanceFrameCache* cache = nullptr;
    bool cacheReady = false;

    StackEntry stack[kStackSize];
    int top = 0;
    stack[top++] = {store.root, -HUGE_VALF};
    while (top > 0) {
        const StackEntry taken = stack[--top];
        if (double(taken.distance) > tmax) continue;
        uint32_t reference = taken.reference;
        while (BvhReference::IsInner(reference)) {
            const Bvh4Node& node = *store.WideNode(reference);
            __m128 tNear;
            const int mask = TestNode(node, walk, tmaxLanes, tNear);
            reference = OrderChildren(node, mask, tNear, stack, top);
        }
        if (BvhReference::IsEmpty(reference)) continue;
        const uint64_t payload = BvhReference::Payload(reference);
        if (payload < triangleCount) {
            double best = tmax;
            const TriangleRecord* bestRecord = nullptr;
            HitCandidate bestCandidate;
            for (const TriangleRecord* record = records + payload;; ++record) {
                if (TestRecord(*record, walk, best, excludedA, excludedB, candidate) &&
                    (accept == nullptr || accept(candidate))) {
                    best = candidate.t;
                    bestRecord = record;
                    bestCandidate = candidate;
                }
                if ((record->index & TriangleRecord::kLastBit) != 0) break;
            }
            if (bestRecord != nullptr) {
                tmax = best;
                local.u = float(bestCandidate.u);
                local.v = float(bestCandidate.v);
                local.face = bestCandidate.face;
                local.mode = 1;
                for (int k = 0; k < 3; ++k) local.geometricNormal[k] = bestRecord->normal[k];
                local.subFaceIndex = -1;
                local.objectIndex = -1;
            }
        } else {
            const uint32_t* entries = store.objectEntries + (payload - triangleCount);
            const bool displaced = DisplacedRun(level) && !noMesh;
            if (!cacheReady) {
                cache = ThreadCache(level, thread);
                cacheReady = true;
            }
            for (const uint32_t* entry = entries;; ++entry) {
                const uint32_t e = *entry & ~TriangleRecord::kLastBit;
                if (e < objectCount || noMesh) {
                    if (e < objectCount && level.objects[e].subLevel) {
                        const LevelObject& object = level.objects[e];
                        Frame scratch;
                        const Frame& frame = ObjectFrame(object, cache, evaluator, time, scratch);
                        RaySegment carried;
                        CarryRay(carried, ray, frame);
                        if (TraverseNearestHit(*object.subLevel, carried, local, tmax, accept, context, int32_t(e),
                                               evaluator, time, thread)) {
                            local.objectIndex = int32_t(e);
                        }
                    }
                } else if (!displaced && TestFace(level.unbaked, e - objectCount, walk, tmax, candidate)) {
                    candidate.objectIndex = objectIndex;
                    if (accept == nullptr || accept(candidate)) {
                        tmax = candidate.t;
                        for (int k = 0; k < 3; ++k) local.position[k] = walk.o[k] + candidate.t * walk.d[k];
                        local.face = candidate.face;
                        local.u = float(candidate.u);
                        local.v = float(candidate.v);
                        local.mode = 1;
                        local.subFaceIndex = -1;
                        local.objectIndex = -1;
                    }
                }
                if ((*entry & TriangleRecord::kLastBit) != 0) break;
            }
            if (displaced && IntersectLeafNearest(level.unbaked, entries, ray, tmax, local, candidate,
                                                  level.displacement, objectCount)) {
                local.objectIndex = -1;
            }
        }
        tmaxLanes = _mm_set1_ps(float(tmax));
    }
    if (local.face == 0xFFFFFFFFu) return false;
    hit = local;
    for (int k = 0; k < 3; ++k) hit.position[k] = walk.o[k] + tmax * walk.d[k];
    return true;
}

bool TraverseNearestBakedHit(const AcceleratorScene& level, const RaySegment& ray, TraversalHit& hit, double& tmax,
                             uint32_t excludedA, uint32_t excludedB)
{
    if (tmax <= 0.0) tmax = ray.unbounded ? double(kLargestFloat) : 1.0;
    if (!Walkable(level) || level.nodeStore->triangleCount == 0) return false;
    const BvhNodeStore& store = *level.nodeStore;
    WalkRay walk;
    SetUpRay(walk, ray);
    __m128 tmaxLanes = _mm_set1_ps(float(tmax));
    const TriangleRecord* records = store.Triangles();
    const TriangleRecord* found = nullptr;
    HitCandidate candidate;
    HitCandidate foundCandidate;

    StackEntry stack[kStackSize];
    int top = 0;
    stack[top++] = {store.root, -HUGE_VALF};
    while (top > 0) {
        const StackEntry taken = stack[--top];
        if (double(taken.distance) > tmax) continue;
        uint32_t reference = taken.reference;
        while (BvhReference::IsInner(reference)) {
            const Bvh4Node& node = *store.WideNode(reference);
            __m128 tNear;
            const int mask = TestNode(node, walk, tmaxLanes, tNear);
            reference = OrderChildren(node, mask, tNear, stack, top);
        }
        if (BvhReference::IsEmpty(reference)) continue;
        const uint64_t payload = BvhReference::Payload(reference);
        for (const TriangleRecord* record = records + payload;; ++record) {
            if (TestRecord(*record, walk, tmax, excludedA, excludedB, candidate)) {
                tmax = candidate.t;
                found = record;
                foundCandidate = candidate;
            }
            if ((record->index & TriangleRecord::kLastBit) != 0) break;
        }
        tmaxLanes = _mm_set1_ps(float(tmax));
    }
    if (found == nullptr) return false;
    hit.u = float(foundCandidate.u);
    hit.v = float(foundCandidate.v);
    hit.face = foundCandidate.face;
    hit.mode = 1;
    for (int k = 0; k < 3; ++k) hit.geometricNormal[k] = found->normal[k];
    hit.subFaceIndex = -1;
    hit.objectIndex = -1;
    for (int k = 0; k < 3; ++k) hit.position[k] = walk.o[k] + tmax * walk.d[k];
    return true;
}

}  // namespace mireo
