// Repaint factor of a path: at every vertex on a material with a given
// repaint identifier the share of the scattering that its diffuse
// reflection contributes is removed (down to a small residual), the rest
// kept.

#include <cfloat>
#include <cmath>

#include "core/object/MediumObject.h"
#include "engines/ConnectionServices.h"
#include "engines/HitShading.h"
#include "engines/TracingContext.h"
#include "scene/Environment.h"

namespace mireo {

namespace {

constexpr uint32_t kDiffuse = 0x02u, kDiffuseAndGlossy = 0x0Au;

bool IsMediumPoint(const IntersectionRecord& hit)
{
    return hit.media[0] != nullptr;
}

bool MatchesRepaint(const IntersectionRecord& hit, uint32_t id)
{
    if (IsMediumPoint(hit)) {
        return false;
    }
    const Model* model = HitModel(hit);
    const Appearance& appearance =
        model != nullptr ? OrDefault<Appearance>(model->AppearanceSlot()) : SharedDefaultAppearance();
    return appearance.repaintId == id;
}

// A world direction in the hit's shading frame, z negated when it
// disagrees with the geometric side (kept for the second direction of a
// Shadow Tight model).
void ToLocal(const IntersectionRecord& hit, const float w[3], bool sideCorrected, float out[3])
{
    out[0] = Dot3(w, hit.tangent);
    out[1] = Dot3(w, hit.bitangent);
    out[2] = Dot3(w, hit.shadingNormal);
    if (sideCorrected && Dot3(w, hit.geometricNormal) * out[2] <= 0.0f) {
        out[2] = -out[2];
    }
}

void Direction(const double from[3], const double to[3], float out[3])
{
    const double d[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    const float f[3] = {float(d[0]), float(d[1]), float(d[2])};
    const float length = std::sqrt(Dot3(f, f));
    for (int k = 0; k < 3; ++k) out[k] = length >= FLT_MIN ? f[k] / length : f[k];
}

}  // namespace

bool TracingContext::RepaintVertexRatio(const PathSegment& incoming, const IntersectionRecord& vertex,
                                        const PathSegment& outgoing, const IntersectionRecord* next, float out[8],
                                        float residual)
{
    if (IsMediumPoint(vertex)) {
        return false;
    }
    const bool tight = IsTightHit(vertex, Environment::displacedFlagMask);
    const float back[3] = {-incoming.direction[0], -incoming.direction[1], -incoming.direction[2]};
    float wi[3], wo[3];
    ToLocal(vertex, back, true, wi);
    ToLocal(vertex, outgoing.direction, !tight, wo);
    pathState.hitRecord = HitDataOf(vertex);
    PrepareHitQuery(pathState, vertex, pathState.hitRecord);
    Spectrum f(0.0f, &bandTable);
    const ShadingPoint point = ShadingPointOf(vertex);
    if (HitModelBsdf(vertex).Evaluate(wi, point, pathState, wo, f, kDiffuse) == 0) {
        return false;
    }
    if (mediaEnabled != 0 && next != nullptr) {
        Spectrum transmittance(1.0f, &bandTable);
        if (TransmittanceTo(vertex, *next, &pathState, transmittance)) {
            f *= transmittance;
        }
    }
    for (int k = 0; k < Spectrum::kBands; ++k) {
        const float j = outgoing.weight.values[k] * outgoing.forwardDensity;
        out[k] = j > FLT_MIN ? (j - f.values[k] * (1.0f - residual)) / j : 0.0f;
    }
    return true;
}

bool TracingContext::RepaintConnectionVertex(const IntersectionRecord& vertex, const float back[3],
                                             const float toward[3], Spectrum& out)
{
    const bool tight = IsTightHit(vertex, Environment::displacedFlagMask);
    float wb[3], wt[3];
    ToLocal(vertex, back, true, wb);
    ToLocal(vertex, toward, !tight, wt);
    if (!(wb[2] * wt[2] > 0.0f)) {
        return true;  // a transmission leaves the factor unchanged
    }
    const BSDF& bsdf = HitModelBsdf(vertex);
    if ((bsdf.componentFlags & kDiffuseAndGlossy) == kDiffuseAndGlossy) {
        pathState.hitRecord = HitDataOf(vertex);
        PrepareHitQuery(pathState, vertex, pathState.hitRecord);
        const ShadingPoint point = ShadingPointOf(vertex);
        Spectrum f2(0.0f, &bandTable), f10(0.0f, &bandTable);
        if (bsdf.Evaluate(wb, point, pathState, wt, f2, kDiffuse) != 0 &&
            bsdf.Evaluate(wb, point, pathState, wt, f10, kDiffuseAndGlossy) != 0) {
            for (int k = 0; k < Spectrum::kBands; ++k) {
                const float total = f10.values[k];
                out.values[k] *= total > FLT_MIN ? (total - f2.values[k] * (1.0f - kRepaintResidual)) / total : 0.0f;
            }
        }
    } else if ((bsdf.componentFlags & kDiffuse) != 0) {
        out *= kRepaintResidual;
    }
    return true;
}

void TracingContext::RepaintSubpath(Spectrum& out, uint32_t last, IntersectionArray& hits,
                                    PathSegmentArray& segments, uint32_t id)
{
    for (uint32_t i = 2; i <= last && i < segments.Count() && i - 1 < hits.Count(); ++i) {
        if (!MatchesRepaint(hits[i - 1], id)) {
            continue;
        }
        const uint32_t event = segments[i].event;
        if ((event & kDiffuseAndGlossy) == kDiffuseAndGlossy) {
            float ratio[Spectrum::kBands];
            const IntersectionRecord* next = i < hits.Count() ? &hits[i] : nullptr;
            if (RepaintVertexRatio(segments[i - 1], hits[i - 1], segments[i], next, ratio, kRepaintResidual)) {
                for (int k = 0; k < Spectrum::kBands; ++k) out.values[k] *= ratio[k];
            }
        } else if ((event & kDiffuse) != 0) {
            out *= kRepaintResidual;
        }
    }
}

Spectrum& TracingContext::RepaintFactor(Spectrum& out, uint32_t n, IntersectionArray& eyeHits,
                                        PathSegmentArray& eyeSegments, uint32_t a, IntersectionArray& lightHits,
                                        PathSegmentArray& lightSegments, uint32_t id)
{
    out = Spectrum(1.0f, &bandTable);
    if (n >= 2) {
        RepaintSubpath(out, n, eyeHits, eyeSegments, id);
    }
    if (a == kNoLightVertex || a >= lightHits.Count() || n >= eyeHits.Count() || n >= eyeSegments.Count()) {
        return out;
    }
    if (n >= 1 && MatchesRepaint(eyeHits[n], id)) {
        float toward[3];
        if (a == 0 && !lightSegments.IsEmpty() && lightSegments[0].kind == PathSegment::kSkyDirection) {
            for (int k = 0; k < 3; ++k) toward[k] = lightSegments[0].direction[k];
        } else {
            Direction(eyeHits[n].position, lightHits[a].position, toward);
        }
        const float* arriving = eyeSegments[n].direction;
        const float back[3] = {-arriving[0], -arriving[1], -arriving[2]};
        RepaintConnectionVertex(eyeHits[n], back, toward, out);
    }
    if (a > 1) {
        RepaintSubpath(out, a, lightHits, lightSegments, id);
    }
    if (a == 0 || a >= lightSegments.Count()) {
        return out;
    }
    const IntersectionRecord& vertex = lightHits[a];
    if (MatchesRepaint(vertex, id)) {
        float toward[3];
        Direction(vertex.position, eyeHits[n].position, toward);
        const float* arriving = lightSegments[a].direction;
        const float back[3] = {-arriving[0], -arriving[1], -arriving[2]};
        RepaintConnectionVertex(vertex, back, toward, out);
    }
    return out;
}

}  // namespace mireo
