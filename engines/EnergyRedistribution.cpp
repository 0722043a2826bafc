// Energy redistribution of held-back emitter hits: the primary samples of
// the deferred eye path are replayed, short Metropolis chains mutate them
// with small steps and retrace the eye path each time, and every mutation
// deposits the same energy at the pixel its chain currently visits.

#include <cfloat>
#include <cmath>

#include "core/object/FilmChannel.h"
#include "core/object/RayTracer.h"
#include "engines/TracingContext.h"
#include "shading/Sampler.h"

namespace mireo {

namespace {

constexpr uint32_t kMutationsPerChain = 10000;
constexpr float kEnergyDivisor = 5.0f;
constexpr uint32_t kMinimumSegments = 4;
constexpr uint32_t kEmissionEvents = 0x101Eu;
constexpr uint32_t kSingleBand = 0x100u;
constexpr uint32_t kChannelGroup = 0x1000000u;
// A brighter contribution raises the energy of each chain instead of
// starting more of them, so one firefly cannot stall its worker.
constexpr uint32_t kMaximumChains = 64;

float BandMean(const Spectrum& s)
{
    float sum = 0.0f;
    for (float v : s.values) sum += v;
    return sum * 0.125f;
}

// One small step of a primary sample, wrapped into [0, 1].
float Mutate(float v, float u)
{
    const float t = 2.0f * u;
    if (t >= 1.0f) {
        float moved = v + (1.0f / 64.0f) * std::pow(1.0f / 16.0f, 2.0f - t);
        return moved > 1.0f ? moved - 1.0f : moved;
    }
    float moved = v - (1.0f / 64.0f) * std::pow(1.0f / 16.0f, t);
    return moved < 0.0f ? moved + 1.0f : moved;
}

void Deposit(TracingContext& context, const Spectrum& state, float weight, float x, float y, int32_t channel)
{
    if (!(std::fabs(x) < 2.0e9f) || !(std::fabs(y) < 2.0e9f)) {
        return;
    }
    Spectrum splat = state;
    splat *= weight * context.splatScale;
    const int32_t column = int32_t(x);
    const int32_t row = int32_t(y);
    if (context.splatEngine != nullptr) {
        if (channel != -1) {
            context.splatEngine->AddSplatToChannel(x, y, row, column, splat, uint32_t(channel) | kChannelGroup);
        } else {
            context.splatEngine->AddSplat(x, y, row, column, splat);
        }
    } else if (context.splatFilm != nullptr && row >= 0 && column >= 0) {
        float xyz[3];
        splat.ToXYZ(xyz);
        context.splatFilm->AddSample(uint32_t(row), uint32_t(column), xyz);
    }
}

// The spectral and time state of the path being evaluated: the chains
// resample it for every mutation, and the caller's sample still refers to
// it afterwards.
class SavedPathState {
public:
    explicit SavedPathState(TracingContext& context)
        : context_(context),
          bandTable_(context.bandTable),
          bandWeight_(context.bandWeight),
          rayTime_(context.rayTime),
          pathTime_(context.pathState.time),
          lightTime_(context.lightState.time),
          pathWavelength_(context.pathState.wavelength),
          lightWavelength_(context.lightState.wavelength),
          queryWavelength_(context.lightQuery.wavelength),
          pathBand_(context.pathState.bandIndex),
          lightBand_(context.lightState.bandIndex),
          queryBand_(context.lightQuery.band)
    {
    }
    ~SavedPathState()
    {
        context_.bandTable = bandTable_;
        context_.bandWeight = bandWeight_;
        context_.rayTime = rayTime_;
        context_.pathState.time = pathTime_;
        context_.lightState.time = lightTime_;
        context_.pathState.wavelength = pathWavelength_;
        context_.lightState.wavelength = lightWavelength_;
        context_.lightQuery.wavelength = queryWavelength_;
        context_.pathState.bandIndex = pathBand_;
        context_.lightState.bandIndex = lightBand_;
        context_.lightQuery.band = queryBand_;
    }
    SavedPathState(const SavedPathState&) = delete;
    SavedPathState& operator=(const SavedPathState&) = delete;

private:
    TracingContext& context_;
    WavelengthSample bandTable_;
    float bandWeight_, rayTime_, pathTime_, lightTime_;
    float pathWavelength_, lightWavelength_, queryWavelength_;
    int32_t pathBand_, lightBand_, queryBand_;
};

}  // namespace

void TracingContext::RedistributePath(float imageX, float imageY, IntersectionArray& eyeHits,
                                      PathSegmentArray& eyeSegments, Spectrum& contribution, float brightness,
                                      int32_t seed, int32_t channel)
{
    (void)eyeHits;
    Sampler* S = sampler.Get();
    if (S == nullptr) {
        return;
    }
    const int n = S->GetDimensionCount();
    if (n < 0) {
        return;
    }
    float ed = brightness / kEnergyDivisor;
    const uint32_t savedDepth = maxDepth;
    SampleQueue& recorded = replayQueues[0];
    SampleQueue& current = replayQueues[1];
    SampleQueue& proposed = replayQueues[2];
    S->replay.Clear();
    recorded.Clear();
    if (seed != -1) {
        S->Reseed(uint32_t(seed));
    }

    // The deferred path's primary samples, then the own generator.
    S->SetDimension(0);
    for (int k = 0; k < n; k += 2) recorded.Push(S->Next1D());
    S->SetDimension(0xFFFFFFFFu);
    S->SetRecorder(nullptr);

    const float m0 = BandMean(contribution);
    const float u0 = S->Next1D();
    if (!(ed > 0.0f) || !std::isfinite(ed) || !(m0 > 0.0f) || !std::isfinite(m0)) {
        return;
    }
    const double expected = double(u0) + double(m0) / (double(kMutationsPerChain) * double(ed));
    if (!(expected < 4.0e9)) {
        return;
    }
    uint32_t chains = uint32_t(expected);
    if (chains == 0) {
        return;
    }
    if (chains > kMaximumChains) {
        ed = float(double(m0) / (double(kMutationsPerChain) * kMaximumChains));
        chains = kMaximumChains;
    }

    const SavedPathState saved(*this);
    redistributionHits.SetCount(0);
    redistributionSegments.SetCount(0);
    const Spectrum start = contribution;
    const uint32_t deferredSegments = eyeSegments.Count();

    for (uint32_t chain = 0; chain < chains; ++chain) {
        contribution = start;
        float m = m0;
        float x = imageX;
        float y = imageY;
        current = recorded;
        uint32_t repeats = 0;
        for (uint32_t a = 0; a < kMutationsPerChain; ++a) {
            S->replay.Clear();
            proposed.Clear();
            for (uint32_t k = 0; k < current.Size(); ++k) proposed.Push(Mutate(current.At(k), S->Next1D()));
            hitDataUsed = 0;

            Sampler* own = pathState.sampler != nullptr ? pathState.sampler : S;
            if (motionBlur != 0) {
                const float time = own->Next1D() * shutterInterval + sceneTime;
                rayTime = time;
                pathState.time = time;
                lightState.time = time;
            }
            if (photonTracing == 0) {
                SampleWavelengths(bandTable, *S, true);
            }
            uint32_t band = uint32_t(own->Next1D() * 8.0f);
            if (band > 7) band = 7;
            bandWeight = 0.125f;
            pathState.wavelength = lightState.wavelength = lightQuery.wavelength = bandTable.wavelength[band];
            pathState.bandIndex = lightState.bandIndex = lightQuery.band = int32_t(band);

            float nx = x;
            float ny = y;
            if (deferredSegments >= 1) {
                S->replay = proposed;
                maxDepth = deferredSegments - 1;
                nx = float(int32_t(x)) + float(regionLeft);
                ny = float(int32_t(y)) + float(regionTop);
                TraceEyeRay(nx, ny, redistributionHits, redistributionSegments);
                S->replay.Clear();
                maxDepth = savedDepth;
            }

            // The retraced path must end on an emitter with a light.
            const uint32_t count = redistributionSegments.Count();
            Spectrum f(&bandTable);
            bool valid = deferredSegments >= 1 && count >= kMinimumSegments && count == redistributionHits.Count();
            if (valid) {
                const IntersectionRecord& end = redistributionHits[count - 1];
                valid = end.light != nullptr && end.entry != nullptr &&
                        ReceiveEmission(redistributionHits[count - 2], end, f, kEmissionEvents);
            }
            if (valid) {
                const PathSegment& last = redistributionSegments[count - 1];
                if ((last.pathEvents & kSingleBand) != 0) {
                    const float kept = f.values[band] / bandWeight;
                    f.SetZero();
                    f.values[band] = kept;
                }
                const LightSet& set = GetLightSet();
                const uint32_t object = redistributionHits[count - 1].objectIndex;
                f *= object < set.emissionScales.Count() ? set.emissionScales[object] : 1.0f;
                f *= last.throughput;
                f.basis = &bandTable;
                const float mean = BandMean(f);
                valid = std::isfinite(mean) && (mean > m || mean > S->Next1D() * m);
                if (valid) {
                    if (repeats > 0) {
                        Deposit(*this, contribution, float(repeats) * ed / m, x, y, channel);
                    }
                    contribution = f;
                    m = mean;
                    x = nx;
                    y = ny;
                    current = proposed;
                    repeats = 0;
                }
            }
            ++repeats;
        }
        if (repeats > 0) {
            Deposit(*this, contribution, float(repeats) * ed / m, x, y, channel);
        }
    }
    S->replay.Clear();
}

}  // namespace mireo
