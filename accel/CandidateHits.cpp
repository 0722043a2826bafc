#include "accel/CandidateHits.h"

#include <cmath>
#include <typeinfo>

#include "accel/BvhEnvironment.h"
#include "accel/FaceIndexProxy.h"
#include "core/object/AcceptanceModifier.h"
#include "core/object/Model.h"
#include "core/object/PositionModifier.h"
#include "core/object/Surface.h"
#include "core/object/Appearance.h"

namespace mireo {

namespace {

constexpr uint32_t kSeenBoth = Environment::kVisible | Environment::kShadowCaster;
constexpr uint32_t kSideMask = Environment::kVisible | Environment::kShadowCaster | Environment::kOneSided;

bool IsSelfHit(const IntersectionRecord* record, const ResolvedCandidate& resolved, const HitCandidate& candidate)
{
    return record != nullptr && record->parameters.face == resolved.face &&
           record->objectIndex == resolved.modelIndex && record->subFaceIndex == candidate.subFaceIndex;
}

const Model& ModelAt(const BvhEnvironment& environment, uint32_t index)
{
    return OrDefault<Model>(environment.gatheredModels[index].model);
}

bool PassesAcceptance(const Model& model, const IntersectionRecord& record)
{
    const Appearance& appearance = OrDefault<Appearance>(model.AppearanceSlot());
    const Object* modifier = appearance.renderAcceptanceModifier.Get();
    if (modifier == nullptr) {
        return true;
    }
    return static_cast<const AcceptanceModifier&>(*modifier).AcceptHit(record);
}

// The collecting operations' filter (steps 1 to 3); false drops the candidate.
bool CollectFilter(const ThroughQueryContext& context, const HitCandidate& candidate, bool smoothedSkip,
                   ResolvedCandidate& resolved, uint32_t& flags)
{
    const auto& environment = static_cast<const BvhEnvironment&>(*context.environment);
    if (!ResolveCandidate(environment, candidate, resolved)) {
        return false;
    }
    if (IsSelfHit(context.origin, resolved, candidate) || IsSelfHit(context.target, resolved, candidate)) {
        return false;
    }
    if (smoothedSkip && context.origin != nullptr && context.origin->objectIndex == resolved.modelIndex &&
        double(context.originFacing) * candidate.facing < 0.0 && candidate.t <= double(context.skipDistance)) {
        return false;
    }
    flags = ModelAt(environment, resolved.modelIndex).GetFlags();
    if ((flags & kSideMask) != kSeenBoth) {
        if ((flags & Environment::kShadowCaster) == 0 && context.noSurface == 0) {
            return false;
        }
        if ((flags & Environment::kVisible) == 0 && context.noSurface != 0) {
            return false;
        }
        if ((flags & Environment::kOneSided) != 0) {
            return false;
        }
    }
    return true;
}

// Appends and fills the record of a collected candidate; false when it
// was refused (and removed again) or could not be stored.
bool AppendCollected(const ThroughQueryContext& context, const HitCandidate& candidate,
                     const ResolvedCandidate& resolved)
{
    const auto& environment = static_cast<const BvhEnvironment&>(*context.environment);
    IntersectionArray& hits = *context.hits;
    IntersectionRecord* record = Environment::AppendRecord(hits);
    if (record == nullptr) {
        return false;
    }
    FillCandidateRecord(*record, environment, resolved, candidate, context.ray, context.time);
    if (!PassesAcceptance(ModelAt(environment, resolved.modelIndex), *record)) {
        hits.SetCount(hits.Count() - 1);
        return false;
    }
    return true;
}

}  // namespace

bool ResolveCandidate(const BvhEnvironment& environment, const HitCandidate& candidate, ResolvedCandidate& out)
{
    if (candidate.objectIndex < 0) {
        if (candidate.face >= environment.faceOrigins.Count()) {
            return false;
        }
        const FaceOrigin& origin = environment.faceOrigins[candidate.face];
        out.modelIndex = origin.modelIndex;
        out.face = origin.faceIndex;
        out.primitiveId = candidate.face;
    } else {
        const uint32_t index = uint32_t(candidate.objectIndex);
        if (index >= environment.topLevel.objects.Count()) {
            return false;
        }
        const LevelObject& object = environment.topLevel.objects[index];
        out.modelIndex = object.modelIndex;
        out.primitiveId = object.firstPrimitive + candidate.face;
        out.face = candidate.face;
        const Shape* shape = object.subLevel ? object.subLevel.Get() : nullptr;
        if (shape != nullptr && object.subLevel->inner) {
            shape = object.subLevel->inner.Get();
        }
        if (shape != nullptr && shape->GetShapeType() == FaceIndexProxy::kShapeType) {
            const auto& proxy = static_cast<const FaceIndexProxy&>(*shape);
            if (proxy.IndexMap() != nullptr) {
                out.face = proxy.ToWrapped(candidate.face);
            }
        }
    }
    return out.modelIndex < environment.gatheredModels.Count();
}

void FillCandidateRecord(IntersectionRecord& record, const BvhEnvironment& environment,
                         const ResolvedCandidate& resolved, const HitCandidate& candidate, const RaySegment& ray,
                         float time)
{
    const GatheredModelEntry& entry = environment.gatheredModels[resolved.modelIndex];
    const Model& model = OrDefault<Model>(entry.model);
    const Surface& surface = OrDefault<Surface>(model.SurfaceSlot());
    record.Reset();
    record.entry = &entry;
    record.parameters = SurfaceParameters{float(candidate.u), float(candidate.v), resolved.face, 1};
    record.subFaceIndex = candidate.subFaceIndex;
    record.objectIndex = resolved.modelIndex;
    record.primitiveId = resolved.primitiveId;
    record.shape = &surface.GetShape();

    const Frame& placement = entry.frame != nullptr ? *entry.frame : Frame::Identity;
    Frame world = placement;
    if (Environment::motionEnabled && model.MotionSlot()) {
        EvaluateObjectFrame(world, placement, time, &OrDefault<PositionModifier>(model.MotionSlot()), surface);
    }
    record.worldFrame = world;

    double position[3];
    float point[3];
    for (int k = 0; k < 3; ++k) {
        position[k] = ray.origin[k] + candidate.t * ray.further[k];
        point[k] = float(position[k]);
    }
    Frame hitFrame;
    entry.SurfaceFrameAt(hitFrame, record.parameters, world, point);
    record.SetSurfacePoint(position, hitFrame);

    record.time = time;
    record.swappedYZ = (model.GetFlags() & Environment::kSwappedYZ) != 0 ? 1 : 0;
    record.projections = model.GetProjections();
    record.context = &environment.engineContext;
    double side = 0.0;
    for (int k = 0; k < 3; ++k) {
        side += (ray.origin[k] - record.position[k]) * double(record.geometricNormal[k]);
    }
    record.frontSide = side > 0.0 ? 1 : 0;
}

bool AcceptCandidateHit(const HitCandidate& candidate)
{
    const auto& context = *static_cast<const RayQueryContext*>(candidate.context);
    const auto& environment = static_cast<const BvhEnvironment&>(*context.environment);
    ResolvedCandidate resolved;
    if (!ResolveCandidate(environment, candidate, resolved)) {
        return false;
    }
    if (IsSelfHit(context.origin, resolved, candidate) || IsSelfHit(context.target, resolved, candidate)) {
        return false;
    }
    const Model& model = ModelAt(environment, resolved.modelIndex);
    const uint32_t flags = model.GetFlags();
    if ((flags & kSideMask) != kSeenBoth) {
        if ((flags & Environment::kVisible) == 0 && context.mode == 0) {
            return false;
        }
        if ((flags & Environment::kShadowCaster) == 0 && context.mode != 0) {
            return false;
        }
        if ((flags & Environment::kOneSided) != 0 && candidate.facing >= 0.0) {
            return false;
        }
    }
    if ((flags & Environment::kUnclipped) != 0) {
        return true;
    }
    FillCandidateRecord(*context.record, environment, resolved, candidate, context.ray, context.time);
    return PassesAcceptance(model, *context.record);
}

bool CollectThroughHit(const HitCandidate& candidate)
{
    const auto& context = *static_cast<const ThroughQueryContext*>(candidate.context);
    ResolvedCandidate resolved;
    uint32_t flags = 0;
    if (!CollectFilter(context, candidate, true, resolved, flags)) {
        return false;
    }
    const bool passThrough = (flags & Environment::kPassThrough) != 0;
    if (!passThrough && (flags & Environment::kUnclipped) != 0) {
        return true;
    }
    if (!AppendCollected(context, candidate, resolved)) {
        return false;
    }
    return !passThrough;
}

bool CollectSegmentHit(const HitCandidate& candidate)
{
    const auto& context = *static_cast<const ThroughQueryContext*>(candidate.context);
    ResolvedCandidate resolved;
    uint32_t flags = 0;
    if (CollectFilter(context, candidate, false, resolved, flags)) {
        AppendCollected(context, candidate, resolved);
    }
    return false;
}

Frame& EvaluateObjectFrame(Frame& out, const Frame& placement, float time, const PositionModifier* motion,
                           const Surface& surface)
{
    Frame moved = Frame::Identity;
    if (motion != nullptr && typeid(*motion) != typeid(PositionModifier)) {
        motion->FrameInFrame(moved, surface.frame, time);
    }
    // The motion relative to the surface's own placement: an object whose
    // motion equals its surface frame at rest stays where it is.
    const Frame& own = surface.frame;
    Frame relative = moved;
    if (own.mode != FrameMode::Identity) {
        Frame inverse;
        own.Inverse(inverse);
        if (inverse.mode == FrameMode::Identity) {
            relative = moved;
        } else if (moved.mode == FrameMode::Identity) {
            relative = inverse;
        } else {
            moved.Compose(relative, inverse);
        }
    }
    if (placement.mode == FrameMode::Identity) {
        out = relative;
    } else if (relative.mode == FrameMode::Identity) {
        out = placement;
    } else {
        Frame result;
        placement.Compose(result, relative);
        out = result;
    }
    return out;
}

void ComputeMovingBounds(float minimum[3], float maximum[3], float start, float end, const PositionModifier* motion,
                         const Surface& surface)
{
    const PositionModifier& source = motion != nullptr ? *motion : SharedNullPositionModifier();
    source.GetSweptBounds(minimum, maximum, start, end, Frame::Identity, surface.frame);
}

namespace {

void MapByAxes(double out[3], const double axes[3][3], const double v[3])
{
    for (int k = 0; k < 3; ++k) {
        out[k] = v[0] * axes[0][k] + v[1] * axes[1][k] + v[2] * axes[2][k];
    }
}

void NormalizeGuarded(double v[3])
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length >= 2.2250738585072014e-308) {
        v[0] /= length, v[1] /= length, v[2] /= length;
    }
}

}  // namespace

