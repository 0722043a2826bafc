// The two-colour procedural textures at hits in their three coordinate
// spaces, and a Meta BSDF of a coating over two substrates: per-hit
// preparation, evaluation with densities and sampling.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/object/ShadingPoint.h"
#include "core/object/TextureCoordinates.h"
#include "shading/CheckerEvaluator.h"
#include "shading/GradientEvaluator.h"
#include "shading/MersenneSampler.h"
#include "shading/MetaBSDF.h"

namespace mireo {
namespace {

constexpr float kPi = 3.14159265f;

template <class Evaluator>
void BM_ProceduralColour(benchmark::State& state)
{
    Evaluator evaluator;
    evaluator.space = int32_t(state.range(0));
    ShadingPoint point;
    point.objectFrame.origin[0] = 0.25f;
    const float direction[3] = {0.0f, 0.0f, 1.0f};
    Spectrum out;
    double x = 0.0;
    for (auto _ : state) {
        x += 0.00731;
        point.position[0] = x, point.position[1] = 0.5 * x, point.position[2] = 0.25 * x;
        point.cacheFlags = 0;
        evaluator.EvaluateColor(direction, point, out, TextureEvaluator::kUsageColor);
        benchmark::DoNotOptimize(out.values[0]);
    }
}
BENCHMARK_TEMPLATE(BM_ProceduralColour, CheckerEvaluator)
    ->Arg(TextureCoordinates::Global)->Arg(TextureCoordinates::Local)->Arg(TextureCoordinates::UV);
BENCHMARK_TEMPLATE(BM_ProceduralColour, GradientEvaluator)
    ->Arg(TextureCoordinates::Global)->Arg(TextureCoordinates::Local);

// A Lambertian layer with a fixed albedo as a coating.
class LambertLayer : public BSDF {
public:
    LambertLayer(float colour, float albedo) : colour_(colour), albedo_(albedo) {}
    uint32_t GetFlags(uint32_t) const override { return kDiffuseReflection; }
    uint32_t Evaluate(const float wo[3], const ShadingPoint&, RayState&, const float wi[3], Spectrum& out,
                      uint32_t mask) const override
    {
        if ((mask & kDiffuseReflection) == 0 || wo[2] * wi[2] <= 0.0f) return 0;
        out.Fill(colour_ * std::fabs(wi[2]) / kPi);
        return kDiffuseReflection;
    }
    bool EvaluateWithPdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                         Spectrum& out) const override
    {
        if (Evaluate(wo, point, state, wi, out, state.componentMask) == 0) return false;
        state.pdf = std::fabs(wi[2]) / kPi;
        state.reversePdf = std::fabs(wo[2]) / kPi;
        state.lobeProbability = 1.0f;
        state.sampledComponent = kDiffuseReflection;
        return true;
    }
    bool Sample(const float wo[3], const ShadingPoint&, RayState& state, float wi[3], Spectrum& weight) const override
    {
        const float u1 = state.sampler->NextValue(), u2 = state.sampler->NextValue();
        const float r = std::sqrt(u1), phi = 2.0f * kPi * u2;
        wi[0] = r * std::cos(phi), wi[1] = r * std::sin(phi);
        wi[2] = std::sqrt(std::fmax(1e-6f, 1.0f - u1)) * (wo[2] < 0.0f ? -1.0f : 1.0f);
        weight.Fill(colour_);
        state.pdf = std::fabs(wi[2]) / kPi;
        state.reversePdf = std::fabs(wo[2]) / kPi;
        state.lobeProbability = 1.0f;
        state.sampledComponent = kDiffuseReflection;
        return true;
    }
    float GetAlbedo(const float[3], const ShadingPoint&, RayState&) const override { return albedo_; }

private:
    float colour_, albedo_;
};

void BuildMeta(MetaBSDF& meta)
{
    const float colours[3] = {0.9f, 0.2f, 0.6f};
    const float weights[3] = {1.0f, 1.0f, 3.0f};
    for (int i = 0; i < 3; ++i) {
        MetaLayerRecord record;
        record.layer = MakeRef<LambertLayer>(colours[i], i == 0 ? 0.3f : 0.0f);
        record.weight = weights[i];
        meta.layers.Append(record);
    }
    meta.firstActiveLayer = 1;
    meta.UpdateFlags(0);
    meta.UpdateHitRecordSize();
    meta.UpdateIOR();
}

void BM_MetaBsdf(benchmark::State& state)
{
    MetaBSDF meta;
    BuildMeta(meta);
    const bool sample = state.range(0) != 0;
    MersenneSampler sampler(7);
    RayState ray;
    ray.sampler = &sampler;
    ray.wantReverseDensity = 1;
    ray.scratch.Reserve(meta.hitRecordSize);
    ray.scratch.SetCount(meta.hitRecordSize);
    ray.hitRecord = ray.scratch.Items();
    const ShadingPoint point;
    const float wo[3] = {0.36f, 0.0f, 0.933f};
    meta.PrepareHit(wo, point, ray);
    float wi[3] = {0.0f, 0.6f, 0.8f};
    Spectrum value;
    for (auto _ : state) {
        if (sample) {
            benchmark::DoNotOptimize(meta.Sample(wo, point, ray, wi, value));
        } else {
            benchmark::DoNotOptimize(meta.EvaluateWithPdf(wo, point, ray, wi, value));
        }
        benchmark::DoNotOptimize(value.values[0]);
    }
}
BENCHMARK(BM_MetaBsdf)->Arg(0)->Arg(1);

}  // namespace
}  // namespace mireo
