// Path evaluations of the precomputation passes: one strategy at a time
// for the light warm-up, the sky radiance of sky photons, and the gather
// paths of the irradiance cache (no direct term at the first hit, no light
// tracing).

#include <algorithm>

#include "engines/TracingContext.h"
#include "scene/GlobalSettings.h"

namespace mireo {

namespace {

constexpr uint32_t kDiffuseReflection = 0x02u;

bool WellFormed(const IntersectionArray& hits, const PathSegmentArray& segments)
{
    return segments.Count() >= hits.Count() && segments.Count() <= hits.Count() + 1;
}

}  // namespace

bool TracingContext::EvaluateStrategy(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                      IntersectionArray& lightHits, PathSegmentArray& lightSegments, Spectrum& out,
                                      float& filmX, float& filmY)
{
    const uint32_t nE = eyeHits.Count();
    const uint32_t sE = eyeSegments.Count();
    const uint32_t nL = lightHits.Count();
    if (nE == 0 || nL != lightSegments.Count() || sE < nE) {
        return false;
    }
    if (nE == sE) {
        if (nL > 0 && nE == 1) {
            if (lightTracing == 0) {
                return false;
            }
            float film[2];
            uint32_t pixel[2];
            if (!ConnectLightVertexToCamera(eyeHits, eyeSegments, nL - 1, lightHits, lightSegments, out, film,
                                            pixel)) {
                return false;
            }
            filmX = film[0];
            filmY = film[1];
            return true;
        }
        if (nL > 0) {
            return ConnectVertices(nE - 1, eyeHits, eyeSegments, nL - 1, lightHits, lightSegments, out, nullptr);
        }
        if (nE == 1 || !EvaluateEmissionHit(nE - 1, eyeHits, eyeSegments, lightHits, lightSegments, out)) {
            return false;
        }
        out *= eyeSegments[nE - 1].throughput;
        return true;
    }
    if (nL > 0 || escapedPathsEvaluated == 0 || !EvaluateEscapedPath(eyeHits, eyeSegments, out)) {
        return false;
    }
    out *= eyeSegments[sE - 1].throughput;
    return true;
}

void TracingContext::ApplySkyRadianceToPhoton(uint32_t i, const IntersectionArray& lightHits,
                                              const PathSegmentArray& lightSegments, Spectrum& power) const
{
    (void)lightHits;
    if (lightSegments.IsEmpty()) {
        power.SetZero();
        return;
    }
    uint32_t kind = kDiffuseReflection;
    float blend = 1.0f;
    if (i > 1 && lightSegments.Count() > 2) {
        kind = lightSegments[2].event;
        blend = lightSegments[2].roughness;
    }
    const GlobalSettings& settings = globalSettings != nullptr ? *globalSettings : SharedDefaultGlobalSettings();
    Spectrum sky(&bandTable);
    settings.EvaluateForRay(lightSegments[0].direction, kind, blend, sky);
    power *= sky;
}

Spectrum& TracingContext::EvaluateCachePath(Spectrum& out, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                            IntersectionArray& lightHits, PathSegmentArray& lightSegments, uint32_t a)
{
    out = Spectrum(&bandTable);
    if (eyeHits.IsEmpty() || !WellFormed(eyeHits, eyeSegments) || !WellFormed(lightHits, lightSegments)) {
        return out;
    }
    const Spectrum* reference = rouletteReference != 0 ? &out : nullptr;
    const uint32_t E = eyeHits.Count();
    const uint32_t L = lightHits.Count();
    if (unidirectionalWeights == 0) {
        PrepareSubpathDensities(eyeHits, eyeSegments, lightHits, lightSegments, a + 1, 0);
    }
    Spectrum q(&bandTable);
    if (escapedPathsEvaluated != 0 && eyeSegments.Count() > E && EvaluateEscapedPath(eyeHits, eyeSegments, q)) {
        q *= eyeSegments[eyeSegments.Count() - 1].throughput;
        out += q;
    }

    // Complete paths of at least three edges: the first gather hit's direct
    // lighting belongs to the cache's own estimate.
    const uint32_t N = uint32_t(std::min<uint64_t>(uint64_t(E) + L, uint64_t(maxDepth) + 1));
    for (uint32_t i = 3; i < N; ++i) {
        if (i < E && EvaluateEmissionHit(i, eyeHits, eyeSegments, lightHits, lightSegments, q)) {
            q *= eyeSegments[i].throughput;
            if (sunRedistribution != 0 && eyeHits[i].light != nullptr && eyeHits[i].entry != nullptr) {
                RedistributionEntry entry;
                if (eyeSegments.Count() >= 2) {
                    entry.imageX = eyeSegments[1].ImageX();
                    entry.imageY = eyeSegments[1].ImageY();
                }
                entry.vertexIndex = int32_t(i);
                entry.contribution = q;
                redistributionList.Append(entry);
            } else {
                out += q;
            }
        }
        const uint32_t first = i > L ? i - L : 1;
        const uint32_t end = std::min(E, i);
        for (uint32_t j = first; j < end; ++j) {
            if (ConnectVertices(j, eyeHits, eyeSegments, i - j - 1, lightHits, lightSegments, q, reference)) {
                out += q;
            }
        }
    }
    return out;
}

Spectrum& TracingContext::EvaluateCacheSky(Spectrum& out, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments)
{
    out = Spectrum(&bandTable);
    if (escapedPathsEvaluated == 0 || !WellFormed(eyeHits, eyeSegments) || eyeSegments.Count() <= eyeHits.Count()) {
        return out;
    }
    Spectrum q(&bandTable);
    if (EvaluateEscapedPath(eyeHits, eyeSegments, q)) {
        q *= eyeSegments[eyeSegments.Count() - 1].throughput;
        out = q;
    }
    return out;
}

}  // namespace mireo