void TransformNormal(double out[3], const double axes[3][3], int32_t mode, const double n[3])
{
    if (mode < 2) {
        MapByAxes(out, axes, n);
        NormalizeGuarded(out);
        return;
    }
    // Carry two tangents and cross them: normals of scaled or sheared
    // frames are not the mapped normal.
    double t1[3], t2[3];
    if (std::fabs(n[0]) > std::fabs(n[1])) {
        t1[0] = n[0] * n[1], t1[1] = -(n[0] * n[0]) - n[2] * n[2], t1[2] = n[1] * n[2];
        t2[0] = -n[2], t2[1] = 0.0, t2[2] = n[0];
    } else {
        t1[0] = -(n[1] * n[1]) - n[2] * n[2], t1[1] = n[0] * n[1], t1[2] = n[0] * n[2];
        t2[0] = 0.0, t2[1] = n[2], t2[2] = -n[1];
    }
    double a[3], b[3], mapped[3];
    MapByAxes(a, axes, t1);
    MapByAxes(b, axes, t2);
    MapByAxes(mapped, axes, n);
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
    NormalizeGuarded(out);
    if (out[0] * mapped[0] + out[1] * mapped[1] + out[2] * mapped[2] < 0.0) {
        out[0] = -out[0], out[1] = -out[1], out[2] = -out[2];
    }
}

}  // namespace mireo
