// Connections of an eye vertex with a light vertex or a sky sample: the
// contribution of the complete path with its throughputs, shading-normal
// factor, roulette against a reference, shadow ray, media and the
// balance-heuristic weight against every other strategy.

#include <cfloat>
#include <cmath>

#include "core/object/Emitter.h"
#include "core/object/MediumObject.h"
#include "engines/ConnectionServices.h"
#include "engines/HitShading.h"
#include "engines/TracingContext.h"
#include "scene/Environment.h"
#include "scene/GlobalSettings.h"
#include "scene/ShadowRays.h"
#include "shading/Sampler.h"

namespace mireo {

namespace {

constexpr float kTinyLength = 1.1754944e-38f;
constexpr uint32_t kPassThroughEvent = 0x80u;
constexpr uint32_t kSpecularEvents = 0x60u;
constexpr uint32_t kPassesSurfaceFlag = 0x200u;

bool IsMediumPoint(const IntersectionRecord& hit)
{
    return hit.media[0] != nullptr;
}

bool OnShadowCatcher(const IntersectionRecord& hit)
{
    const Model* model = HitModel(hit);
    return model != nullptr && (model->GetFlags() & kModelShadowCatcher) != 0;
}

void BackDirection(const PathSegment& arriving, float out[3])
{
    for (int k = 0; k < 3; ++k) out[k] = -arriving.direction[k];
}

void Normalized(const double from[3], const double to[3], float out[3])
{
    const double d[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int k = 0; k < 3; ++k) out[k] = float(length >= double(kTinyLength) ? d[k] / length : d[k]);
}

float BandSum(const Spectrum& s)
{
    float sum = 0.0f;
    for (float v : s.values) sum += v;
    return sum;
}

// The 0x40000 rule: the ratio sum is lowered by 3, floored at 0.
double Lowered(double sum, uint32_t flags)
{
    if ((flags & kLoweredRatioSum) == 0) {
        return sum;
    }
    return sum < 3.0 ? 0.0 : sum - 3.0;
}

// The sky entry's (or light entry's) share of the total power over its
// selection probability: the shadow-catcher scale of a light sample.
float CatcherScale(const LightSet& set, uint32_t entry)
{
    if (entry >= set.entries.Count()) {
        return 0.0f;
    }
    const LightEntry& e = set.entries[entry];
    return e.power * set.inverseTotalPower / (1e-12f + e.probability);
}

}  // namespace

uint8_t* TracingContext::HitDataOf(const IntersectionRecord& hit)
{
    const uint32_t offset = hit.flagWords[0] >> 2;
    return (!hitData.IsEmpty() && offset < hitData.Count()) ? hitData.Items() + offset : nullptr;
}

void TracingContext::PrepareVertexQuery(RayState& query, const IntersectionRecord& hit, uint32_t vertexIndex,
                                        uint8_t adjoint)
{
    query.hitRecord = HitDataOf(hit);
    query.adjoint = adjoint;
    const Model* model = HitModel(hit);
    const bool surface = !IsMediumPoint(hit);
    query.surfaceFlag = (vertexIndex > 1 && surfaceFlagSource != 0 &&
                         (!surface || (model != nullptr && (model->GetFlags() & kPassesSurfaceFlag) != 0)))
                            ? 1
                            : 0;
    if (surface) {
        PrepareHitQuery(query, hit, query.hitRecord);
    }
}

bool TracingContext::SourceIsSkyPortal(const IntersectionArray& lightHits) const
{
    if (skyMapsForRays == 0 || lightHits.Count() == 0) {
        return false;
    }
    const Emitter* emitter = EmitterOfLightVertex(lightHits[0]);
    return emitter != nullptr && emitter->GetEmitterType() == EmitterTypeSkyPortal;
}

float TracingContext::ThinnedSourceFactor(uint32_t t, const PathSegmentArray& lightSegments) const
{
    const PathSegment& start = lightSegments[0];
    if (start.thinned == 0 || t <= 1 || start.kind == PathSegment::kEmitterSurface) {
        return 1.0f;
    }
    uint32_t k = 2;
    while (k < t && lightSegments[k].event == kPassThroughEvent) ++k;
    return (lightSegments[k].event & kSpecularEvents) != 0 ? start.endSelection : 1.0f;
}

bool TracingContext::StrategyRatioSums(uint32_t s, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                       uint32_t t, IntersectionArray& lightHits, PathSegmentArray& lightSegments,
                                       bool catcher, double& fewerEye, double& moreEye, float& sourceFactor)
{
    fewerEye = moreEye = 0.0;
    sourceFactor = 1.0f;
    if (catcher) {
        return true;
    }
    const PathSegment& start = lightSegments[0];
    if (unidirectionalWeights != 0 || start.sourceOnly != 0) {
        if (t > 0) {
            return false;
        }
        if (start.kind == PathSegment::kEmitterSurface && s > 0) {
            moreEye = double(DirectLightPdfRatio(s, eyeHits, eyeSegments, lightHits[0], start));
        }
        return true;
    }
    const PathView path{int32_t(s), int32_t(t), &eyeHits, &eyeSegments, &lightHits, &lightSegments};
    if (!ConnectionRatioSums(path, fewerEye, moreEye)) {
        return false;
    }
    sourceFactor = ThinnedSourceFactor(t, lightSegments);
    return true;
}

uint32_t TracingContext::ConnectToSkySample(uint32_t s, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                            const PathSegment& sample, Spectrum& out)
{
    if (s >= eyeHits.Count() || s >= eyeSegments.Count()) {
        return 0;
    }
    const IntersectionRecord& at = eyeHits[s];
    const float* w = sample.direction;
    const bool catcher = OnShadowCatcher(at);
    uint32_t c = 0;
    if (catcher) {
        if (!(Dot3(eyeSegments[s].direction, at.geometricNormal) * Dot3(at.geometricNormal, w) < 0.0f) ||
            !EvaluateBackgroundBehind(s, eyeHits, eyeSegments, out)) {
            return 0;
        }
        c = 2;
    } else {
        float back[3];
        BackDirection(eyeSegments[s], back);
        lightState.adjoint = 0;
        out = Spectrum(0.0f, &bandTable);
        c = EvaluateScatteringTowards(back, at, w, lightState, out, HitDataOf(at), directLightingMask);
        if (c == 0) {
            return 0;
        }
    }
    out.basis = &bandTable;

    Spectrum transmittance(1.0f, &bandTable);
    float visibility = 1.0f;
    shadowHits.SetCount(0);
    if (environment != nullptr && noShadowRays == 0 &&
        !TraceShadow(at, w, *environment, lightState, transmittance, visibility, shadowHits, rayTime, threadSlot,
                     nullptr)) {
        return 0;
    }
    transmittance.basis = &bandTable;
    float j = 1.0f;
    if (globalMediumEnabled != 0 || shadowHits.Count() != 0) {
        Spectrum m(1.0f, &bandTable);
        if (LightSampleMediumFactors(at, w, globalSettings, pathState, m, shadowHits, mediumStack, spareStack)) {
            transmittance *= m;
        }
    }
    if (!catcher) {
        float back[3];
        BackDirection(eyeSegments[s], back);
        pathState.arrivingThroughput = &eyeSegments[s].throughput;
        const float e = VertexDensity(at, s, back, w, false, true);
        const double f = Lowered(double(visibility) * double(j) * double(e) / double(sample.forwardDensity), c);
        transmittance *= float(1.0 / (f + 1.0));
        if (skyMapsForRays != 0 && globalSettings != nullptr) {
            float q = 1.0f;
            uint32_t flags = 0;
            if (IsMediumPoint(at)) {
                q = static_cast<const MediumObject*>(at.media[0])->GetBlendWeight(back, at.position, w, 0x101Eu);
            } else {
                flags = Dot3(back, at.shadingNormal) * Dot3(w, at.shadingNormal) > 0.0f ? 32u : 64u;
            }
            Spectrum sky(0.0f, &bandTable);
            globalSettings->EvaluateForRay(w, flags, q, sky);
            sky.basis = &bandTable;
            transmittance *= sky;
        }
    }
    if (((c | eyeSegments[s].pathEvents) & kDispersiveEvent) != 0) {
        KeepHeroBand(transmittance);
    }
    out *= transmittance;
    return c;
}

bool TracingContext::ConnectVertices(uint32_t s, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                     uint32_t t, IntersectionArray& lightHits, PathSegmentArray& lightSegments,
                                     Spectrum& out, const Spectrum* reference)
{
    if (s >= eyeHits.Count() || s >= eyeSegments.Count() || t >= lightHits.Count() ||
        t >= lightSegments.Count()) {
        return false;
    }
    const IntersectionRecord& eye = eyeHits[s];
    const IntersectionRecord& light = lightHits[t];
    const PathSegment& start = lightSegments[0];

    if (t == 0 && start.kind == PathSegment::kSkyDirection) {
        if (s == 0 || ConnectToSkySample(s, eyeHits, eyeSegments, start, out) == 0) {
            return false;
        }
        out *= eyeSegments[s].throughput;
        if (!OnShadowCatcher(eye)) {
            out *= start.throughput;
        } else {
            const LightSet& set = GetLightSet();
            out *= set.entries.Count() != 0 ? CatcherScale(set, set.entries.Count() - 1) : 0.0f;
        }
        return true;
    }

    const bool catcher = s > 0 && t == 0 && OnShadowCatcher(eye);
    out = Spectrum(0.0f, &bandTable);
    uint32_t c = 0;
    if (s > 0 && t > 0) {
        float eyeBack[3], lightBack[3];
        BackDirection(eyeSegments[s], eyeBack);
        BackDirection(lightSegments[t], lightBack);
        c = ConnectHits(eyeBack, eye, light, lightBack, lightState, out, HitDataOf(eye), HitDataOf(light),
                        directLightingMask);
    } else if (catcher) {
        c = EvaluateBackgroundBehind(s, eyeHits, eyeSegments, out) ? 2u : 0u;
    } else if (s > 0) {
        float eyeBack[3];
        BackDirection(eyeSegments[s], eyeBack);
        c = ConnectToLightPoint(eyeBack, eye, light, lightState, out, HitDataOf(eye), directLightingMask);
    } else {
        // Light tracing: the light vertex towards the lens point.
        float d[3];
        Normalized(light.position, eye.position, d);
        if (t == 0 || !(Dot3(d, light.geometricNormal) * Dot3(d, light.shadingNormal) > 0.0f)) {
            return false;
        }
        float back[3];
        BackDirection(lightSegments[t], back);
        PrepareVertexQuery(lightState, light, t, 1);
        if (IsMediumPoint(light)) {
            const auto* medium = static_cast<const MediumObject*>(light.media[0]);
            c = medium->EvaluateScattering(back, light.position, lightState, d, out,
                                           static_cast<const GatheredModelEntry*>(light.media[1]),
                                           directLightingMask);
        } else {
            c = EvaluateBsdfAtHit(back, light, d, lightState, out, directLightingMask);
        }
    }
    if (c == 0) {
        return false;
    }
    out.basis = &bandTable;

    float g = 1.0f;
    if (t > 0 && !IsMediumPoint(light)) {
        float u[3];
        Normalized(light.position, eye.position, u);
        const float* v = lightSegments[t].direction;
        float h = Dot3(v, light.geometricNormal), l = Dot3(v, light.shadingNormal);
        float o = Dot3(u, light.geometricNormal), m = Dot3(u, light.shadingNormal);
        if (h * l <= 0.0f || o * m <= 0.0f) {
            return false;
        }
        if (h < 0.0f) h = -h, l = -l;
        if (o < 0.0f) o = -o, m = -m;
        g = std::fmin(shadingNormalClamp,
                      std::fmax(0.04f, l) * std::fmax(0.04f, o) / (std::fmax(0.04f, h) * std::fmax(0.04f, m)));
    }

    if (SourceIsSkyPortal(lightHits)) {
        EvaluatePortalSky(s, eyeHits, eyeSegments, t, lightHits, lightSegments, out);
    }

    out *= eyeSegments[s].throughput;
    if (catcher) {
        out *= CatcherScale(GetLightSet(), lightHits[0].objectIndex);
    } else {
        out *= lightSegments[t].throughput;
    }

    const float y = g * 0.125f * BandSum(out);
    if (!(y >= FLT_MIN)) {
        return false;
    }
    float survival = 1.0f;
    if (reference != nullptr) {
        const float bar = 0.0025f * BandSum(*reference);
        if (y < bar) {
            const float u = pathState.sampler != nullptr ? pathState.sampler->Next1D() : 0.0f;
            if (y <= u * bar) {
                return false;
            }
            survival = y / bar;
        }
    }

    Spectrum transmittance(1.0f, &bandTable);
    float visibility = 1.0f;
    shadowHits.SetCount(0);
    if (noShadowRays == 0 && environment != nullptr &&
        !TraceShadowToSample(eye, light, *environment, lightState, transmittance, visibility, shadowHits, rayTime,
                             threadSlot, nullptr)) {
        return false;
    }
    transmittance.basis = &bandTable;

    double fewerEye = 0.0, moreEye = 0.0;
    float sourceFactor = 1.0f;
    if (!StrategyRatioSums(s, eyeHits, eyeSegments, t, lightHits, lightSegments, catcher, fewerEye, moreEye,
                           sourceFactor)) {
        return false;
    }

    float a = 1.0f, b = 1.0f;
    if (mediaEnabled != 0) {
        Spectrum m(1.0f, &bandTable);
        if (ConnectionMediumFactors(eye, light, pathState, m, shadowHits, mediumStack, spareStack)) {
            transmittance *= m;
        }
    }

    const double ratio = Lowered(fewerEye * (double(a) * double(visibility)) + moreEye * (double(visibility) * b), c);
    const double weight = double(g) / ((1.0 + ratio) * double(survival) * double(sourceFactor));
    out *= transmittance;
    out *= float(weight);
    if (((eyeSegments[s].pathEvents | c | lightSegments[t].pathEvents) & kDispersiveEvent) != 0) {
        KeepHeroBand(out);
    }
    return true;
}

bool TracingContext::ConnectVerticesPrepared(uint32_t s, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                             uint32_t t, IntersectionArray& lightHits,
                                             PathSegmentArray& lightSegments, Spectrum& out,
                                             const ConnectionRecord& record)
{
    if (s >= eyeHits.Count() || s >= eyeSegments.Count() || t >= lightHits.Count() ||
        t >= lightSegments.Count()) {
        return false;
    }
    const IntersectionRecord& eye = eyeHits[s];
    const PathSegment& start = lightSegments[0];
    float back[3];
    BackDirection(eyeSegments[s], back);

    if (t == 0 && start.kind == PathSegment::kSkyDirection) {
        uint32_t c = 0;
        if (record.beyondJoin != 0) {
            out = record.contribution;
        } else {
            if (s == 0) {
                return false;
            }
            lightState.adjoint = 0;
            out = Spectrum(0.0f, &bandTable);
            c = EvaluateScatteringTowards(back, eye, start.direction, lightState, out, HitDataOf(eye),
                                          directLightingMask);
            if (c == 0) {
                return false;
            }
            out *= record.contribution;
        }
        out.basis = &bandTable;
        pathState.arrivingThroughput = &eyeSegments[s].throughput;
        const float e = s > 0 ? VertexDensity(eye, s, back, start.direction, false, true) : 0.0f;
        const double f = Lowered(double(record.eyeSideScale) * double(e) / double(start.forwardDensity),
                                 c | record.events);
        out *= float(1.0 / (f + 1.0));
        if ((((c & 0xff00u) | record.events | eyeSegments[s].pathEvents) & kDispersiveEvent) != 0) {
            KeepHeroBand(out);
        }
        out *= eyeSegments[s].throughput;
        return true;
    }

    uint32_t c = 0;
    if (s == 0 || record.beyondJoin != 0) {
        out = record.contribution;
    } else {
        float d[3];
        Normalized(eye.position, lightHits[t].position, d);
        lightState.adjoint = 0;
        out = Spectrum(0.0f, &bandTable);
        c = EvaluateScatteringTowards(back, eye, d, lightState, out, HitDataOf(eye), directLightingMask);
        if (c == 0) {
            return false;
        }
        out *= record.contribution;
    }
    out.basis = &bandTable;

    if (SourceIsSkyPortal(lightHits)) {
        EvaluatePortalSky(s, eyeHits, eyeSegments, t, lightHits, lightSegments, out);
    }
    out *= eyeSegments[s].throughput;
    if (!(0.125f * BandSum(out) >= FLT_MIN)) {
        return false;
    }

    const bool catcher = s > 0 && t == 0 && OnShadowCatcher(eye);
    double fewerEye = 0.0, moreEye = 0.0;
    float sourceFactor = 1.0f;
    if (!StrategyRatioSums(s, eyeHits, eyeSegments, t, lightHits, lightSegments, catcher, fewerEye, moreEye,
                           sourceFactor)) {
        return false;
    }
    const double ratio = Lowered(double(record.lightSideScale) * fewerEye + double(record.eyeSideScale) * moreEye,
                                 c | record.events);
    out *= float(1.0 / (double(sourceFactor) * (ratio + 1.0)));
    if ((((c & 0xff00u) | record.events | eyeSegments[s].pathEvents) & kDispersiveEvent) != 0) {
        KeepHeroBand(out);
    }
    return true;
}

}  // namespace mireo
