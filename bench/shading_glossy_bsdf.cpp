// The glossy dielectric and coating BSDFs at a hit, with a prepared per-hit
// record as the engines use them: a sampled direction with its weight, and
// the value with its densities for a given pair; isotropic and anisotropic.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/object/RayState.h"
#include "core/object/ShadingPoint.h"
#include "shading/BasicCoatBSDF.h"
#include "shading/ConstantEvaluator.h"
#include "shading/GlossyBSDF.h"
#include "shading/Sampler.h"

namespace mireo {
namespace {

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

const float kWo[3] = {0.3f, 0.2f, 0.93273791f};
const float kWi[3] = {-0.25f, -0.3f, 0.92058676f};

void PrepareGlossy(GlossyBSDF& bsdf, bool anisotropic)
{
    bsdf.reflectance0Map = MakeRef<ConstantEvaluator>(1.0f, 1.0f, 1.0f);
    bsdf.reflectance90Map = MakeRef<ConstantEvaluator>(1.0f, 1.0f, 1.0f);
    bsdf.transmittanceMap = MakeRef<ConstantEvaluator>(0.9f, 0.9f, 0.9f);
    bsdf.roughness = 0.2f;
    if (anisotropic) bsdf.anisotropy = 0.5f, bsdf.rotation = 30.0f;
    bsdf.UpdateFlags(0);
    bsdf.UpdateHitRecordSize();
}

void PrepareCoat(BasicCoatBSDF& coat, bool anisotropic)
{
    coat.reflectance0Map = MakeRef<ConstantEvaluator>(1.0f, 1.0f, 1.0f);
    coat.reflectance90Map = MakeRef<ConstantEvaluator>(1.0f, 1.0f, 1.0f);
    coat.roughness = 0.2f;
    if (anisotropic) coat.anisotropy = 0.5f, coat.rotation = 30.0f;
    coat.UpdateFlags(0);
    coat.UpdateHitRecordSize();
}

template <class Bsdf, void (*Prepare)(Bsdf&, bool)>
void BM_Sample(benchmark::State& state)
{
    Bsdf bsdf;
    Prepare(bsdf, state.range(0) != 0);
    StepSampler sampler;
    RayState query;
    query.sampler = &sampler;
    std::vector<uint8_t> record(bsdf.hitRecordSize);
    query.hitRecord = record.data();
    const ShadingPoint point;
    bsdf.PrepareHit(kWo, point, query);
    float wi[3];
    Spectrum weight;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bsdf.Sample(kWo, point, query, wi, weight));
        benchmark::DoNotOptimize(weight.values[0]);
    }
}

template <class Bsdf, void (*Prepare)(Bsdf&, bool)>
void BM_EvaluateWithPdf(benchmark::State& state)
{
    Bsdf bsdf;
    Prepare(bsdf, state.range(0) != 0);
    RayState query;
    std::vector<uint8_t> record(bsdf.hitRecordSize);
    query.hitRecord = record.data();
    const ShadingPoint point;
    bsdf.PrepareHit(kWo, point, query);
    Spectrum value;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bsdf.EvaluateWithPdf(kWo, point, query, kWi, value));
        benchmark::DoNotOptimize(value.values[0]);
    }
}

BENCHMARK(BM_Sample<GlossyBSDF, PrepareGlossy>)->Arg(0)->Arg(1);
BENCHMARK(BM_EvaluateWithPdf<GlossyBSDF, PrepareGlossy>)->Arg(0)->Arg(1);
BENCHMARK(BM_Sample<BasicCoatBSDF, PrepareCoat>)->Arg(0)->Arg(1);
BENCHMARK(BM_EvaluateWithPdf<BasicCoatBSDF, PrepareCoat>)->Arg(0)->Arg(1);

}  // namespace
}  // namespace mireo
