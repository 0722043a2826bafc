// The sample of one eye and one light subpath over every strategy: the
// emitter the camera sees directly, the environment behind an escaped eye
// path, light vertices seen by the camera (splatted to the film at once),
// emitter hits of the eye path and eye-light connections of every length.
// Emitter hits marked for redistribution are held back and spread over the
// image afterwards.

#include <cfloat>
#include <cmath>

#include "core/object/RayTracer.h"
#include "engines/TracingContext.h"

namespace mireo {

namespace {

constexpr uint32_t kRepaintChannelGroup = 0x2000000u;
constexpr uint32_t kNoLight = TracingContext::kNoLightVertex;

// Where the emission and environment terms of a path go: the sample, or
// per light channel to the relight list; with repaint identifiers every
// term is also added, weighted by its repaint factor, to one spectrum per
// identifier.
struct EvaluationSinks {
    LightChannelSampleArray* relight = nullptr;
    const Array<uint32_t>* repaintIds = nullptr;
    Array<Spectrum>* repaint = nullptr;
};

// The four arrays of one path pair.
struct PathPair {
    IntersectionArray& eyeHits;
    PathSegmentArray& eyeSegments;
    IntersectionArray& lightHits;
    PathSegmentArray& lightSegments;
};

bool WellFormed(const IntersectionArray& hits, const PathSegmentArray& segments)
{
    return segments.Count() >= hits.Count() && segments.Count() <= hits.Count() + 1;
}

int32_t ChannelOf(const LightSet& set, uint32_t objectIndex)
{
    return objectIndex < set.entries.Count() ? set.entries[objectIndex].channel : -1;
}

// A relight value counts when its Y is a finite normal number.
bool PassesRelightTest(const Spectrum& q, float xyz[3])
{
    q.ToXYZ(xyz);
    return xyz[1] > FLT_MIN && std::isfinite(xyz[1]);
}

// Emission and environment terms: into the sample, or as a relight record
// (false: dropped by the relight test).
bool Deliver(const Spectrum& q, int32_t channel, Spectrum& result, const EvaluationSinks& sinks)
{
    if (sinks.relight == nullptr) {
        result += q;
        return true;
    }
    LightChannelSample sample;
    if (!PassesRelightTest(q, sample.xyz)) {
        return false;
    }
    sample.channel = channel;
    sinks.relight->Append(sample);
    return true;
}

// Adds q times the repaint factor of strategy (n, a) to every repaint
// spectrum (unweighted: factor 1).
void AddRepainted(TracingContext& context, const EvaluationSinks& sinks, PathPair& pair, const Spectrum& q,
                  bool unweighted, uint32_t n, uint32_t a)
{
    if (sinks.repaint == nullptr) {
        return;
    }
    Spectrum factor(&context.bandTable);
    for (uint32_t k = 0; k < sinks.repaintIds->Count(); ++k) {
        Spectrum value = q;
        if (!unweighted) {
            context.RepaintFactor(factor, n, pair.eyeHits, pair.eyeSegments, a, pair.lightHits, pair.lightSegments,
                                  (*sinks.repaintIds)[k]);
            value *= factor;
        }
        (*sinks.repaint)[k] += value;
    }
}

// An emitter-hit or environment term: delivered (or queued by the caller)
// and, unless the relight test drops it, repainted.
void EmissionTerm(TracingContext& context, const EvaluationSinks& sinks, PathPair& pair, const Spectrum& q,
                  int32_t channel, Spectrum* result, bool unweighted, uint32_t n)
{
    bool counted = true;
    if (result != nullptr) {
        counted = Deliver(q, channel, *result, sinks);
    } else if (sinks.relight != nullptr) {
        float xyz[3];
        counted = PassesRelightTest(q, xyz);
    }
    if (counted) {
        AddRepainted(context, sinks, pair, q, unweighted, n, kNoLight);
    }
}

bool HeldForRedistribution(const IntersectionRecord& hit)
{
    return hit.light != nullptr && hit.entry != nullptr;
}

void QueueRedistribution(RedistributionList& list, const PathSegmentArray& eyeSegments, uint32_t vertex,
                         int32_t channel, const Spectrum& q)
{
    RedistributionEntry entry;
    if (eyeSegments.Count() >= 2) {
        entry.imageX = eyeSegments[1].ImageX();
        entry.imageY = eyeSegments[1].ImageY();
    }
    entry.vertexIndex = int32_t(vertex);
    entry.reserved = -1;
    entry.channel = channel;
    entry.contribution = q;
    list.Append(entry);
}

Spectrum Evaluate(TracingContext& context, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                  IntersectionArray& lightHits, PathSegmentArray& lightSegments, int32_t seed,
                  const EvaluationSinks& sinks)
{
    Spectrum result(&context.bandTable);
    context.redistributionList.SetCount(0);
    if (sinks.repaint != nullptr) {
        const uint32_t count = sinks.repaintIds->Count();
        if (sinks.repaint->Capacity() < count && !sinks.repaint->Reserve(count)) {
            sinks.repaint->SetCount(0);
            return result;
        }
        sinks.repaint->SetCount(count);
        for (uint32_t k = 0; k < count; ++k) (*sinks.repaint)[k] = Spectrum(&context.bandTable);
    }
    if (eyeHits.IsEmpty() || !WellFormed(eyeHits, eyeSegments) || !WellFormed(lightHits, lightSegments)) {
        return result;
    }
    const Spectrum* reference = context.rouletteReference != 0 ? &result : nullptr;
    const uint32_t E = eyeHits.Count();
    const uint32_t L = lightHits.Count();
    const LightSet& set = context.GetLightSet();
    PathPair pair{eyeHits, eyeSegments, lightHits, lightSegments};
    if (context.unidirectionalWeights == 0) {
        context.PrepareSubpathDensities(eyeHits, eyeSegments, lightHits, lightSegments, 0, 0);
    }
    Spectrum q(&context.bandTable);

    // The emitter the camera sees directly: no other strategy makes it.
    if (E >= 2 && eyeHits[1].media[0] == nullptr && ReceiveEmission(eyeHits[0], eyeHits[1], q, 0)) {
        q *= EmitterHitScale(set, eyeHits[1]);
        q *= eyeSegments[1].throughput;
        EmissionTerm(context, sinks, pair, q, ChannelOf(set, eyeHits[1].objectIndex), &result, true, 1);
    }

    // The environment behind an eye path that left the scene.
    if (context.escapedPathsEvaluated != 0 && eyeSegments.Count() > E &&
        context.EvaluateEscapedPath(eyeHits, eyeSegments, q)) {
        q *= eyeSegments[eyeSegments.Count() - 1].throughput;
        EmissionTerm(context, sinks, pair, q, int32_t(set.channelCount) - 1, &result, false, E);
    }

    // Light vertices seen by the camera go to the film, never the sample.
    if (context.lightTracing != 0 && L >= 2) {
        for (uint32_t i = 1; i < L; ++i) {
            float film[2];
            uint32_t pixel[2];
            if (context.ConnectLightVertexToCamera(eyeHits, eyeSegments, i, lightHits, lightSegments, q, film,
                                                   pixel)) {
                context.Splat(film, pixel, q);
                if (sinks.repaint != nullptr && context.splatEngine != nullptr) {
                    Spectrum factor(&context.bandTable);
                    for (uint32_t k = 0; k < sinks.repaintIds->Count(); ++k) {
                        context.RepaintFactor(factor, 0, eyeHits, eyeSegments, i, lightHits, lightSegments,
                                              (*sinks.repaintIds)[k]);
                        factor *= q;
                        context.splatEngine->AddSplatToChannel(film[0], film[1], int32_t(pixel[1]),
                                                               int32_t(pixel[0]), factor, k | kRepaintChannelGroup);
                    }
                }
            }
        }
    }

    // Complete paths of i edges: emitter hits at eye vertex i, then every
    // connection of eye vertex j with light vertex i - j - 1.
    const uint64_t limit = uint64_t(context.maxDepth) + 1;
    const uint32_t N = uint32_t(std::min<uint64_t>(uint64_t(E) + L, limit));
    for (uint32_t i = 2; i < N; ++i) {
        if (i < E && context.EvaluateEmissionHit(i, eyeHits, eyeSegments, lightHits, lightSegments, q)) {
            q *= eyeSegments[i].throughput;
            const int32_t channel = sinks.relight != nullptr ? ChannelOf(set, eyeHits[i].objectIndex) : -1;
            const bool held = context.sunRedistribution != 0 && HeldForRedistribution(eyeHits[i]);
            if (held) {
                QueueRedistribution(context.redistributionList, eyeSegments, i, channel, q);
            }
            EmissionTerm(context, sinks, pair, q, channel, held ? nullptr : &result, false, i);
        }
        const uint32_t first = i > L ? i - L : 1;
        const uint32_t end = std::min(E, i);
        for (uint32_t j = first; j < end; ++j) {
            if (context.ConnectVertices(j, eyeHits, eyeSegments, i - j - 1, lightHits, lightSegments, q,
                                        reference)) {
                result += q;
                AddRepainted(context, sinks, pair, q, false, j, i - j - 1);
            }
        }
    }

    for (uint32_t k = 0; k < context.redistributionList.Count(); ++k) {
        RedistributionEntry& entry = context.redistributionList[k];
        context.RedistributePath(entry.imageX, entry.imageY, eyeHits, eyeSegments, entry.contribution,
                                 context.brightness, seed, entry.channel);
    }
    return result;
}

}  // namespace

Spectrum TracingContext::EvaluatePath(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                      IntersectionArray& lightHits, PathSegmentArray& lightSegments, int32_t seed)
{
    return Evaluate(*this, eyeHits, eyeSegments, lightHits, lightSegments, seed, EvaluationSinks{});
}

Spectrum TracingContext::EvaluatePathRelight(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                             IntersectionArray& lightHits, PathSegmentArray& lightSegments,
                                             LightChannelSampleArray& relight, int32_t seed)
{
    EvaluationSinks sinks;
    sinks.relight = &relight;
    return Evaluate(*this, eyeHits, eyeSegments, lightHits, lightSegments, seed, sinks);
}

Spectrum TracingContext::EvaluatePathRepaint(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                             IntersectionArray& lightHits, PathSegmentArray& lightSegments,
                                             const Array<uint32_t>& repaintIds, Array<Spectrum>& repaintSpectra,
                                             int32_t seed)
{
    EvaluationSinks sinks;
    sinks.repaintIds = &repaintIds;
    sinks.repaint = &repaintSpectra;
    return Evaluate(*this, eyeHits, eyeSegments, lightHits, lightSegments, seed, sinks);
}

Spectrum TracingContext::EvaluatePathRepaintRelight(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                                    IntersectionArray& lightHits, PathSegmentArray& lightSegments,
                                                    const Array<uint32_t>& repaintIds,
                                                    Array<Spectrum>& repaintSpectra, LightChannelSampleArray& relight,
                                                    int32_t seed)
{
    EvaluationSinks sinks;
    sinks.relight = &relight;
    sinks.repaintIds = &repaintIds;
    sinks.repaint = &repaintSpectra;
    return Evaluate(*this, eyeHits, eyeSegments, lightHits, lightSegments, seed, sinks);
}

}  // namespace mireo
