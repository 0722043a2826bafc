// Number texts of long values: the time per sample must stay flat as the
// value grows (a text built by copying itself would grow like n^2).

#include <benchmark/benchmark.h>

#include <vector>

#include "core/foundation/String.h"
#include "core/object/Matrix.h"
#include "core/object/Variant.h"
#include "core/object/SpectralCurve.h"

namespace mireo {
namespace {

void BM_SpectrumText(benchmark::State& state)
{
    const uint32_t count = uint32_t(state.range(0));
    std::vector<float> samples(count);
    for (uint32_t i = 0; i < count; ++i) {
        samples[i] = 0.001f * float(i % 1000);
    }
    SpectralCurve curve(380.0f, 780.0f);
    curve.SetSamples(samples.data(), count);
    const Variant value = Variant::FromSpectrum(curve);
    for (auto _ : state) {
        String typeName;
        String text;
        value.ToText(typeName, text);
        benchmark::DoNotOptimize(text.Length());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SpectrumText)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity(benchmark::oN);

void BM_MatrixText(benchmark::State& state)
{
    const uint32_t rows = uint32_t(state.range(0));
    Matrix matrix(rows, 4);
    for (uint32_t i = 0; i < rows * 4; ++i) {
        matrix.items[i] = 0.25f * float(i % 97);
    }
    const Variant value = Variant::FromMatrix(matrix);
    for (auto _ : state) {
        String text;
        value.ToString(text, false);
        String compact;
        value.ToString(compact, true);
        benchmark::DoNotOptimize(text.Length() + compact.Length());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MatrixText)->RangeMultiplier(4)->Range(1 << 8, 1 << 16)->Complexity(benchmark::oN);

}  // namespace
}  // namespace mireo
