// The ray walks: a path is extended bounce by bounce through surfaces,
// pass-through layers and participating media, each vertex recorded as an
// IntersectionRecord and each segment as a PathSegment with its sample
// weight, throughput and densities.

#include <cmath>

#include "core/object/Appearance.h"
#include "core/object/BSDF.h"
#include "core/object/MaterialObject.h"
#include "core/object/MediumObject.h"
#include "core/object/Model.h"
#include "core/object/ShadingPoint.h"
#include "engines/TracingContext.h"
#include "scene/Environment.h"
#include "scene/GlobalSettings.h"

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

const Appearance& AppearanceAt(uintptr_t word)
{
    const auto* appearance = reinterpret_cast<const Appearance*>(word & ~uintptr_t(1));
    return appearance != nullptr ? *appearance : SharedDefaultAppearance();
}

uintptr_t Word(const ObjectRef& appearance)
{
    return reinterpret_cast<uintptr_t>(appearance.Get());
}

const BSDF& BsdfOf(const Appearance& appearance)
{
    const ObjectRef& material = appearance.renderMaterial ? appearance.renderMaterial : appearance.material;
    if (!material) {
        return SharedDefaultBsdf();
    }
    const BSDF* bsdf = static_cast<const MaterialObject&>(*material).GetBsdfSlotConst();
    return bsdf != nullptr ? *bsdf : SharedDefaultBsdf();
}

const MediumObject* MediumOf(const Appearance& appearance)
{
    const ObjectRef& medium = appearance.renderMedium ? appearance.renderMedium : appearance.medium;
    return medium ? &static_cast<const MediumObject&>(*medium) : nullptr;
}

// The medium on the side of a vertex where a point lies.
const MediumObject* MediumOnSide(const IntersectionRecord& vertex, const double point[3])
{
    if (vertex.media[0] != nullptr) {
        return static_cast<const MediumObject*>(vertex.media[0]);
    }
    const Model& model = ModelOf(vertex);
    if (vertex.entry != nullptr && vertex.light == nullptr && (model.GetFlags() & kVolumeBoundary) != 0) {
        double side = 0.0;
        for (int k = 0; k < 3; ++k) side += (point[k] - vertex.position[k]) * double(vertex.shadingNormal[k]);
        const bool front = side > 0.0;
        if (front == ((vertex.surroundingAppearance & 1u) != 0)) {
            return MediumOf(AppearanceAt(vertex.surroundingAppearance));
        }
        return MediumOf(OrDefault<Appearance>(model.AppearanceSlot()));
    }
    return MediumOf(AppearanceAt(vertex.surroundingAppearance));
}

ShadingPoint ShadingPointOf(const IntersectionRecord& hit)
{
    ShadingPoint point;
    point.parameters = hit.parameters;
    for (int k = 0; k < 3; ++k) {
        point.position[k] = hit.position[k];
        point.normal[k] = hit.shadingNormal[k];
        point.tangent[k] = hit.tangent[k];
        point.bitangent[k] = hit.bitangent[k];
    }
    point.upAxis = hit.swappedYZ;
    point.projections = hit.projections;
    point.shape = hit.shape;
    point.objectFrame = hit.worldFrame;
    return point;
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

bool SameAppearance(uintptr_t a, uintptr_t b)
{
    return (a & ~uintptr_t(1)) == (b & ~uintptr_t(1));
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
    v.bsdf = &BsdfOf(OrDefault<Appearance>(v.model->AppearanceSlot()));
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
    const BSDF& around = BsdfOf(AppearanceAt(hit.surroundingAppearance));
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
    if ((context.pathState.sampledComponent & TracingContext::kVolumeEvents) == 0 ||
        (v.flags & kVolumeBoundary) == 0) {
        return;
    }
    MediumStack& stack = context.mediumStack;
    const uintptr_t own = Word(v.model->AppearanceSlot());
    const void* record = hit.entry;
    if ((v.flags & kHasInterface) != 0) {
        if (stack.Count() < 2) {
            stack.Append(MediumStackEntry{own, record}, int32_t(TracingContext::kStackGrowth));
            return;
        }
        const MediumStackEntry top = stack[stack.Count() - 1];
        stack.SetCount(stack.Count() - 1);
        if (SameAppearance(top.appearance, own)) {
            stack.Append(MediumStackEntry{Word(v.model->InterfaceAppearanceSlot()), nullptr},
                         int32_t(TracingContext::kStackGrowth));
        } else {
            stack.Append(MediumStackEntry{own, record}, int32_t(TracingContext::kStackGrowth));
        }
        return;
    }
    if (stack.Count() > 1 && SameAppearance(stack[stack.Count() - 1].appearance, own)) {
        stack.SetCount(stack.Count() - 1);
    } else {
        stack.Append(MediumStackEntry{own, record}, int32_t(TracingContext::kStackGrowth));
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

// The surrounding appearance of a new surface vertex.
static void SetSurroundings(TracingContext& context, IntersectionRecord& hit)
{
    const Model& model = ModelOf(hit);
    const MediumStack& stack = context.mediumStack;
    const uintptr_t own = Word(model.AppearanceSlot());
    const uint32_t count = stack.Count();
    const bool leaving = count > 1 && SameAppearance(stack[count - 1].appearance, own);
    MediumStackEntry around;
    if ((model.GetFlags() & kHasInterface) != 0) {
        around = MediumStackEntry{Word(model.InterfaceAppearanceSlot()), nullptr};
    } else if (count > 0) {
        around = stack[leaving ? count - 2 : count - 1];
    }
    const bool side = leaving != (hit.frontSide != 0);
    hit.surroundingAppearance = (around.appearance & ~uintptr_t(1)) | (side ? 1u : 0u);
    hit.surroundingOwner = around.owner;
}

// Media attenuation of the arriving segment.
static void Attenuate(TracingContext& context, const IntersectionArray& hits, PathSegment& arriving)
{
    const IntersectionRecord& previous = hits[hits.Count() - 2];
    const IntersectionRecord& hit = hits[hits.Count() - 1];
    const MediumObject* medium = MediumOnSide(previous, hit.position);
    if (medium == nullptr) {
        return;
    }
    Spectrum transmittance(1.0f, &context.bandTable);
    if (medium->Transmittance(previous.position, hit.position, nullptr, transmittance)) {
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
        SetSurroundings(*this, hits[hits.Count() - 1]);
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
        SetSurroundings(*this, hits[hits.Count() - 1]);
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
