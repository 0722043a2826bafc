// Spectrum arithmetic, colour conversion and wavelength sampling.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/foundation/Spectrum.h"

namespace mireo {
namespace {

Spectrum Ramp(const WavelengthSample* record)
{
    Spectrum s(record);
    for (int i = 0; i < Spectrum::kBands; ++i) s[i] = 0.1f * float(i + 1);
    return s;
}

// The accumulation at the heart of a path: throughput * bsdf, then radiance
// += throughput * emission.
void BM_SpectrumMultiplyAccumulate(benchmark::State& state)
{
    const Spectrum bsdf = Ramp(&SpectralBandTable);
    const Spectrum emission = Spectrum(0.5f, &SpectralBandTable);
    Spectrum throughput(1.0f, &SpectralBandTable), radiance;
    for (auto _ : state) {
        throughput *= bsdf;
        radiance += throughput * emission;
        throughput *= 1.9f;
        benchmark::DoNotOptimize(radiance);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SpectrumMultiplyAccumulate);

void BM_SpectrumArrayScaleAdd(benchmark::State& state)
{
    const size_t n = size_t(state.range(0));
    std::vector<Spectrum> a(n, Ramp(&SpectralBandTable)), b(n, Spectrum(0.25f, &SpectralBandTable));
    for (auto _ : state) {
        for (size_t i = 0; i < n; ++i) a[i].AddScaled(b[i], 0.5f);
        benchmark::DoNotOptimize(a.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(n));
}
BENCHMARK(BM_SpectrumArrayScaleAdd)->Arg(1024);

void BM_SpectrumToXYZ(benchmark::State& state)
{
    const Spectrum s = Ramp(&SpectralBandTable);
    float xyz[3];
    for (auto _ : state) {
        benchmark::DoNotOptimize(s);
        s.ToXYZ(xyz);
        benchmark::DoNotOptimize(xyz);
    }
}
BENCHMARK(BM_SpectrumToXYZ);

void BM_SpectrumFromRgb(benchmark::State& state)
{
    float r = 0.8f, g = 0.5f, b = 0.2f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(g);
        benchmark::DoNotOptimize(b);
        Spectrum s = Spectrum::FromRgb(r, g, b);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_SpectrumFromRgb);

void BM_WavelengthSampleFromRandom(benchmark::State& state)
{
    WavelengthSample sample;
    float u = 0.37f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(u);
        WavelengthSample::FromRandom(sample, u);
        benchmark::DoNotOptimize(sample);
    }
}
BENCHMARK(BM_WavelengthSampleFromRandom);

struct CountingSampler {
    double value = 0.0;
    double NextValue()
    {
        value += 0.618033988749895;
        if (value >= 1.0) value -= 1.0;
        return value;
    }
};

void BM_SampleWavelengthsPerBand(benchmark::State& state)
{
    WavelengthSample sample;
    CountingSampler sampler;
    for (auto _ : state) {
        SampleWavelengths(sample, sampler, false);
        benchmark::DoNotOptimize(sample);
    }
}
BENCHMARK(BM_SampleWavelengthsPerBand);

void BM_SampledLuminousIntegral(benchmark::State& state)
{
    float values[80];
    for (int i = 0; i < 80; ++i) values[i] = 0.5f + 0.005f * float(i);
    for (auto _ : state) {
        benchmark::DoNotOptimize(values);
        benchmark::DoNotOptimize(SampledLuminousIntegral(values, 10));
    }
}
BENCHMARK(BM_SampledLuminousIntegral);

}  // namespace
}  // namespace mireo
