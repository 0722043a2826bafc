// Per-path cost of the light-path start (entry choice, point and first
// direction) and of the subpath density roots that every bidirectional
// kernel prepares once per path pair. Neither may allocate.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/object/Emittance.h"
#include "core/object/Emitter.h"
#include "engines/LightSet.h"
#include "engines/TracingContext.h"
#include "scene/Environment.h"
#include "scene/Light.h"
#include "scene/Scene.h"

namespace {

using namespace mireo;

class PointEmitter : public Emitter {
public:
    bool EvaluatePower(const EmitterContext&, Spectrum& out) const override
    {
        out.Fill(1.0f);
        return true;
    }
    bool SampleDirection(const EmitterContext&, EmitterSampleRecord& sample, float d[3],
                         Spectrum& weight) const override
    {
        float s = 0.0f, t = 0.0f;
        sample.sampler->Next2D(s, t);
        const float z = 1.0f - 2.0f * t, r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
        d[0] = r * std::cos(6.2831855f * s), d[1] = r * std::sin(6.2831855f * s), d[2] = z;
        sample.pdf = 0.07957747f;
        weight.Fill(12.566371f);
        return true;
    }
    uint32_t GetEmitterType() const override { return EmitterTypeOmni; }
    bool IsBlack() const override { return false; }
};

class PointEmittance : public Emittance {
public:
    const Emitter* GetEmitterConst() const override { return &emitter; }
    Emitter* GetEmitter() override { return &emitter; }
    PointEmitter emitter;
};

class BoxEnvironment : public Environment {
public:
    bool GetBounds(float lo[3], float hi[3]) const override
    {
        for (int i = 0; i < 3; ++i) lo[i] = -1.0f, hi[i] = 1.0f;
        return true;
    }
};

struct Lights {
    ObjectRef scene;
    ObjectRef environment;
    ObjectRefArray lights;
    TracingContext context;

    Lights()
    {
        scene.InitNew(new Scene());
        auto* env = new BoxEnvironment();
        environment.InitNew(env);
        // Two lights inside the box, one far away (a disc), one nearby (a cone).
        const float positions[4][3] = {{0, 0, 0.5f}, {0.5f, 0.2f, 0}, {300, 0, 0}, {3, 1, 0}};
        for (const auto& p : positions) {
            ObjectRef slot;
            auto* light = new Light();
            slot.InitNew(light);
            light->emittance.InitNew(new PointEmittance());
            for (int k = 0; k < 3; ++k) light->frame.origin[k] = p[k];
            env->lights.Append(light);
            static_cast<Scene&>(*scene).lights.Append(slot);
            lights.Append(slot);
        }
        context.lightSet.InitNew(new LightSet());
        context.lightSet->Build(context.lightQuery, scene, environment, true, 0);
    }
};

void BM_StartLightPath(benchmark::State& state)
{
    Lights world;
    IntersectionRecord vertex;
    PathSegment start, next;
    double origin[3];
    for (auto _ : state) {
        const uint32_t r =
            world.context.lightSet->SamplePathStart(world.context.lightQuery, vertex, start, &next, origin, 0.0f);
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(next.direction[0]);
    }
}
BENCHMARK(BM_StartLightPath);

void BM_PrepareSubpathDensities(benchmark::State& state)
{
    TracingContext context;
    const uint32_t n = uint32_t(state.range(0));
    IntersectionArray eyeHits, lightHits;
    PathSegmentArray eyeSegments, lightSegments;
    for (uint32_t i = 0; i < n; ++i) {
        IntersectionRecord hit;
        hit.position[0] = double(i % 3);
        hit.position[2] = double(i);
        eyeHits.Append(hit);
        lightHits.Append(hit);
        PathSegment segment;
        segment.kind = i < 2 ? int16_t(i + 1) : PathSegment::kContinuation;
        segment.direction[2] = 1.0f;
        segment.forwardDensity = 0.3f + 0.1f * float(i);
        segment.event = (i % 3 == 2) ? 0x20u : 0x02u;
        eyeSegments.Append(segment);
        lightSegments.Append(segment);
    }
    for (auto _ : state) {
        context.PrepareSubpathDensities(eyeHits, eyeSegments, lightHits, lightSegments, 0, 0);
        benchmark::DoNotOptimize(eyeSegments[n - 1].eyeDensityRoot);
    }
}
BENCHMARK(BM_PrepareSubpathDensities)->Arg(4)->Arg(16);

}  // namespace
