// Hot paths of the render-time geometry kept with the object model: the
// bilinear RGBE lookup of environment images and a forwarded shape query.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/object/ShapeProxy.h"
#include "core/object/BitmapRGBE.h"
#include "core/object/PlaneShape.h"

namespace mireo {
namespace {

PixelImage<RgbePixel> Environment(uint32_t columns, uint32_t rows)
{
    PixelImage<RgbePixel> image;
    image.pixels.Reserve(columns * rows);
    for (uint32_t i = 0; i < columns * rows; ++i) {
        image.pixels[i] = RgbePixel{uint8_t(i), uint8_t(i * 3), uint8_t(i * 7), uint8_t(120 + i % 16)};
    }
    image.pixels.SetCount(columns * rows);
    image.columns = columns;
    image.rows = rows;
    return image;
}

void BM_RgbeSample(benchmark::State& state)
{
    const PixelImage<RgbePixel> image = Environment(1024, 512);
    const bool wrap = state.range(0) != 0;
    float u = 0.0f, v = 0.0f;
    float out[3];
    for (auto _ : state) {
        BitmapRGBE::Sample(out, image, u, v, wrap, false);
        benchmark::DoNotOptimize(out);
        u += 0.00137f;
        v += 0.00071f;
        if (v > 1.0f) v -= 1.0f;
    }
}
BENCHMARK(BM_RgbeSample)->Arg(0)->Arg(1);

void BM_ProxyIntersect(benchmark::State& state)
{
    ShapeProxy proxy(MakeRef<PlaneShape>());
    const Shape& shape = proxy;
    ShapeRay ray;
    ray.origin[2] = 1.0f;
    ray.end[2] = -1.0f;
    ray.delta[2] = -2.0f;
    Frame hit;
    for (auto _ : state) {
        benchmark::DoNotOptimize(shape.Intersect(ray, hit));
        ray.origin[0] += 1e-3f;
    }
}
BENCHMARK(BM_ProxyIntersect);

}  // namespace
}  // namespace mireo
