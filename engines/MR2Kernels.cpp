// The path kernels of the Metropolis engine: every bidirectional strategy
// of one eye and one light subpath into the pixel's result, light-traced
// contributions splatted at once, optionally emitter and environment
// contributions per relight channel and every contribution per repaint
// identifier; the answer is the largest band mean, the path's importance.

#include <bit>
#include <cfloat>
#include <cmath>

#include "core/object/Emittance.h"
#include "core/object/Emitter.h"
#include "core/object/RayTracer.h"
#include "engines/HitShading.h"
#include "engines/TracingContext.h"

namespace mireo {

namespace {

constexpr uint32_t kNonSpecular = 0x101Eu;

float BandMean(const Spectrum& s)
{
    float sum = 0.0f;
    for (float v : s.values) sum += v;
    return sum * 0.125f;
}

// The exponent bits of the mean are not all ones.
bool FiniteMean(float mean)
{
    return (std::bit_cast<uint32_t>(mean) & 0x7F800000u) != 0x7F800000u;
}

}  // namespace

// One call's destinations: the result, the relight list and the repaint
// identifiers with their spectra (each optional).
struct TracingContext::PathPairTargets {
    Spectrum* result;
    LightChannelSampleArray* samples;
    const Array<uint32_t>* ids;
    Array<Spectrum>* spectra;
    float importance = 0.0f;
};

void TracingContext::AddRepainted(PathPairTargets& targets, const Spectrum& value, uint32_t n,
                                  IntersectionArray& eyeHits, PathSegmentArray& eyeSegments, uint32_t a,
                                  IntersectionArray& lightHits, PathSegmentArray& lightSegments, bool unweighted)
{
    if (targets.ids == nullptr || targets.spectra == nullptr) {
        return;
    }
    for (uint32_t j = 0; j < targets.ids->Count() && j < targets.spectra->Count(); ++j) {
        Spectrum weighted = value;
        if (!unweighted) {
            Spectrum factor;
            RepaintFactor(factor, n, eyeHits, eyeSegments, a, lightHits, lightSegments, (*targets.ids)[j]);
            weighted *= factor;
        }
        weighted.basis = &bandTable;
        (*targets.spectra)[j] += weighted;
    }
}

// An emitter or environment contribution: per relight channel when the
// call keeps them, else into the result.
void TracingContext::AddEmission(PathPairTargets& targets, const Spectrum& value, int32_t channel, uint32_t n,
                                 IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                 IntersectionArray& lightHits, PathSegmentArray& lightSegments, bool unweighted)
{
    const float mean = BandMean(value);
    if (targets.samples != nullptr) {
        float xyz[3];
        value.ToXYZ(xyz);
        if (!(xyz[1] > FLT_MIN) || !std::isfinite(xyz[1])) {
            return;
        }
        LightChannelSample sample;
        sample.xyz[0] = xyz[0], sample.xyz[1] = xyz[1], sample.xyz[2] = xyz[2];
        sample.channel = channel;
        targets.samples->Append(sample);
    } else {
        if (!FiniteMean(mean)) {
            return;
        }
        *targets.result += value;
    }
    if (FiniteMean(mean) && mean > targets.importance) {
        targets.importance = mean;
    }
    AddRepainted(targets, value, n, eyeHits, eyeSegments, kNoLightVertex, lightHits, lightSegments, unweighted);
}

void TracingContext::SplatToCamera(PathPairTargets& targets, const Spectrum& value, const float position[2],
                                   const uint32_t pixel[2], IntersectionArray& eyeHits,
                                   PathSegmentArray& eyeSegments, uint32_t i, IntersectionArray& lightHits,
                                   PathSegmentArray& lightSegments)
{
    Splat(position, pixel, value);
    if (splatEngine != nullptr && targets.ids != nullptr) {
        for (uint32_t j = 0; j < targets.ids->Count(); ++j) {
            Spectrum factor;
            RepaintFactor(factor, 0, eyeHits, eyeSegments, i, lightHits, lightSegments, (*targets.ids)[j]);
            Spectrum weighted = value;
            weighted *= factor;
            weighted.basis = &bandTable;
            splatEngine->AddSplatToChannel(position[0], position[1], int32_t(pixel[1]), int32_t(pixel[0]), weighted,
                                           RayTracer::ChannelCode(RayTracer::kOutputChannelList, j));
        }
    }
    const float mean = BandMean(value);
    if (FiniteMean(mean) && mean > targets.importance) {
        targets.importance = mean;
    }
}

float TracingContext::EvaluatePathPairWith(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                           IntersectionArray& lightHits, PathSegmentArray& lightSegments,
                                           PathPairTargets& targets)
{
    Spectrum& result = *targets.result;
    result = Spectrum(0.0f, &bandTable);
    targets.importance = 0.0f;
    if (targets.ids != nullptr && targets.spectra != nullptr) {
        const uint32_t count = targets.ids->Count();
        if (targets.spectra->Capacity() < count) {
            targets.spectra->Destroy();
            targets.spectra->Reserve(count);
        }
        targets.spectra->SetCount(targets.spectra->Capacity() >= count ? count : 0);
        for (Spectrum& s : *targets.spectra) s = Spectrum(0.0f, &bandTable);
    }
    const Spectrum* reference = rouletteReference != 0 ? &result : nullptr;
    const LightSet& set = GetLightSet();
    const uint32_t nE = eyeHits.Count(), sE = eyeSegments.Count();
    const uint32_t nL = lightHits.Count(), sL = lightSegments.Count();

    if (unidirectionalWeights == 0) {
        PrepareSubpathDensities(eyeHits, eyeSegments, lightHits, lightSegments, 0, 0);
    }

    // An emitter seen directly by the camera.
    if (nE >= 2 && sE >= 2 && eyeHits[1].media[0] == nullptr) {
        const IntersectionRecord& hit = eyeHits[1];
        const Model* model = HitModel(hit);
        const Appearance& appearance =
            model != nullptr ? OrDefault<Appearance>(model->AppearanceSlot()) : SharedDefaultAppearance();
        const Emitter* emitter =
            appearance.renderEmittance
                ? static_cast<const Emittance&>(*appearance.renderEmittance).GetEmitterConst()
                : nullptr;
        if (emitter != nullptr && !emitter->IsBlack()) {
            float w[3];
            double d[3];
            for (int k = 0; k < 3; ++k) d[k] = eyeHits[0].position[k] - hit.position[k];
            for (int k = 0; k < 3; ++k) w[k] = float(d[k]);
            const float distance = std::sqrt(Dot3(w, w));
            if (distance >= FLT_MIN) {
                for (float& v : w) v /= distance;
            }
            float local[3] = {Dot3(w, hit.tangent), Dot3(w, hit.bitangent), Dot3(w, hit.shadingNormal)};
            if (Dot3(w, hit.geometricNormal) * local[2] <= 0.0f) {
                local[2] = -local[2];
            }
            EmitterContext context;
            for (int k = 0; k < 3; ++k) {
                context.axisX[k] = hit.tangent[k];
                context.axisY[k] = hit.bitangent[k];
                context.axisZ[k] = hit.shadingNormal[k];
            }
            const ShadingPoint point = ShadingPointOf(hit);
            context.point = &point;
            Spectrum value(0.0f, &bandTable);
            if (emitter->EvaluateWithCosine(context, local, distance, value)) {
                value.basis = &bandTable;
                value *= EmitterHitScale(set, hit);
                value *= eyeSegments[1].throughput;
                const int32_t channel =
                    hit.objectIndex < set.entries.Count() ? set.entries[hit.objectIndex].channel : -1;
                AddEmission(targets, value, channel, 1, eyeHits, eyeSegments, lightHits, lightSegments, true);
            }
        }
    }

    // The environment seen by the eye path.
    if (escapedPathsEvaluated != 0 && sE > nE && nE >= 1) {
        Spectrum value(0.0f, &bandTable);
        if (EvaluateEscapedPath(eyeHits, eyeSegments, value)) {
            value.basis = &bandTable;
            value *= eyeSegments[sE - 1].throughput;
            const int32_t channel = set.channelCount != 0 ? int32_t(set.channelCount) - 1 : -1;
            AddEmission(targets, value, channel, nE, eyeHits, eyeSegments, lightHits, lightSegments, false);
        }
    }

    // Light tracing of every light vertex beyond the source.
    float position[2];
    uint32_t pixel[2];
    Spectrum splat(0.0f, &bandTable);
    if (lightTracing != 0 && nL >= 2 && nE >= 1) {
        for (uint32_t i = 1; i < nL; ++i) {
            if (ConnectLightVertexToCamera(eyeHits, eyeSegments, i, lightHits, lightSegments, splat, position,
                                           pixel)) {
                SplatToCamera(targets, splat, position, pixel, eyeHits, eyeSegments, i, lightHits, lightSegments);
            }
        }
    }

    // Caustics: the first non-specular light vertex after a specular chain
    // from the light's first bounce, and every vertex after it.
    if (lightTracing != 0 && hasNonSunLights != 0 && sL >= 1 && nL >= 2 && nE >= 1 &&
        lightSegments[0].kind == PathSegment::kLightPoint) {
        bool inChain = false, found = false;
        for (uint32_t i = 2;; ++i) {
            if (i < sL) {
                const uint32_t event = lightSegments[i].event;
                if ((event & 0x60u) != 0) {
                    inChain = true;
                } else if ((event & kNonSpecular) != 0) {
                    if (!inChain) {
                        break;
                    }
                    found = true;
                    inChain = false;
                }
            }
            if (i >= nL) {
                break;
            }
            if (!found) {
                continue;
            }
            const IntersectionRecord& vertex = lightHits[i];
            if (HitModel(vertex) == nullptr || (HitModelBsdf(vertex).componentFlags & 0xE0u) == 0) {
                continue;
            }
            if (ConnectCausticVertexToCamera(eyeHits, eyeSegments, i, lightHits, lightSegments, splat, position,
                                             pixel)) {
                SplatToCamera(targets, splat, position, pixel, eyeHits, eyeSegments, i, lightHits, lightSegments);
            }
        }
    }

    // Every strategy by path length.
    const uint32_t nMax = nE + nL < maxDepth + 1 ? nE + nL : maxDepth + 1;
    Spectrum value(0.0f, &bandTable);
    for (uint32_t d = 2; nMax >= 3 && d < nMax; ++d) {
        if (d < nE && d < sE && EvaluateEmissionHit(d, eyeHits, eyeSegments, lightHits, lightSegments, value)) {
            value.basis = &bandTable;
            value *= eyeSegments[d].throughput;
            const uint32_t index = eyeHits[d].objectIndex;
            const int32_t channel = index < set.entries.Count() ? set.entries[index].channel : -1;
            AddEmission(targets, value, channel, d, eyeHits, eyeSegments, lightHits, lightSegments, false);
        }
        const uint32_t first = d > nL + 1 ? d - nL : 1;
        const uint32_t end = d < nE ? d : nE;
        for (uint32_t j = first; j < end; ++j) {
            const uint32_t k = d - j - 1;
            if (!ConnectVertices(j, eyeHits, eyeSegments, k, lightHits, lightSegments, value, reference)) {
                continue;
            }
            value.basis = &bandTable;
            const float mean = BandMean(value);
            if (!FiniteMean(mean)) {
                continue;
            }
            result += value;
            if (mean > targets.importance) {
                targets.importance = mean;
            }
            AddRepainted(targets, value, j, eyeHits, eyeSegments, k, lightHits, lightSegments, false);
        }
    }
    result.basis = &bandTable;
    return targets.importance;
}

float TracingContext::EvaluatePathPair(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                       IntersectionArray& lightHits, PathSegmentArray& lightSegments,
                                       Spectrum& result)
{
    PathPairTargets targets{&result, nullptr, nullptr, nullptr};
    return EvaluatePathPairWith(eyeHits, eyeSegments, lightHits, lightSegments, targets);
}

float TracingContext::EvaluatePathPairRelight(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                              IntersectionArray& lightHits, PathSegmentArray& lightSegments,
                                              Spectrum& result, LightChannelSampleArray& samples)
{
    PathPairTargets targets{&result, &samples, nullptr, nullptr};
    return EvaluatePathPairWith(eyeHits, eyeSegments, lightHits, lightSegments, targets);
}

float TracingContext::EvaluatePathPairRepaint(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                              IntersectionArray& lightHits, PathSegmentArray& lightSegments,
                                              Spectrum& result, const Array<uint32_t>& repaintIds,
                                              Array<Spectrum>& repaintSpectra)
{
    PathPairTargets targets{&result, nullptr, &repaintIds, &repaintSpectra};
    return EvaluatePathPairWith(eyeHits, eyeSegments, lightHits, lightSegments, targets);
}

float TracingContext::EvaluatePathPairRepaintRelight(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                                     IntersectionArray& lightHits, PathSegmentArray& lightSegments,
                                                     Spectrum& result, const Array<uint32_t>& repaintIds,
                                                     Array<Spectrum>& repaintSpectra,
                                                     LightChannelSampleArray& samples)
{
    PathPairTargets targets{&result, &samples, &repaintIds, &repaintSpectra};
    return EvaluatePathPairWith(eyeHits, eyeSegments, lightHits, lightSegments, targets);
}

}  // namespace mireo
