#include <benchmark/benchmark.h>

#include "core/foundation/Array.h"
#include "core/foundation/String.h"

namespace {

using mireo::String;

void StringAssignEqualLength(benchmark::State& state) {
    String target("label-0001");
    const String a("label-0002"), b("label-0003");
    for (auto _ : state) {
        target = a;
        target = b;
        benchmark::DoNotOptimize(target.Data());
    }
}
BENCHMARK(StringAssignEqualLength);

void StringEqualsNoCase(benchmark::State& state) {
    const String name("Diffuse Reflectance");
    for (auto _ : state) benchmark::DoNotOptimize(name.Equals("diffuse reflectance", false));
}
BENCHMARK(StringEqualsNoCase);

void StringAppendReal(benchmark::State& state) {
    for (auto _ : state) {
        String s;
        s.AppendReal(3.14159274f).AppendText(" ").AppendReal(1234567.0f);
        benchmark::DoNotOptimize(s.Data());
    }
}
BENCHMARK(StringAppendReal);

void StringArrayAppend(benchmark::State& state) {
    const String item("item");
    for (auto _ : state) {
        mireo::StringArray a;
        for (int i = 0; i < state.range(0); ++i) a.Append(item);
        benchmark::DoNotOptimize(a.Items());
    }
}
BENCHMARK(StringArrayAppend)->Arg(64)->Arg(4096);

void UIntArrayAppend(benchmark::State& state) {
    for (auto _ : state) {
        mireo::UIntArray a;
        for (uint32_t i = 0; i < uint32_t(state.range(0)); ++i) a.Append(i);
        benchmark::DoNotOptimize(a.Items());
    }
}
BENCHMARK(UIntArrayAppend)->Arg(4096);

}  // namespace
