// Drawing from the Mersenne twister in place, and the dispatch of kernel
// messages that match no command (every row of the table is tested).

#include <benchmark/benchmark.h>

#include "kernel/Kernel.h"
#include "core/runtime/MersenneTwister.h"

namespace {

using namespace mireo;

void BM_NextWord(benchmark::State& state)
{
    MersenneTwister twister = MersenneTwister::Seeded(5489);
    for (auto _ : state) {
        benchmark::DoNotOptimize(twister.NextWord());
    }
}
BENCHMARK(BM_NextWord);

void BM_NextUnitIndex(benchmark::State& state)
{
    MersenneTwister twister = MersenneTwister::Seeded(5489);
    for (auto _ : state) {
        benchmark::DoNotOptimize(MersenneTwister::IndexFromUnit(float(twister.NextUnit()), 1000));
    }
}
BENCHMARK(BM_NextUnitIndex);

void BM_UnknownMessage(benchmark::State& state)
{
    Kernel kernel;
    const String text("./Unknown/Command with arguments");
    for (auto _ : state) {
        benchmark::DoNotOptimize(kernel.Message(text, nullptr));
    }
}
BENCHMARK(BM_UnknownMessage);

}  // namespace
