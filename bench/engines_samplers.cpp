// Throughput of the engines' samplers: values of the scrambled Halton
// sampler, the per-sample step of the cell-scheduled pixel sampler (one
// generation scheduled per 32 x cells samples) and lazy coordinates of the
// Metropolis sampler on small and large steps.

#include <benchmark/benchmark.h>

#include "engines/CellHaltonSampler.h"
#include "engines/HaltonSampler.h"
#include "engines/MetropolisSampler.h"

namespace mireo {
namespace {

void HaltonValues(benchmark::State& state)
{
    HaltonSampler sampler;
    sampler.Seed(1);
    for (auto _ : state) {
        sampler.NextSample();
        float sum = 0.0f;
        for (int d = 0; d < 20; ++d) {
            sum += sampler.NextValue();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(HaltonValues);

void CellSchedule(benchmark::State& state)
{
    const uint32_t cells = uint32_t(state.range(0));
    CellHaltonSampler sampler(cells, cells);
    sampler.Seed(1);
    for (auto _ : state) {
        sampler.NextSample();
        benchmark::DoNotOptimize(sampler.sampleIndex);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CellSchedule)->Arg(4)->Arg(16)->Arg(64);

void MetropolisCoordinates(benchmark::State& state)
{
    const bool large = state.range(0) != 0;
    MetropolisSampler sampler;
    sampler.Seed(1);
    PrimarySampleArray samples, backup;
    sampler.samples = &samples;
    sampler.backup = &backup;
    uint32_t time = 1;
    for (auto _ : state) {
        sampler.time = time;
        sampler.largeStep = large;
        sampler.largeStepTime = large ? time : 0;
        sampler.windowLow = 0;
        sampler.windowHigh = time;
        sampler.halton.dimension = large ? 0 : 0xFFFFFFFFu;
        sampler.coordinate = 0;
        backup.SetCount(0);
        float sum = 0.0f;
        for (int i = 0; i < 24; ++i) {
            sum += sampler.NextValue();
        }
        benchmark::DoNotOptimize(sum);
        ++time;
    }
    state.SetItemsProcessed(state.iterations() * 24);
}
BENCHMARK(MetropolisCoordinates)->Arg(0)->Arg(1);

}  // namespace
}  // namespace mireo
