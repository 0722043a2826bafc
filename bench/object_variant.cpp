// Typed values and counted references on the parameter path: inline kinds
// must travel without allocation, references with one atomic add each.

#include <benchmark/benchmark.h>

#include "core/object/Object.h"
#include "core/object/Variant.h"

namespace mireo {
namespace {

void BM_VariantCopyReal(benchmark::State& state)
{
    const Variant source = Variant::FromReal(0.5f);
    for (auto _ : state) {
        Variant copy(source);
        float value = 0.0f;
        copy.GetReal(value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_VariantCopyReal);

void BM_VariantAssignString(benchmark::State& state)
{
    const Variant source = Variant::FromText("Diffuse Color");
    Variant target = Variant::FromText("previous value");
    for (auto _ : state) {
        target = source;
        benchmark::DoNotOptimize(target.payload.pointer);
    }
}
BENCHMARK(BM_VariantAssignString);

void BM_VariantRealText(benchmark::State& state)
{
    const Variant source = Variant::FromText("  0.125 trailing");
    for (auto _ : state) {
        float value = 0.0f;
        source.GetReal(value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_VariantRealText);

void BM_ObjectRefCopy(benchmark::State& state)
{
    const ObjectRef object = MakeRef<Object>();
    for (auto _ : state) {
        ObjectRef copy(object);
        benchmark::DoNotOptimize(copy.Get());
    }
}
BENCHMARK(BM_ObjectRefCopy);

}  // namespace
}  // namespace mireo
