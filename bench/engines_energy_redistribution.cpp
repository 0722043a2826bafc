// Cost of one redistribution chain apart from the eye-path retraces: 10000
// mutations of the replayed primary samples with the wavelength and hero
// band draws of each, and the deposits. The deferred path has no segments,
// so every mutation is rejected and nothing is traced.
#include <benchmark/benchmark.h>

#include "core/object/RayTracer.h"
#include "engines/HaltonSampler.h"
#include "engines/TracingContext.h"

namespace {

using namespace mireo;

class CountingTracer : public RayTracer {
public:
    void AddSplat(float, float, int32_t, int32_t, const Spectrum& radiance) override { total += radiance[0]; }
    double total = 0.0;
};

void BM_RedistributionChain(benchmark::State& state)
{
    TracingContext context;
    context.SetSampler(MakeRef<HaltonSampler>());
    CountingTracer film;
    context.splatEngine = &film;
    IntersectionArray hits;
    PathSegmentArray segments;
    int32_t seed = 0;
    for (auto _ : state) {
        // A band mean of 2000 x brightness runs exactly one chain.
        Spectrum contribution(2000.0f, &context.bandTable);
        context.RedistributePath(4.5f, 2.5f, hits, segments, contribution, 1.0f, seed++, -1);
    }
    benchmark::DoNotOptimize(film.total);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_RedistributionChain)->Unit(benchmark::kMillisecond);

}  // namespace
