// The Matte BSDF at a hit: a sampled direction with its weight, and the
// value with its densities for a given pair, on a rough reflecting and
// transmitting surface, flat and bump-mapped.
#include <benchmark/benchmark.h>

#include "core/object/RayState.h"
#include "core/object/ShadingPoint.h"
#include "shading/ConstantEvaluator.h"
#include "shading/MatteBSDF.h"
#include "shading/Sampler.h"

namespace mireo {
namespace {

// A tilted normal everywhere.
class TiltedNormal : public TextureEvaluator {
public:
    void EvaluateNormal(float out[3], const ShadingPoint&, uint32_t) const override
    {
        out[0] = 0.2f, out[1] = -0.1f, out[2] = 0.97f;
    }
};

// A cheap sequence in place of the process generator.
class StepSampler : public Sampler {
public:
    float NextValue() override
    {
        value_ += 0.618034f;
        if (value_ >= 1.0f) value_ -= 1.0f;
        return value_;
    }

private:
    float value_ = 0.0f;
};

void Prepare(MatteBSDF& bsdf, bool bump)
{
    bsdf.reflectanceEvaluator = MakeRef<ConstantEvaluator>(0.7f, 0.6f, 0.5f);
    bsdf.transmittanceEvaluator = MakeRef<ConstantEvaluator>(0.2f, 0.2f, 0.2f);
    bsdf.roughness = 0.6f;
    if (bump) bsdf.bumpMap = MakeRef<TiltedNormal>();
    bsdf.UpdateFlags(0);
}

void BM_MatteSample(benchmark::State& state)
{
    MatteBSDF bsdf;
    Prepare(bsdf, state.range(0) != 0);
    StepSampler sampler;
    RayState query;
    query.sampler = &sampler;
    const ShadingPoint point;
    const float wo[3] = {0.3f, 0.2f, 0.93273791f};
    float wi[3];
    Spectrum weight;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bsdf.Sample(wo, point, query, wi, weight));
        benchmark::DoNotOptimize(weight.values[0]);
    }
}
BENCHMARK(BM_MatteSample)->Arg(0)->Arg(1);

void BM_MatteEvaluateWithPdf(benchmark::State& state)
{
    MatteBSDF bsdf;
    Prepare(bsdf, state.range(0) != 0);
    RayState query;
    const ShadingPoint point;
    const float wo[3] = {0.3f, 0.2f, 0.93273791f};
    const float wi[3] = {-0.5f, 0.1f, 0.86023253f};
    Spectrum value;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bsdf.EvaluateWithPdf(wo, point, query, wi, value));
        benchmark::DoNotOptimize(query.pdf);
    }
}
BENCHMARK(BM_MatteEvaluateWithPdf)->Arg(0)->Arg(1);

}  // namespace
}  // namespace mireo
