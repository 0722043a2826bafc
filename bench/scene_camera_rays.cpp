// Primary rays and point projection of the Standard Camera: the per-sample
// work of every engine and of the light-tracing connections.

#include <benchmark/benchmark.h>

#include "core/object/Variant.h"
#include "scene/StandardCamera.h"
#include "shading/Sampler.h"

namespace {

using mireo::Frame;
using mireo::RaySegment;
using mireo::StandardCamera;

void Configure(StandardCamera& camera, const char* projection, float fNumber)
{
    camera.SetParameter(mireo::String("Projection"), mireo::Variant::FromText(projection), nullptr);
    camera.SetParameter(mireo::String("f-number"), mireo::Variant::FromReal(fNumber), nullptr);
    camera.SetFocusDistance(4.0f);
}

void BM_LensRay(benchmark::State& state, const char* projection, float fNumber)
{
    StandardCamera camera;
    Configure(camera, projection, fNumber);
    mireo::Sampler sampler;
    RaySegment ray;
    uint32_t pixel = 0;
    for (auto _ : state) {
        float x = float(pixel % 640), y = float((pixel / 640) % 480);
        camera.GenerateLensRay(ray, &x, &y, Frame::Identity, &sampler, nullptr);
        benchmark::DoNotOptimize(ray);
        ++pixel;
    }
}
BENCHMARK_CAPTURE(BM_LensRay, PerspectivePinhole, "Perspective", 0.0f);
BENCHMARK_CAPTURE(BM_LensRay, PerspectiveLens, "Perspective", 2.8f);
BENCHMARK_CAPTURE(BM_LensRay, SphericalLens, "Spherical", 2.8f);

void BM_ProjectPoint(benchmark::State& state, const char* projection)
{
    StandardCamera camera;
    Configure(camera, projection, 0.0f);
    float point[3] = {0.3f, -0.2f, 5.0f};
    float pixel[2];
    for (auto _ : state) {
        point[0] += 1e-6f;
        benchmark::DoNotOptimize(camera.ProjectPointWithFrame(point, Frame::Identity, pixel));
        benchmark::DoNotOptimize(pixel);
    }
}
BENCHMARK_CAPTURE(BM_ProjectPoint, Perspective, "Perspective");
BENCHMARK_CAPTURE(BM_ProjectPoint, Cylindrical, "Cylindrical");

}  // namespace
