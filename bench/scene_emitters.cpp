// Per-sample cost of the render-time light and sky queries: emitter
// evaluation and sampling, the spectral sky and environment lookups. None
// of them may allocate or lock.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "core/foundation/Spectrum.h"
#include "scene/DiffuseLight.h"
#include "scene/GlobalSettings.h"
#include "scene/OmniLight.h"
#include "shading/ConstantTexture.h"
#include "shading/Sampler.h"

namespace {

using namespace mireo;

class FastSampler : public Sampler {
public:
    float NextValue() override { return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine_); }

private:
    std::minstd_rand engine_{7};
};

// Held by its object side: a module is also an Emitter.
template <class Module>
ObjectRef Prepared()
{
    ObjectRef held;
    auto* module = new Module();
    held.InitNew(module);
    ObjectRef white;
    white.InitNew(new ConstantTexture(1.0f, 0.9f, 0.8f));
    module->SetChildByName("./Color/", white, KindTexture);
    module->PrepareEmitter(-1.0f);
    return held;
}

void BM_OmniSampleDirection(benchmark::State& state)
{
    ObjectRef omni = Prepared<OmniLight>();
    const Emitter& emitter = *static_cast<OmniLight&>(*omni).GetEmitterConst();
    FastSampler sampler;
    EmitterContext context;
    float d[3];
    Spectrum weight;
    for (auto _ : state) {
        EmitterSampleRecord record{&sampler, 0.0f};
        benchmark::DoNotOptimize(emitter.SampleDirection(context, record, d, weight));
        benchmark::DoNotOptimize(weight.values[0]);
    }
}
BENCHMARK(BM_OmniSampleDirection);

void BM_DiffuseEvaluateIntensity(benchmark::State& state)
{
    ObjectRef diffuse = Prepared<DiffuseLight>();
    const Emitter& emitter = *static_cast<DiffuseLight&>(*diffuse).GetEmitterConst();
    EmitterContext context;
    const float d[3] = {0.36f, 0.48f, 0.8f};
    Spectrum out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(emitter.EvaluateIntensity(context, d, 3.0f, out));
        benchmark::DoNotOptimize(out.values[0]);
    }
}
BENCHMARK(BM_DiffuseEvaluateIntensity);

void BM_PhysicalSkyRadiance(benchmark::State& state)
{
    PhysicalSkyParameters sky;
    const float sun[3] = {0.3f, 0.4f, 0.8f};
    sky.SetSunDirection(sun);
    Spectrum out;
    float theta = 0.1f;
    for (auto _ : state) {
        sky.EvaluateSpectralRadiance(theta, 1.0f, out);
        benchmark::DoNotOptimize(out.values[0]);
        theta = theta > 1.5f ? 0.1f : theta + 0.01f;
    }
}
BENCHMARK(BM_PhysicalSkyRadiance);

void BM_EnvironmentPhysicalSky(benchmark::State& state)
{
    GlobalSettings settings;
    settings.Reset();
    settings.illumination = GlobalSettings::IlluminationPhysicalSky;
    const float sun[3] = {0.3f, 0.4f, 0.8f};
    settings.physicalSky.SetSunDirection(sun);
    const float d[3] = {0.6f, 0.0f, 0.8f};
    Spectrum out;
    for (auto _ : state) {
        settings.EvaluateIllumination(d, out);
        benchmark::DoNotOptimize(out.values[0]);
    }
}
BENCHMARK(BM_EnvironmentPhysicalSky);

}  // namespace
