// Path starts: eye paths at the camera, light paths at a sampled emitter
// and cache rays from a vertex a pass already holds, each handed to a ray
// walk; eye and cache paths that leave the scene towards the sun end on it.

#include <cmath>

#include "core/object/Appearance.h"
#include "core/object/Camera.h"
#include "core/object/Emittance.h"
#include "core/object/Emitter.h"
#include "core/object/Model.h"
#include "engines/TracingContext.h"
#include "scene/Light.h"

namespace mireo {

namespace {

constexpr uint32_t kNoPrimitive = 0xFFFFFFFFu;
constexpr uint32_t kDiffuseGlossyAndMedium = 0x101Eu;
constexpr uint32_t kSpecularEvents = 0xE0u;

uintptr_t Word(const ObjectRef& appearance)
{
    return reinterpret_cast<uintptr_t>(appearance.Get());
}

const Emitter& EmitterOf(const ObjectRef& emittance)
{
    if (!emittance) {
        return SharedDefaultEmitter();
    }
    const Emitter* emitter = static_cast<const Emittance&>(*emittance).GetEmitterConst();
    return emitter != nullptr ? *emitter : SharedDefaultEmitter();
}

const ObjectRef& ModelEmittance(const GatheredModelEntry& entry)
{
    const Appearance& appearance = OrDefault<Appearance>(OrDefault<Model>(entry.model).AppearanceSlot());
    return appearance.renderEmittance ? appearance.renderEmittance : appearance.emittance;
}

// The render-time emitter of a light-path start vertex.
const Emitter& SourceEmitter(const IntersectionRecord& vertex)
{
    if (vertex.light != nullptr) {
        return EmitterOf(static_cast<const Light*>(vertex.light)->emittance);
    }
    if (vertex.entry != nullptr) {
        return EmitterOf(ModelEmittance(*vertex.entry));
    }
    return SharedDefaultEmitter();
}

double Distance(const IntersectionRecord& a, const IntersectionRecord& b)
{
    const double d[3] = {a.position[0] - b.position[0], a.position[1] - b.position[1], a.position[2] - b.position[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

void StartEntry(PathSegment& entry, int16_t kind, const WavelengthSample* table)
{
    entry.kind = kind;
    entry.segmentFlags = 0;
    entry.throughput = Spectrum(1.0f, table);
    entry.weight = Spectrum(1.0f, table);
    entry.roughness = 1.0f;
    entry.endSelection = 1.0f;
    entry.forwardDensity = 1.0f;
    entry.reverseDensity = 1.0f;
    entry.pathEvents = 0;
    entry.event = 0;
    entry.thinned = entry.sourceOnly = 0;
}

// At most three diffuse, glossy or medium events, each pair separated by a
// specular one, none first or last.
bool RedistributableEvents(const PathSegmentArray& segments)
{
    uint32_t state = kDiffuseGlossyAndMedium;
    uint32_t count = 0;
    for (uint32_t i = 2; i < segments.Count(); ++i) {
        const uint32_t y = segments[i].event & kDiffuseGlossyAndMedium;
        if (state != 0 && y != 0) {
            return false;
        }
        if (y != 0) {
            ++count;
        }
        if ((segments[i].event & TracingContext::kPassThrough) == 0) {
            state = y;
        }
    }
    return state == 0 && count <= 3;
}

}  // namespace

void TracingContext::WalkEyePath(RaySegment& ray, IntersectionArray& hits, PathSegmentArray& segments, int32_t budget,
                                 float length)
{
    if (regularizedWalk != 0) {
        ExtendPathRegularized(ray, hits, segments, budget, length);
    } else if (volumetricScattering != 0) {
        ExtendPathInMedia(ray, hits, segments, budget);
    } else {
        ExtendPath(ray, hits, segments, budget);
    }
}

void TracingContext::CompleteWithSun(IntersectionArray& hits, PathSegmentArray& segments)
{
    if (hasSun == 0 || hits.IsEmpty() || segments.IsEmpty()) {
        return;
    }
    const LightSet& set = GetLightSet();
    if (set.sunIndex < 0) {
        return;
    }
    const MediumEntry bottom = mediumStack.IsEmpty() ? MediumEntry{} : mediumStack[0];
    const PathSegment& last = segments[segments.Count() - 1];
    const uint32_t events = last.pathEvents;
    if (hits.Count() < segments.Count()) {
        bool tried = (events & kDiffuseGlossyAndMedium) == 0 || set.useSunModel != 0;
        if (!tried && sunRedistribution != 0 && segments.Count() >= 4 && segments.Count() <= 20 &&
            (events & 0x40u) != 0) {
            float sum = 0.0f;
            for (float band : last.throughput.values) sum += band;
            tried = sum > 0.0f && RedistributableEvents(segments);
        }
        if (!tried) {
            return;
        }
        const uint32_t n = hits.Count();
        if (!hits.Append(IntersectionRecord())) {
            return;
        }
        const double origin[3] = {hits[n - 1].position[0], hits[n - 1].position[1], hits[n - 1].position[2]};
        IntersectionRecord& sun = hits[n];
        if (set.HitSun(origin, segments[segments.Count() - 1].direction, sun)) {
            sun.surroundingAppearance = bottom.appearance;
            sun.surroundingOwner = bottom.owner;
            segments[segments.Count() - 1].endSelection = 0.0f;
        } else {
            hits.RemoveAt(n, 1);
        }
        return;
    }
    if (sunThroughPortals == 0 || hits.Count() < 2) {
        return;
    }
    IntersectionRecord& end = hits[hits.Count() - 1];
    if (end.entry == nullptr || SourceEmitter(end).GetEmitterType() != Emitter::kSkyPortal) {
        return;
    }
    const IntersectionRecord& before = hits[hits.Count() - 2];
    const double origin[3] = {before.position[0], before.position[1], before.position[2]};
    if (set.HitSun(origin, segments[segments.Count() - 1].direction, end)) {
        end.surroundingAppearance = bottom.appearance;
        end.surroundingOwner = bottom.owner;
    }
}

void TracingContext::TraceEyeRay(float& x, float& y, IntersectionArray& hits, PathSegmentArray& segments)
{
    if ((hits.Capacity() < 1 && !hits.Reserve(1)) || (segments.Capacity() < 2 && !segments.Reserve(2))) {
        hits.SetCount(0);
        segments.SetCount(0);
        return;
    }
    hits.SetCount(1);
    segments.SetCount(2);
    Sampler* draw = pathState.sampler;
    const Camera& eye = camera != nullptr ? *camera : SharedDefaultCamera();

    // The camera vertex.
    IntersectionRecord& vertex = hits[0];
    const uint8_t keep = vertex.flags & IntersectionRecord::kKeepBaseNormal;
    vertex.Reset();
    vertex.flags = keep;
    Frame frame;
    eye.GetFrameAtTime(frame, rayTime);
    vertex.worldFrame = frame;
    for (int k = 0; k < 3; ++k) {
        vertex.position[k] = frame.origin[k];
        vertex.tangent[k] = frame.axisX[k];
        vertex.bitangent[k] = frame.axisY[k];
        vertex.shadingNormal[k] = frame.axisZ[k];
        vertex.geometricNormal[k] = frame.axisZ[k];
    }
    vertex.frontSide = 1;
    vertex.frameSet = 1;
    if (frame.mode > FrameMode::Orthonormal) {
        float n[3];
        Frame::Cross(n, frame.axisX, frame.axisY);
        const float length = std::sqrt(Frame::Dot(n, n));
        for (int k = 0; k < 3; ++k) vertex.geometricNormal[k] = length >= 1.1754944e-38f ? n[k] / length : n[k];
        Frame rigid = frame;
        rigid.Orthonormalize(2);
        for (int k = 0; k < 3; ++k) {
            vertex.tangent[k] = rigid.axisX[k];
            vertex.bitangent[k] = rigid.axisY[k];
            vertex.shadingNormal[k] = rigid.axisZ[k];
        }
    }
    if (keep == 0) {
        for (int k = 0; k < 3; ++k) vertex.baseNormal[k] = vertex.shadingNormal[k];
    }
    vertex.primitiveId = kNoPrimitive;
    vertex.flagWords[0] = (vertex.flagWords[0] & ~3u) | 1u;

    // Media around the camera.
    if (mediumStack.Count() > 1) {
        mediumStack.SetCount(1);
    }
    const ObjectRef& cameraMedium = const_cast<Camera&>(eye).InterfaceAppearanceSlot();
    if (cameraMedium) {
        mediumStack.Push(Word(cameraMedium), nullptr);
    }
    if (!mediumStack.IsEmpty()) {
        const MediumEntry& top = mediumStack[mediumStack.Count() - 1];
        vertex.surroundingAppearance = (top.appearance & ~uintptr_t(1)) | 1u;
        vertex.surroundingOwner = top.owner;
    }

    PathSegment& start = segments[0];
    StartEntry(start, PathSegment::kCameraVertex, &bandTable);
    float lens[3] = {frame.origin[0], frame.origin[1], frame.origin[2]};
    if (maxDepth == 0) {
        eye.LensPoint(lens, frame, draw);
        for (int k = 0; k < 3; ++k) start.direction[k] = lens[k];
        segments.SetCount(1);
        return;
    }

    if (sampleImagePosition != 0 && draw != nullptr) {
        float u = 0.0f, v = 0.0f;
        draw->Next2D(u, v);
        const float Y = float(regionTop) + float(regionBottom - regionTop) * v;
        const float X = float(regionLeft) + float(regionRight - regionLeft) * u;
        y = float(int32_t(Y));
        x = float(int32_t(X));
        draw->replay.PushFront(Y - y);
        draw->replay.PushFront(X - x);
    }

    RaySegment ray;
    eye.GenerateLensRay(ray, &x, &y, frame, draw, lens);

    PathSegment& first = segments[1];
    StartEntry(first, PathSegment::kCameraRay, &bandTable);
    if (unidirectionalWeights == 0) {
        const float end[3] = {float(ray.end[0]), float(ray.end[1]), float(ray.end[2])};
        first.forwardDensity = first.reverseDensity = eye.ProjectToImage(end, frame);
    }
    const double d[3] = {ray.end[0] - ray.origin[0], ray.end[1] - ray.origin[1], ray.end[2] - ray.origin[2]};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int k = 0; k < 3; ++k) first.direction[k] = float(length >= 2.2250738585072014e-308 ? d[k] / length : d[k]);
    x -= float(regionLeft);
    y -= float(regionTop);
    first.SetImagePosition(x, y);
    for (int k = 0; k < 3; ++k) start.direction[k] = lens[k];

    pathState.adjoint = 0;
    pathState.surfaceFlag = 0;
    pathState.trackRayKind =
        ((regularizedWalk != 0 && regularization != 0) || skyMapsForRays != 0 || alwaysTrackRayKind != 0) ? 1 : 0;
    pathState.hitRecord = nullptr;
    WalkEyePath(ray, hits, segments, int32_t(maxDepth) - 1, 0.0f);
    CompleteWithSun(hits, segments);
    if (draw != nullptr) {
        draw->replay.Clear();
    }
}

void TracingContext::StartLightPath(IntersectionArray& hits, PathSegmentArray& segments)
{
    const uint32_t wanted = (unidirectionalWeights == 0 && maxDepth > 0) ? 2 : 1;
    Sampler* draw = pathState.sampler;
    if ((hits.Capacity() < 1 && !hits.Reserve(1)) || (segments.Capacity() < wanted && !segments.Reserve(wanted))) {
        hits.SetCount(0);
        segments.SetCount(0);
        return;
    }
    hits.SetCount(1);
    segments.SetCount(wanted);
    IntersectionRecord& vertex = hits[0];
    vertex.Reset();
    PathSegment& start = segments[0];
    StartEntry(start, 0, lightQuery.bandTable);
    PathSegment* next = wanted == 2 ? &segments[1] : nullptr;
    if (next != nullptr) {
        StartEntry(*next, 0, lightQuery.bandTable);
    }
    double origin[3] = {0.0, 0.0, 0.0};
    const uint32_t r = GetLightSet().SamplePathStart(lightQuery, vertex, start, next, origin, rayTime);
    if (r == 0) {
        hits.SetCount(0);
        segments.SetCount(0);
        if (draw != nullptr) draw->replay.Clear();
        return;
    }

    if (mediumStack.Count() > 1) {
        mediumStack.SetCount(1);
    }
    const ObjectRef* around = nullptr;
    if (vertex.light != nullptr) {
        around = &static_cast<const Light*>(vertex.light)->interfaceAppearance;
    } else if (vertex.entry != nullptr) {
        around = &OrDefault<Model>(vertex.entry->model).InterfaceAppearanceSlot();
    }
    if (around != nullptr && *around) {
        mediumStack.Push(Word(*around), nullptr);
    }
    if (!mediumStack.IsEmpty()) {
        const MediumEntry& top = mediumStack[mediumStack.Count() - 1];
        vertex.surroundingAppearance = (top.appearance & ~uintptr_t(1)) | (vertex.frontSide != 0 ? 1u : 0u);
        vertex.surroundingOwner = top.owner;
    }
    vertex.flagWords[0] |= 3u;

    if (r == 1) {
        segments.SetCount(1);
        if (draw != nullptr) draw->replay.Clear();
        return;
    }

    PathSegment& first = segments[1];
    first.throughput = first.weight * segments[0].throughput;
    first.roughness = 1.0f;
    first.endSelection = 1.0f;
    first.reverseDensity = first.forwardDensity;
    first.pathEvents = 0;
    RaySegment ray;
    for (int k = 0; k < 3; ++k) {
        ray.origin[k] = origin[k];
        ray.further[k] = first.direction[k];
        ray.end[k] = origin[k] + double(first.direction[k]);
    }
    ray.kind = 0;
    ray.unbounded = 1;
    pathState.surfaceFlag = surfaceFlagSource;
    pathState.adjoint = 1;
    pathState.trackRayKind = (skyMapsForRays != 0 || alwaysTrackRayKind != 0) ? 1 : 0;
    pathState.hitRecord = nullptr;
    if (volumetricScattering != 0) {
        ExtendPathInMedia(ray, hits, segments, int32_t(maxDepth) - 1);
    } else {
        ExtendPath(ray, hits, segments, int32_t(maxDepth) - 1);
    }
    if (hits.Count() < segments.Count()) {
        segments.SetCount(hits.Count());
    }

    // Emitters whose falloff is not the inverse square: the chain of
    // specular bounces from the light keeps the falloff of its whole length.
    const Emitter& emitter = SourceEmitter(hits[0]);
    const bool inverseSquare = emitter.constantAttenuation == 0.0f && emitter.linearAttenuation == 0.0f &&
                               emitter.quadraticAttenuation == 1.0f;
    if (hits.Count() > 1 && segments[0].kind != PathSegment::kSkyDirection && !inverseSquare) {
        double d = Distance(hits[0], hits[1]);
        const auto factor = [&](double distance) {
            const float fd = float(distance);
            const float a = emitter.Attenuation(fd);
            return a != 0.0f ? fd * fd / a : 0.0f;
        };
        float f = factor(d);
        bool chain = true;
        for (uint32_t j = 1; j < segments.Count(); ++j) {
            if (j >= 2 && chain) {
                if ((segments[j].event & kSpecularEvents) != 0 && j < hits.Count()) {
                    d += Distance(hits[j - 1], hits[j]);
                    f = factor(d);
                } else {
                    chain = false;
                }
            }
            segments[j].throughput *= f;
        }
    }
    if (draw != nullptr) draw->replay.Clear();
}

void TracingContext::TraceCacheRay(IntersectionArray& hits, PathSegmentArray& segments, const MediumStack& media,
                                   float length, uint32_t extraComponents)
{
    if (&media != &mediumStack) {
        mediumStack.SetCount(0);
        if (mediumStack.Capacity() < media.Count()) {
            mediumStack.Reserve(media.Count());
        }
        for (const MediumEntry& entry : media) mediumStack.Append(entry);
    }
    if (hits.IsEmpty() || hits.Count() + 1 >= maxDepth) {
        return;
    }
    pathState.adjoint = 0;
    pathState.surfaceFlag = 0;
    pathState.trackRayKind =
        ((regularizedWalk != 0 && regularization != 0) || skyMapsForRays != 0 || alwaysTrackRayKind != 0) ? 1 : 0;
    pathState.hitRecord = nullptr;
    int32_t budget = int32_t(maxDepth) - int32_t(hits.Count()) - 1;
    const uint32_t mask = pathState.componentMask;
    pathState.componentMask = mask | extraComponents;
    lightState.componentMask = mask | extraComponents;
    RaySegment ray;
    ray.end[0] = ray.further[0] = 1.0;
    ray.unbounded = 0;
    const bool going = ExtendPathFromHit(ray, hits, segments, budget, length);
    pathState.componentMask = mask;
    lightState.componentMask = mask;
    if (going) {
        WalkEyePath(ray, hits, segments, budget, length);
    }
    CompleteWithSun(hits, segments);
    if (pathState.sampler != nullptr) {
        pathState.sampler->replay.Clear();
    }
}

}  // namespace mireo
