// The Basic BSDF and a Physically Layered BSDF (a Basic coating over two
// Basic substrates) at a hit: a sampled direction with its weight, and the
// value with its densities, with the per-hit record prepared once by the
// caller (Arg 1) or rebuilt by every call (Arg 0).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/object/RayState.h"
#include "core/object/ShadingPoint.h"
#include "shading/BasicBSDF.h"
#include "shading/ConstantEvaluator.h"
#include "shading/PhysicallyLayeredBSDF.h"
#include "shading/Sampler.h"

namespace mireo {
namespace {

// A cheap sequence in place of the process generator (replay still works).
class StepSampler : public Sampler {
protected:
    float Generate() override
    {
        value_ += 0.618034f;
        if (value_ >= 1.0f) value_ -= 1.0f;
        return value_;
    }

private:
    float value_ = 0.0f;
};

Ref<BasicBSDF> MakeBasic(float diffuse, float coat)
{
    auto bsdf = MakeRef<BasicBSDF>();
    bsdf->diffuseEvaluator = MakeRef<ConstantEvaluator>(diffuse, diffuse * 0.8f, diffuse * 0.6f);
    bsdf->translucentEvaluator = MakeRef<ConstantEvaluator>(0.1f, 0.1f, 0.1f);
    bsdf->coat.reflectance0Map = MakeRef<ConstantEvaluator>(coat, coat, coat);
    bsdf->coat.roughness = 0.25f;
    bsdf->sigma = 0.4f;
    return bsdf;
}

void Ready(BSDF& bsdf)
{
    bsdf.UpdateFlags(0);
    bsdf.UpdateHitRecordSize();
    bsdf.UpdateIOR();
}

constexpr float kWo[3] = {0.3f, 0.2f, 0.93273791f};

// Arg 0 picks the BSDF (0 Basic, 1 layered), Arg 1 whether the hit is prepared.
struct Fixture {
    explicit Fixture(int64_t which)
    {
        basic = MakeBasic(0.7f, 0.9f);
        Ready(*basic);
        // The coat's albedo table is built on first use, not per hit.
        RayState warm;
        basic->GetAlbedo(kWo, ShadingPoint(), warm);
        if (which == 0) {
            bsdf = basic.Get();
            return;
        }
        for (float w : {0.5f, 1.0f, 3.0f}) {
            MetaLayerRecord record;
            record.layer = Ref<BSDF>(MakeBasic(0.5f, 0.5f));
            record.weight = w;
            layered.layers.Append(record);
        }
        layered.SetCoatingCount(1);
        Ready(layered);
        bsdf = &layered;
    }
    Ref<BasicBSDF> basic;
    PhysicallyLayeredBSDF layered;
    const BSDF* bsdf = nullptr;
};

void BM_LayeredBasicSample(benchmark::State& state)
{
    Fixture fixture(state.range(0));
    StepSampler sampler;
    RayState query;
    query.sampler = &sampler;
    const ShadingPoint point;
    std::vector<uint8_t> record(fixture.bsdf->hitRecordSize + 64);
    if (state.range(1) != 0) {
        query.hitRecord = record.data();
        fixture.bsdf->PrepareHit(kWo, point, query);
    }
    float wi[3];
    Spectrum weight;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.bsdf->Sample(kWo, point, query, wi, weight));
        benchmark::DoNotOptimize(weight.values[0]);
        sampler.NextSample();
    }
}
BENCHMARK(BM_LayeredBasicSample)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});

void BM_LayeredBasicEvaluateWithPdf(benchmark::State& state)
{
    Fixture fixture(state.range(0));
    RayState query;
    query.wantMixtureDensity = 1;
    const ShadingPoint point;
    std::vector<uint8_t> record(fixture.bsdf->hitRecordSize + 64);
    if (state.range(1) != 0) {
        query.hitRecord = record.data();
        fixture.bsdf->PrepareHit(kWo, point, query);
    }
    const float wi[3] = {-0.5f, 0.1f, 0.86023253f};
    Spectrum value;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.bsdf->EvaluateWithPdf(kWo, point, query, wi, value));
        benchmark::DoNotOptimize(query.pdf);
    }
}
BENCHMARK(BM_LayeredBasicEvaluateWithPdf)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});

}  // namespace
}  // namespace mireo
