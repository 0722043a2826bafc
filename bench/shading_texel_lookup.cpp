// Texel lookups of an 8-bit bitmap store (nearest, bilinear, trilinear
// through a built mip chain), the mip chain build and the texture mapping
// of a hit.
#include <benchmark/benchmark.h>

#include "core/object/PreviewBitmap.h"
#include "core/object/ShadingPoint.h"

namespace mireo {
namespace {

Ref<PreviewBitmap> Store(uint32_t columns, uint32_t rows)
{
    Ref<PreviewBitmap> store = MakeRef<PreviewBitmap>();
    RgbPixelBuffer& image = store->image;
    image.pixels.Reserve(columns * rows);
    image.pixels.SetCount(columns * rows);
    image.rows = rows;
    image.columns = columns;
    for (uint32_t i = 0; i < columns * rows; ++i) {
        image.pixels[i] = Rgb8Pixel{uint8_t(i * 7), uint8_t(i * 13), uint8_t(i >> 3)};
    }
    store->ComputeStatistics(true);
    return store;
}

void BM_TexelLookup(benchmark::State& state)
{
    const Ref<PreviewBitmap> store = Store(1024, 1024);
    const uint32_t mode = uint32_t(state.range(0));
    float uv[2] = {0.1f, 0.7f};
    float out[3];
    store->Sample(out, uv, mode, 1e-4f, true, true, true);  // the chain is built before timing
    for (auto _ : state) {
        uv[0] += 0.0137f;
        uv[1] += 0.0071f;
        benchmark::DoNotOptimize(store->Sample(out, uv, mode, 1e-4f, true, true, true));
    }
}
BENCHMARK(BM_TexelLookup)->Arg(0)->Arg(1)->Arg(2);

void BM_MipChainBuild(benchmark::State& state)
{
    const uint32_t side = uint32_t(state.range(0));
    const Ref<PreviewBitmap> store = Store(side, side - 1);  // not a power of two: resampled first
    for (auto _ : state) {
        store->ComputeStatistics(true);
        store->lock.Lock();
        store->BuildMipChain(-1);
        store->lock.Unlock();
        benchmark::DoNotOptimize(store->mipLevels.Count());
    }
}
BENCHMARK(BM_MipChainBuild)->Arg(256)->Arg(1024);

void BM_TextureUV(benchmark::State& state)
{
    ShadingPoint point;
    point.position[0] = 0.3, point.position[1] = 0.4, point.position[2] = 0.5;
    point.normal[0] = 0.6f, point.normal[1] = 0.0f, point.normal[2] = 0.8f;
    TextureProjection record;
    record.SetProjectionCode(uint16_t(state.range(0)));
    record.projectionIndex = -1;
    float uv[2], footprint;
    for (auto _ : state) {
        point.position[0] += 1e-4;
        point.GetTextureUV(uv, record, 1, &footprint);
        benchmark::DoNotOptimize(uv);
    }
}
BENCHMARK(BM_TextureUV)->Arg(2)->Arg(4)->Arg(5);

}  // namespace
}  // namespace mireo
