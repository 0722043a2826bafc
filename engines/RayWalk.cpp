// The ray walks: a path is extended bounce by bounce through surfaces,
// pass-through layers and participating media, each vertex recorded as an
// IntersectionRecord and each segment as a PathSegment with its sample
// weight, throughput and densities.

#include <cmath>

#include "core/object/Appearance.h"
#include "core/object/BSDF.h"
#include "core/object/HitShadingPoint.h"
#include "core/object/IntersectionModifier.h"
#include "core/object/KindBase.h"
#include "core/object/MediumObject.h"
#include "scene/MediumStack.h"
#include "core/object/Model.h"
#include "engines/TracingContext.h"
#include "scene/Environment.h"
#include "scene/GlobalSettings.h"
#include "scene/MediumTransmittance.h"

namespace mireo {

namespace {

constexpr uint32_t kNoPrimitive = 0xFFFFFFFFu;
constexpr uint32_t kPassesSurfaceFlag = 0x200u, kVolumeBoundary = 0x400u, kHasInterface = 0x800u,
                   kShadowCatcher = 0x10000u;

float Dot(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

const Model& ModelOf(const IntersectionRecord& hit)
{
    return hit.entry != nullptr ? OrDefault<Model>(hit.entry->model) : SharedDefaultModel();
}

void ToWorld(float out[3], const float o[3], const IntersectionRecord& hit)
{
    for (int k = 0; k < 3; ++k) {
        out[k] = o[0] * hit.tangent[k] + o[1] * hit.bitangent[k] + o[2] * hit.shadingNormal[k];
    }
    const float g = Dot(out, hit.geometricNormal);
    if (o[2] * g <= 0.0f) {
        for (int k = 0; k < 3; ++k) out[k] -= 2.0f * g * hit.geometricNormal[k];
    }
}

// What a walk knows about the vertex it samples.
struct Vertex {
    const Model* model = nullptr;
    uint32_t flags = 0;
    const BSDF* bsdf = nullptr;
    ShadingPoint point;
    float incoming[3] = {0.0f, 0.0f, 0.0f};
};

}  // namespace

// Steps shared by the walks at the last vertex, its arriving segment being
// the one before last: the local incoming direction, the BSDF, the query's
// per-vertex values, the per-hit data and the surrounding medium's value.
static void PrepareVertex(TracingContext& context, IntersectionArray& hits, PathSegmentArray& segments, Vertex& v)
{
    IntersectionRecord& hit = hits[hits.Count() - 1];
    const PathSegment& arriving = segments[segments.Count() - 2];
    v.model = &ModelOf(hit);
    v.flags = v.model->GetFlags();
    const float d[3] = {-arriving.direction[0], -arriving.direction[1], -arriving.direction[2]};
    v.incoming[0] = Dot(d, hit.tangent);
    v.incoming[1] = Dot(d, hit.bitangent);
    v.incoming[2] = Dot(d, hit.shadingNormal);
    if (Dot(d, hit.geometricNormal) * v.incoming[2] <= 0.0f) {
        v.incoming[2] = -v.incoming[2];
    }
    v.bsdf = &BsdfOfAppearance(OrDefault<Appearance>(v.model->AppearanceSlot()));
    v.point = ShadingPointOf(hit);

    RayState& state = context.pathState;
    state.arrivingThroughput = &arriving.throughput;
    state.eventProbability = state.lobeProbability = state.eventProbabilityStart;
    state.surfaceFlag = ((v.flags & kPassesSurfaceFlag) != 0 && (state.surfaceFlag & 1) != 0) ? 1 : 0;

    if (context.hitDataEnabled != 0) {
        const uint32_t n = v.bsdf->GetHitRecordSize() & 0xFFFFu;
        const uint32_t needed = context.hitDataUsed + n;
        if (context.hitData.Count() < needed) {
            context.hitData.Grow(needed - context.hitData.Count());
        }
        if (context.hitData.Count() >= needed) {
            state.hitRecord = context.hitData.Items() + context.hitDataUsed;
            hit.flagWords[0] = (context.hitDataUsed << 2) | (hit.flagWords[0] & 3u);
            context.hitDataUsed = needed;
            v.bsdf->PrepareHit(v.incoming, v.point, state);
        } else {
            state.hitRecord = nullptr;
        }
    }
    const BSDF& around = BsdfOfAppearance(AppearanceOfWord(hit.surroundingAppearance));
    state.mediumValue = around.GetIndexOfRefraction();
    state.outerIor = state.mediumValue;
    state.sideBit = uint8_t(hit.surroundingAppearance & 1u);
}

// The shadow-catcher rule; true when the walk ends here.
static bool ShadowCatcherEnds(const TracingContext& context, IntersectionArray& hits, PathSegmentArray& segments,
                              uint32_t flags)
{
    if ((flags & kShadowCatcher) == 0) {
        return false;
    }
    if (context.pathState.adjoint != 0) {
        hits.RemoveAt(hits.Count() - 1, 1);
        segments.RemoveAt(segments.Count() - 2, 2);
        return true;
    }
    segments[segments.Count() - 2].segmentFlags |= PathSegment::kShadowCatcher;
    for (uint32_t i = 1; i + 1 < hits.Count(); ++i) {
        if ((ModelOf(hits[i]).GetFlags() & kShadowCatcher) != 0) {
            segments.RemoveAt(segments.Count() - 1, 1);
            return true;
        }
    }
    return false;
}

// The sample's world direction with the shading-normal correction of light
// paths; false (the new segment left unfilled) when the correction is 0.
static bool WorldDirection(const TracingContext& context, const IntersectionRecord& hit, PathSegment& arriving,
                           PathSegment& fresh, const float o[3], float w[3])
{
    if ((context.pathState.sampledComponent & TracingContext::kPassThrough) != 0) {
        for (int k = 0; k < 3; ++k) w[k] = arriving.direction[k];
    } else {
        ToWorld(w, o, hit);
    }
    if (context.pathState.adjoint == 0) {
        return true;
    }
    const float gi = Dot(arriving.direction, hit.geometricNormal), si = Dot(arriving.direction, hit.shadingNormal);
    const float go = Dot(w, hit.geometricNormal), so = Dot(w, hit.shadingNormal);
    float c = 0.0f;
    if (gi * si > 0.0f && go * so > 0.0f) {
        c = std::fmax(0.04f, std::fabs(si)) * std::fmax(0.04f, std::fabs(go)) /
            (std::fmax(0.04f, std::fabs(gi)) * std::fmax(0.04f, std::fabs(so)));
        c = std::fmin(c, context.shadingNormalClamp);
    }
    if (!(c > 0.0f)) {
        return false;
    }
    fresh.weight *= c;
    return true;
}

// Fills the new segment from the query after a sample.
static void FillSegment(TracingContext& context, PathSegment& arriving, PathSegment& fresh, const float w[3],
                        float reverseFactor)
{
    const RayState& state = context.pathState;
    fresh.kind = PathSegment::kContinuation;
    fresh.segmentFlags = 0;
    fresh.forwardDensity = state.pdf;
    fresh.reverseDensity = state.reversePdf * reverseFactor;
    fresh.roughness = state.sampledRoughness;
    fresh.event = state.sampledComponent;
    fresh.pathEvents = arriving.pathEvents | state.sampledComponent;
    fresh.throughput = fresh.weight * arriving.throughput;
    for (int k = 0; k < 3; ++k) fresh.direction[k] = w[k];
    arriving.endSelection = state.eventProbability;
    context.pathState.surfaceFlag = context.surfaceFlagSource;
}

// Transmission through a volume boundary enters or leaves its volume; an
// interface appearance replaces the top instead of nesting.
static void TrackMedia(TracingContext& context, const IntersectionRecord& hit, const Vertex& v)
{
    if ((context.pathState.sampledComponent & TracingContext::kVolumeEvents) != 0 &&
        (v.flags & kVolumeBoundary) != 0) {
        context.mediumStack.CrossSurface(hit);
    }
}

static void NextRay(RaySegment& ray, const IntersectionRecord& hit, const float w[3], float length)
{
    for (int k = 0; k < 3; ++k) {
        ray.origin[k] = hit.position[k];
        const double step = length > 0.0f ? double(w[k]) * double(length) : double(w[k]);
        ray.further[k] = step;
        ray.end[k] = ray.origin[k] + step;
    }
    ray.kind = 0;
    ray.unbounded = length > 0.0f ? 0 : 1;
}

// Appends the next vertex and intersects the ray; false on a miss (the
// vertex removed unless keepOnMiss).
static bool IntersectNext(TracingContext& context, RaySegment& ray, IntersectionArray& hits, bool keepOnMiss = false)
{
    const uint32_t adjointBit = context.pathState.adjoint != 0 ? 2u : 0u;
    hits.Append(IntersectionRecord());
    const uint32_t n = hits.Count();
    if (n < 2) {
        return false;
    }
    const IntersectionRecord& previous = hits[n - 2];
    IntersectionRecord& hit = hits[n - 1];
    const Environment& env = context.environment != nullptr ? *context.environment : SharedDefaultEnvironment();
    bool found;
    if (n > 2 || previous.primitiveId != kNoPrimitive) {
        found = env.IntersectFrom(previous, ray, hit, context.rayTime, context.threadSlot,
                                  TracingContext::kSurfaceOffset);
    } else {
        found = env.Intersect(ray, hit, context.rayTime, context.threadSlot, int32_t(previous.flagWords[0] & 3u));
    }
    hit.flagWords[0] = (hit.flagWords[0] & ~2u) | adjointBit;
    if (!found && !keepOnMiss) {
        hits.RemoveAt(n - 1, 1);
    }
    return found;
}

// The hit model's intersection modifier on the new vertex's shading point.
static void ModifyHit(IntersectionRecord& hit)
{
    const Appearance& appearance = OrDefault<Appearance>(ModelOf(hit).AppearanceSlot());
    const ObjectRef& modifier =
        appearance.renderIntersectionModifier ? appearance.renderIntersectionModifier : appearance.intersectionModifier;
    if (!modifier || modifier->GetKind() != KindIntersectionModifier) {
        return;
    }
    ShadingPoint point = ShadingPointOf(hit);
    static_cast<const IntersectionModifier&>(*modifier).ModifyIntersection(point);
    TakeShadingFrame(hit, point);
}

// The new surface vertex: its modifier, then the medium around it.
static void PrepareSurfaceVertex(TracingContext& context, IntersectionRecord& hit)
{
    ModifyHit(hit);
    context.mediumStack.AssignOuterMedium(hit);
}

// Media attenuation of the arriving segment.
static void Attenuate(TracingContext& context, const IntersectionArray& hits, PathSegment& arriving)
{
    const IntersectionRecord& previous = hits[hits.Count() - 2];
    const IntersectionRecord& hit = hits[hits.Count() - 1];
    const MediumAndOwner m = MediumOnSide(previous, hit.position, true);
    if (m.medium == nullptr) {
        return;
    }
    Spectrum transmittance(1.0f, &context.bandTable);
    if (m.medium->Transmittance(previous.position, hit.position, context.pathState, transmittance, m.owner)) {
        arriving.throughput *= transmittance;
        arriving.weight *= transmittance;
    }
}

void TracingContext::ExtendPath(RaySegment& ray, IntersectionArray& hits, PathSegmentArray& segments, int32_t budget)
{
    for (;;) {
        if (!IntersectNext(*this, ray, hits)) {
            return;
        }
        PrepareSurfaceVertex(*this, hits[hits.Count() - 1]);
        if (mediaEnabled != 0) {
            Attenuate(*this, hits, segments[segments.Count() - 1]);
        }
        segments.Append(PathSegment());
        Vertex v;
        PrepareVertex(*this, hits, segments, v);
        if (ShadowCatcherEnds(*this, hits, segments, v.flags)) {
            return;
        }
        PathSegment* fresh = &segments[segments.Count() - 1];
        fresh->weight = Spectrum(&bandTable);
        float o[3];
        const bool sampled = v.bsdf->Sample(v.incoming, v.point, pathState, o, fresh->weight);
        pathState.eventProbability = pathState.lobeProbability;
        PathSegment* arriving = &segments[segments.Count() - 2];
        if (!sampled || budget == 0) {
            arriving->endSelection = (sampled || budget == 0) ? 0.0f : pathState.eventProbability;
            segments.RemoveAt(segments.Count() - 1, 1);
            return;
        }
        const IntersectionRecord& hit = hits[hits.Count() - 1];
        float w[3];
        if (!WorldDirection(*this, hit, *arriving, *fresh, o, w)) {
            return;
        }
        if (russianRoulette != 0) {
            float m = 0.0f;
            for (float band : fresh->weight.values) m = band > m ? band : m;
            if (m < 1.0f) {
                if (pathState.sampler->Next1D() >= m) {
                    segments.RemoveAt(segments.Count() - 1, 1);
                    return;
                }
                fresh->weight /= m;
            }
        }
        FillSegment(*this, *arriving, *fresh, w, 1.0f);
        TrackMedia(*this, hit, v);
        NextRay(ray, hit, w, 0.0f);
        --budget;
    }
}

// The arriving segment ended at a scattering point: the medium around it
// is the innermost one of the stack.
static void SetScatteringSurroundings(const TracingContext& context, IntersectionRecord& hit)
{
    const MediumEntry top = context.mediumStack.Top();
    hit.surroundingAppearance = (top.appearance & ~uintptr_t(1)) | (hit.frontSide != 0 ? 1u : 0u);
    hit.surroundingOwner = top.owner;
}

void TracingContext::ExtendPathInMedia(RaySegment& ray, IntersectionArray& hits, PathSegmentArray& segments,
                                       int32_t budget)
{
    const Environment& env = environment != nullptr ? *environment : SharedDefaultEnvironment();
    for (;;) {
        pathState.eventProbability = 0.0f;
        pathState.pdf = 0.0f;
        const bool found = IntersectNext(*this, ray, hits, true);
        const uint32_t n = hits.Count();
        if (n < 2) {
            return;
        }
        IntersectionRecord& hit = hits[n - 1];
        const IntersectionRecord& previous = hits[n - 2];
        Spectrum w(1.0f, &bandTable);
        bool scatters;
        if (found) {
            mediumStack.AssignOuterMedium(hit);
            IntersectionRecord event = hit;
            scatters = SampleMediumEventTo(previous, hit, env, pathState, w, event);
            if (scatters) {
                hit = event;
            }
        } else {
            scatters = globalSettings != nullptr &&
                       SampleMediumEventAlong(*globalSettings, ray, env, pathState, w, hit);
            if (!scatters) {
                hits.RemoveAt(n - 1, 1);
                return;
            }
        }
        const float v = pathState.eventProbability;
        const float u = pathState.pdf;
        PathSegment* arriving = &segments[segments.Count() - 1];
        if (scatters) {
            SetScatteringSurroundings(*this, hit);
            arriving->segmentFlags = PathSegment::kMediumEvent;
            arriving->throughput *= w;
            arriving->weight *= w;
            arriving->forwardDensity *= u;
        } else {
            ModifyHit(hit);
            if (v > 0.0f) {
                if (v >= 1.0f) {
                    // The segment surely scatters before the surface: the
                    // path ends at the previous vertex.
                    hits.RemoveAt(n - 1, 1);
                    segments.RemoveAt(segments.Count() - 1, 1);
                    return;
                }
                arriving->segmentFlags = PathSegment::kMediumEvent;
                arriving->forwardDensity *= 1.0f - v;
                w /= 1.0f - v;
                arriving->throughput *= w;
                arriving->weight *= w;
            }
        }

        segments.Append(PathSegment());
        PathSegment* fresh = &segments[segments.Count() - 1];
        arriving = &segments[segments.Count() - 2];
        float direction[3] = {0.0f, 0.0f, 0.0f};
        bool sampled;
        Vertex vertex;
        if (scatters) {
            pathState.arrivingThroughput = &arriving->throughput;
            pathState.eventProbability = pathState.eventProbabilityStart;
            fresh->weight = Spectrum(&bandTable);
            const auto& medium = *static_cast<const MediumObject*>(hit.media[0]);
            const float back[3] = {-arriving->direction[0], -arriving->direction[1], -arriving->direction[2]};
            sampled = medium.SampleDirection(back, hit.position, pathState, direction, fresh->weight,
                                             static_cast<const GatheredModelEntry*>(hit.media[1]));
        } else {
            PrepareVertex(*this, hits, segments, vertex);
            if (ShadowCatcherEnds(*this, hits, segments, vertex.flags)) {
                return;
            }
            fresh = &segments[segments.Count() - 1];
            arriving = &segments[segments.Count() - 2];
            fresh->weight = Spectrum(&bandTable);
            float o[3];
            sampled = vertex.bsdf->Sample(vertex.incoming, vertex.point, pathState, o, fresh->weight);
            pathState.eventProbability = pathState.lobeProbability;
            if (sampled && budget != 0 &&
                !WorldDirection(*this, hits[hits.Count() - 1], *arriving, *fresh, o, direction)) {
                return;
            }
        }
        if (!sampled || budget == 0) {
            arriving->endSelection = budget != 0 ? pathState.eventProbability : 0.0f;
            segments.RemoveAt(segments.Count() - 1, 1);
            return;
        }
        FillSegment(*this, *arriving, *fresh, direction, scatters ? u : 1.0f - v);
        const IntersectionRecord& last = hits[hits.Count() - 1];
        if (!scatters) {
            TrackMedia(*this, last, vertex);
        }
        NextRay(ray, last, direction, 0.0f);
        --budget;
    }
}

void TracingContext::ExtendPathRegularized(RaySegment& ray, IntersectionArray& hits, PathSegmentArray& segments,
                                           int32_t budget, float length)
{
    float roughnessSum = 0.0f, runningMax = 0.0f;
    const float threshold = float(maxGlossyDepth);
    int32_t passThroughLeft = int32_t(transparencyDepth);
    uint32_t diffuseCount = 0;
    const auto finish = [&] {
        pathState.regularized = 0;
        pathState.componentMask = lightState.componentMask;
    };
    for (;;) {
        if (!IntersectNext(*this, ray, hits)) {
            finish();
            return;
        }
        PrepareSurfaceVertex(*this, hits[hits.Count() - 1]);
        if (mediaEnabled != 0) {
            Attenuate(*this, hits, segments[segments.Count() - 1]);
        }
        segments.Append(PathSegment());
        Vertex v;
        PrepareVertex(*this, hits, segments, v);
        if (regularization != 0) {
            pathState.regularized = 1;
            pathState.pathRoughness = roughnessSum > 0.05f ? 1.0f : roughnessSum;
            if (roughnessSum >= threshold || diffuseCount > maxDiffuseDepth) {
                pathState.componentMask = 0x400D4u;
            }
        }
        if (ShadowCatcherEnds(*this, hits, segments, v.flags)) {
            finish();
            return;
        }
        if (budget == 0) {
            segments[segments.Count() - 2].endSelection = 0.0f;
            segments.RemoveAt(segments.Count() - 1, 1);
            finish();
            return;
        }
        PathSegment* fresh = &segments[segments.Count() - 1];
        fresh->weight = Spectrum(&bandTable);
        float o[3];
        const bool sampled = v.bsdf->Sample(v.incoming, v.point, pathState, o, fresh->weight);
        pathState.eventProbability = pathState.lobeProbability;
        PathSegment* arriving = &segments[segments.Count() - 2];
        if (!sampled) {
            arriving->endSelection = pathState.eventProbability;
            segments.RemoveAt(segments.Count() - 1, 1);
            finish();
            return;
        }
        const IntersectionRecord& hit = hits[hits.Count() - 1];
        float w[3];
        if (!WorldDirection(*this, hit, *arriving, *fresh, o, w)) {
            finish();
            return;
        }
        FillSegment(*this, *arriving, *fresh, w, 1.0f);
        TrackMedia(*this, hit, v);
        NextRay(ray, hit, w, length);
        const uint32_t event = pathState.sampledComponent;
        if (regularization != 0) {
            if (event == kPassThrough) {
                fresh->eyeDensityRoot = double(roughnessSum);
            } else if (roughnessSum >= threshold) {
                arriving->endSelection = budget != 0 ? pathState.eventProbability : 0.0f;
                segments.RemoveAt(segments.Count() - 1, 1);
                finish();
                return;
            } else {
                const float q = (event & kVolumeEvents) != 0 ? 0.0f : pathState.sampledRoughness;
                runningMax = q > runningMax ? q : runningMax;
                roughnessSum += runningMax;
                fresh->eyeDensityRoot = double(roughnessSum);
            }
            if ((event & kDiffuse) != 0) {
                ++diffuseCount;
            }
        }
        if (event == kPassThrough) {
            --passThroughLeft;
        }
        if (!(event == kPassThrough && passThroughLeft > 0)) {
            --budget;
        }
    }
}

bool TracingContext::ExtendPathFromHit(RaySegment& ray, IntersectionArray& hits, PathSegmentArray& segments,
                                       int32_t& remaining, float length)
{
    if (hits.Count() == 0 || segments.Count() != hits.Count()) {
        return false;
    }
    segments.Append(PathSegment());
    Vertex v;
    PrepareVertex(*this, hits, segments, v);
    if (ShadowCatcherEnds(*this, hits, segments, v.flags)) {
        return false;
    }
    PathSegment* fresh = &segments[segments.Count() - 1];
    fresh->weight = Spectrum(&bandTable);
    float o[3];
    const bool sampled = v.bsdf->Sample(v.incoming, v.point, pathState, o, fresh->weight);
    pathState.eventProbability = pathState.lobeProbability;
    PathSegment* arriving = &segments[segments.Count() - 2];
    if (!sampled || remaining == 0) {
        arriving->endSelection = sampled ? 0.0f : (remaining != 0 ? pathState.eventProbability : 0.0f);
        segments.RemoveAt(segments.Count() - 1, 1);
        return false;
    }
    const IntersectionRecord& hit = hits[hits.Count() - 1];
    float w[3];
    if (!WorldDirection(*this, hit, *arriving, *fresh, o, w)) {
        return false;
    }
    FillSegment(*this, *arriving, *fresh, w, 1.0f);
    TrackMedia(*this, hit, v);
    NextRay(ray, hit, w, length);
    --remaining;
    return true;
}

}  // namespace mireo
