// The Raw Environment's ray tests over its model list: each model's ray is
// carried into the model's coordinates, optionally pre-tested against the
// model's box, and handed to the model's Surface.

#include <cmath>
#include <typeinfo>

#include "accel/RawEnvironment.h"
#include "core/object/AcceptanceModifier.h"
#include "core/object/Model.h"
#include "core/object/Surface.h"
#include "core/object/Appearance.h"

namespace mireo {

namespace {

struct ModelTest {
    const Model* model = nullptr;
    const Surface* surface = nullptr;
    const Frame* placement = nullptr;
    RaySegment local;
};

// The step that moves a point 0.001 along d (0.001 units of length for
// vectors longer than 1).
float StepScale(const float d[3])
{
    const float s = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    if (s > 1.0f) {
        float r = 1.0f / std::sqrt(s);
        r = r * -0.5f * (s * r * r - 3.0f);
        return 0.001f * r;
    }
    return 0.001f;
}

bool Accepts(const Model& model, const IntersectionRecord& record)
{
    const Appearance& appearance = OrDefault<Appearance>(model.AppearanceSlot());
    const Object* modifier = appearance.renderAcceptanceModifier.Get();
    if (modifier == nullptr || typeid(*modifier) == typeid(AcceptanceModifier)) {
        return true;
    }
    return static_cast<const AcceptanceModifier&>(*modifier).AcceptHit(record);
}

// The hit record of entry j at the world hit frame H: the occurrence, the
// surface point and its frame, the side the origin lies on.
void FillRecord(IntersectionRecord& record, const GatheredModelEntry& entry, uint32_t j, const ModelTest& test,
                const Frame& worldHit, const SurfaceParameters& at, const double rayOrigin[3], float time)
{
    record.ResetSurfacePoint();
    record.media[0] = record.media[1] = nullptr;
    record.entry = &entry;
    record.objectIndex = j;
    record.primitiveId = j;
    record.shape = &test.surface->GetShape();
    record.worldFrame = *test.placement;
    record.swappedYZ = (test.model->GetFlags() & Environment::kSwappedYZ) != 0 ? 1 : 0;
    record.projections = test.model->GetProjections();
    record.context = nullptr;
    record.parameters = at;
    const double position[3] = {worldHit.origin[0], worldHit.origin[1], worldHit.origin[2]};
    record.SetSurfacePoint(position, worldHit);
    double side = 0.0;
    for (int k = 0; k < 3; ++k) {
        side += (rayOrigin[k] - record.position[k]) * double(record.geometricNormal[k]);
    }
    record.frontSide = side > 0.0 ? 1 : 0;
    record.time = time;
    record.sampleTag = 0;
}

}  // namespace

namespace {

// Steps 1 to 4 of a model test: flags, local segment, exclusion, box.
// False skips the entry.
bool PrepareTest(ModelTest& test, const GatheredModelEntry& entry, const ModelBox* box, uint32_t objectIndex,
                 const RaySegment& ray, uint32_t requiredFlags, uint32_t refusedFlags, int32_t excludedA,
                 int32_t excludedB)
{
    const Model& model = OrDefault<Model>(entry.model);
    const uint32_t flags = model.GetFlags();
    if ((flags & requiredFlags) != requiredFlags || (flags & refusedFlags) != 0) {
        return false;
    }
    test.model = &model;
    test.surface = &OrDefault<Surface>(model.SurfaceSlot());
    test.placement = entry.frame != nullptr ? entry.frame : &Frame::Identity;
    const Frame& frame = *test.placement;
    frame.ToLocal(test.local.origin, ray.origin);
    frame.ToLocal(test.local.end, ray.end);
    for (int k = 0; k < 3; ++k) {
        test.local.further[k] = test.local.end[k] - test.local.origin[k];
    }
    test.local.kind = ray.kind;
    test.local.unbounded = ray.unbounded;
    if (box == nullptr) {
        return true;
    }
    if (box->excludable && (int32_t(objectIndex) == excludedA || int32_t(objectIndex) == excludedB)) {
        return false;
    }
    if (box->useBoxTest) {
        ShapeRay shapeRay;
        for (int k = 0; k < 3; ++k) {
            shapeRay.origin[k] = float(test.local.origin[k]);
            shapeRay.end[k] = float(test.local.end[k]);
            shapeRay.delta[k] = shapeRay.end[k] - shapeRay.origin[k];
        }
        shapeRay.openStart = test.local.kind;
        shapeRay.openEnd = test.local.unbounded;
        // The box's own slab test, without a virtual call.
        if (!box->box.BoxShape::Blocks(shapeRay)) {
            return false;
        }
    }
    return true;
}

constexpr uint32_t kShown = Environment::kEnabled | Environment::kVisible;

}  // namespace

bool RawEnvironment::IntersectParametric(int32_t excluded, const RaySegment& ray) const
{
    ModelTest test;
    for (uint32_t j = 0; j < gatheredModels.Count(); ++j) {
        const ModelBox* box = j < modelBoxes.Count() ? &modelBoxes[j] : nullptr;
        if (!PrepareTest(test, gatheredModels[j], box, ObjectIndex(j), ray, kShown, 0, excluded, excluded)) {
            continue;
        }
        if (test.surface->Occluded(test.local)) {
            return true;
        }
    }
    return false;
}

bool RawEnvironment::IntersectLeaf(int32_t excluded, const RaySegment& ray, IntersectionRecord& hit, float time,
                                   uint32_t thread) const
{
    (void)thread;
    RaySegment working = ray;
    Frame local = Frame::Identity;
    SurfaceParameters at{0.0f, 0.0f, 0xFFFFFFFFu, 0};
    IntersectionRecord candidate;
    bool found = false;
    bool retrying = false;
    ModelTest test;
    uint32_t j = 0;
    while (j < gatheredModels.Count()) {
        const GatheredModelEntry& entry = gatheredModels[j];
        const ModelBox* box = j < modelBoxes.Count() ? &modelBoxes[j] : nullptr;
        bool missed = !PrepareTest(test, entry, box, ObjectIndex(j), working, kShown, 0, excluded, excluded) ||
                      !test.surface->IntersectUV(test.local, local, at);
        if (!missed) {
            Frame world;
            test.placement->Compose(world, local);
            FillRecord(candidate, entry, j, test, world, at, ray.origin, time);
            bool rejected = false;
            if ((test.model->GetFlags() & kOneSided) != 0) {
                const double facing = double(world.axisZ[0]) * ray.further[0] +
                                      double(world.axisZ[1]) * ray.further[1] +
                                      double(world.axisZ[2]) * ray.further[2];
                rejected = facing >= 0.0;
            }
            rejected = rejected || !Accepts(*test.model, candidate);
            if (!rejected) {
                hit = candidate;
                found = true;
                retrying = false;
                for (int k = 0; k < 3; ++k) {
                    working.origin[k] = ray.origin[k];
                    working.end[k] = double(world.origin[k]);
                    working.further[k] = working.end[k] - working.origin[k];
                }
                working.kind = ray.kind;
                working.unbounded = 0;
                ++j;
                continue;
            }
            // Step past the refused hit and test the same model again.
            const double p[3] = {world.origin[0], world.origin[1], world.origin[2]};
            if (working.unbounded != 0) {
                const float d[3] = {float(working.further[0]), float(working.further[1]), float(working.further[2])};
                const float s = StepScale(d);
                for (int k = 0; k < 3; ++k) {
                    working.origin[k] = p[k] + double(d[k] * s);
                    working.end[k] = working.origin[k] + working.further[k];
                }
                retrying = true;
                continue;
            }
            const float d[3] = {float(working.end[0] - p[0]), float(working.end[1] - p[1]),
                                float(working.end[2] - p[2])};
            const float s = StepScale(d);
            double remaining = 0.0;
            for (int k = 0; k < 3; ++k) {
                working.origin[k] = p[k] + double(d[k] * s);
                working.further[k] = working.end[k] - working.origin[k];
                remaining += working.further[k] * working.further[k];
            }
            if (!(remaining < 9.99999993922529e-09)) {
                retrying = true;
                continue;
            }
            retrying = true;  // used up: a miss of this model
        }
        if (retrying) {
            retrying = false;
            if (!found) {
                working = ray;
            } else {
                for (int k = 0; k < 3; ++k) {
                    working.origin[k] = ray.origin[k];
                    working.further[k] = working.end[k] - working.origin[k];
                }
            }
        }
        ++j;
    }
    return found;
}

bool RawEnvironment::Occluded(const RaySegment& ray, float time, uint32_t thread, int32_t extra) const
{
    (void)time, (void)thread, (void)extra;
    return IntersectParametric(-1, ray);
}

bool RawEnvironment::Intersect(const RaySegment& ray, IntersectionRecord& hit, float time, uint32_t thread,
                               int32_t rayKind) const
{
    (void)rayKind;
    return IntersectLeaf(-1, ray, hit, time, thread);
}

bool RawEnvironment::CollectThrough(Through kind, const IntersectionRecord& from, const IntersectionRecord* to,
                                    const RaySegment& segment, IntersectionArray& hits, float time, uint32_t thread,
                                    uint32_t& appended) const
{
    appended = 0;
    // A record that lies on no model excludes nothing.
    const int32_t excludedA = from.entry != nullptr ? int32_t(from.objectIndex) : -1;
    const int32_t excludedB =
        kind == Through::Between && to != nullptr && to->entry != nullptr ? int32_t(to->objectIndex) : -1;
    Array<Frame> ownFrames;
    Array<SurfaceParameters> ownParameters;
    const bool shared = thread < threadHitFrames.Count() && thread < threadHitParameters.Count();
    Array<Frame>& frames = shared ? threadHitFrames[thread] : ownFrames;
    Array<SurfaceParameters>& parameters = shared ? threadHitParameters[thread] : ownParameters;
    ModelTest test;
    for (uint32_t j = 0; j < gatheredModels.Count(); ++j) {
        const GatheredModelEntry& entry = gatheredModels[j];
        const ModelBox* box = j < modelBoxes.Count() ? &modelBoxes[j] : nullptr;
        if (!PrepareTest(test, entry, box, ObjectIndex(j), segment, kShown, kOneSided, excludedA, excludedB)) {
            continue;
        }
        const uint32_t n = test.surface->IntersectAllUV(test.local, frames, parameters);
        for (uint32_t i = 0; i < n && i < frames.Count() && i < parameters.Count(); ++i) {
            Frame world;
            test.placement->Compose(world, frames[i]);
            IntersectionRecord* record = AppendRecord(hits);
            if (record == nullptr) {
                return kind != Through::Segment;
            }
            FillRecord(*record, entry, j, test, world, parameters[i], segment.origin, time);
            if (!Accepts(*test.model, *record)) {
                hits.SetCount(hits.Count() - 1);
                continue;
            }
            ++appended;
            if (kind != Through::Segment && (test.model->GetFlags() & kPassThrough) == 0) {
                return true;
            }
        }
    }
    return false;
}

bool RawEnvironment::IntersectBetweenThrough(const IntersectionRecord& start, const IntersectionRecord& target,
                                             IntersectionArray& hits, float time, uint32_t thread,
                                             float offset) const
{
    const float d[3] = {float(target.position[0] - start.position[0]), float(target.position[1] - start.position[1]),
                        float(target.position[2] - start.position[2])};
    float o = offset;
    const float s = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    if (s > 1.0f) {
        float r = 1.0f / std::sqrt(s);
        r = r * -0.5f * (s * r * r - 3.0f);
        o *= r;
    }
    RaySegment segment;
    for (int k = 0; k < 3; ++k) {
        segment.origin[k] = start.position[k] + double(d[k] * o);
        segment.end[k] = target.position[k] - double(d[k] * o);
        segment.further[k] = segment.end[k] - segment.origin[k];
    }
    segment.kind = 0;
    segment.unbounded = 0;
    uint32_t appended = 0;
    return CollectThrough(Through::Between, start, &target, segment, hits, time, thread, appended);
}

bool RawEnvironment::IntersectFromThrough(const IntersectionRecord& start, const RaySegment& ray,
                                          IntersectionArray& hits, float time, uint32_t thread, float offset) const
{
    (void)offset;
    uint32_t appended = 0;
    return CollectThrough(Through::From, start, nullptr, ray, hits, time, thread, appended);
}

uint32_t RawEnvironment::IntersectSegmentThrough(const IntersectionRecord& start, const RaySegment& ray,
                                                 IntersectionArray& hits, float time, uint32_t thread,
                                                 float offset) const
{
    (void)offset;
    uint32_t appended = 0;
    CollectThrough(Through::Segment, start, nullptr, ray, hits, time, thread, appended);
    return appended;
}

}  // namespace mireo
