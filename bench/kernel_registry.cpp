// Class lookups of a registry of the size the program has (about a hundred
// classes), and typed values read from script text.

#include <benchmark/benchmark.h>

#include "core/runtime/ModuleRegistry.h"
#include "kernel/ScriptInterpreter.h"
#include "core/object/ObjectKind.h"
#include "core/object/Variant.h"

namespace {

using namespace mireo;

constexpr uint32_t kClassCount = 100;

// Every class but the last shares a name that differs from the wanted one
// only at its end, so each candidate costs a full comparison.
ModuleRegistry& FullRegistry()
{
    static ModuleRegistry registry(true);
    if (registry.GetClassCount() == 0) {
        for (uint32_t i = 0; i + 1 < kClassCount; ++i) {
            registry.AddClass(ClassDescriptor::Make(nullptr, [] { return "Module Class 98"; }, nullptr,
                                                    [] { return uint32_t(KindTexture); }, nullptr, false));
        }
        registry.AddClass(ClassDescriptor::Make(nullptr, [] { return "Module Class 99"; }, nullptr,
                                                [] { return uint32_t(KindTexture); }, nullptr, false));
    }
    return registry;
}

void BM_FindClassLast(benchmark::State& state)
{
    ModuleRegistry& registry = FullRegistry();
    const String name("Module Class 99");
    for (auto _ : state) {
        benchmark::DoNotOptimize(registry.FindClass(name, KindTexture));
    }
}
BENCHMARK(BM_FindClassLast);

void BM_FindClassMissAnyKind(benchmark::State& state)
{
    ModuleRegistry& registry = FullRegistry();
    const String name("Threaded Ray Tracer");
    for (auto _ : state) {
        benchmark::DoNotOptimize(registry.FindClass(name, ModuleRegistry::kAnyKind));
    }
}
BENCHMARK(BM_FindClassMissAnyKind);

void BM_ParseMatrixText(benchmark::State& state)
{
    const String type("Matrix");
    const String text("1 0 0 0\n0 1 0 0\n0 0 1 0\n0.5 0.25 0.125 1\n");
    Variant value;
    for (auto _ : state) {
        ScriptInterpreter::ParseParameterLine(type, text, value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ParseMatrixText);

void BM_ParseReal(benchmark::State& state)
{
    const String type("Real");
    const String text("-1.2345e-3");
    Variant value;
    for (auto _ : state) {
        ScriptInterpreter::ParseParameterLine(type, text, value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ParseReal);

}  // namespace
