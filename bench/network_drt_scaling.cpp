// Distributed Ray Tracer scaling: one render of a fixed number of whole
// passes per worker, each pass computed privately and merged into the
// shared film under the film lock. Reports samples (pixel samples) per
// second at 1, 2, 4 and all worker threads; the workers live for the whole
// render.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/foundation/Thread.h"
#include "core/object/Camera.h"
#include "core/object/Film.h"
#include "core/object/Variant.h"
#include "engines/RenderJob.h"
#include "kernel/Kernel.h"
#include "network/DistributedRayTracer.h"

namespace mireo {
namespace {

constexpr int32_t kWidth = 128, kHeight = 96;
constexpr uint32_t kPassesPerWorker = 8;

// A pass shades every pixel with a little arithmetic, then merges.
class ShadingEngine : public RayTracer {
public:
    uint32_t GetThreadingMode() override { return 2; }
    void Clone(ObjectRef& out) const override { out.InitNew(new ShadingEngine()); }
    bool RenderPass(Film& film, Mutex* filmLock) override
    {
        std::vector<float> pass(film.mainChannel.data.size());
        for (uint32_t done = 0; done < kPassesPerWorker; ++done) {
            for (size_t i = 0; i < pass.size(); ++i) {
                float value = float(i % 97) * 0.01f + float(done);
                for (int k = 0; k < 24; ++k) {
                    value = std::sqrt(value * value + 0.5f);
                }
                pass[i] = value;
            }
            filmLock->Lock();
            for (size_t i = 0; i < pass.size(); ++i) {
                film.mainChannel.data[i] += pass[i];
            }
            film.sampleWeight += 1.0;
            filmLock->Unlock();
        }
        return true;
    }
};

class FixedCamera : public Camera {
public:
    void GetRenderRectangle(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const override
    {
        x0 = y0 = 0;
        x1 = kWidth;
        y1 = kHeight;
    }
};

void BM_DistributedRender(benchmark::State& state)
{
    const uint32_t workers = uint32_t(state.range(0));
    Kernel kernel;
    for (uint32_t i = 0; i < workers; ++i) {
        ObjectRef engine;
        engine.InitNew(new ShadingEngine());
        kernel.AddRayTracer(engine);
    }
    DistributedRayTracer::SetKernel(&kernel);
    Ref<DistributedRayTracer> tracer;
    tracer.InitNew(DistributedRayTracer::Create());
    // One worker gathers only with a network role; the render itself runs locally.
    if (workers == 1) {
        tracer->SetParameter(String("Network Mode"), Variant::FromText("Client"), nullptr);
    }
    tracer->Message(String("Fill"), nullptr);
    tracer->SetParameter(String("Network Mode"), Variant::FromText("None"), nullptr);
    Ref<RenderJob> job;
    job.InitNew(new RenderJob());
    job->progress.InitNew(new ProgressRecord());
    job->camera.InitNew(new FixedCamera());
    job->kernel = ObjectRef(&kernel);
    tracer->SetControl(Ref<PlainRefCounted>(job.Get()));
    tracer->shortTickMilliseconds = 1;

    for (auto _ : state) {
        Film film;
        benchmark::DoNotOptimize(tracer->Render(film));
    }
    const double samples = double(kWidth) * kHeight * kPassesPerWorker * workers;
    state.counters["samples_per_second"] =
        benchmark::Counter(samples * double(state.iterations()), benchmark::Counter::kIsRate);
    tracer.Release();
    DistributedRayTracer::SetKernel(nullptr);
}

void WorkerCounts(benchmark::internal::Benchmark* benchmark)
{
    const int64_t all = int64_t(GetProcessorCount());
    for (int64_t workers : {int64_t(1), int64_t(2), int64_t(4)}) {
        benchmark->Arg(workers);
    }
    if (all != 1 && all != 2 && all != 4) {
        benchmark->Arg(all);
    }
}

BENCHMARK(BM_DistributedRender)->Apply(WorkerCounts)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mireo
