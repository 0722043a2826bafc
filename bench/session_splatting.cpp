// Sample splatting into a film channel: direct filtered splats per filter
// kind, and splats through a per-thread batch with its flush.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/object/Film.h"
#include "core/object/SplatBatch.h"

namespace mireo {
namespace {

constexpr uint32_t kSize = 512;

// Sample positions spread over the film without a random generator.
struct Positions {
    uint32_t i = 0;
    void Next(float& x, float& y)
    {
        i = i * 1664525u + 1013904223u;
        x = float((i >> 8) & 0xFFFF) * (float(kSize) / 65536.0f);
        y = float((i >> 24) | ((i & 0xFF) << 8)) * (float(kSize) / 65536.0f);
    }
};

FilmChannel MakeChannel()
{
    FilmChannel channel;
    channel.Allocate(kSize, kSize);
    return channel;
}

void BM_SplatDirect(benchmark::State& state)
{
    const int32_t kind = int32_t(state.range(0));
    FilmChannel channel = MakeChannel();
    const float colour[3] = {0.3f, 0.6f, 0.1f};
    Positions positions;
    for (auto _ : state) {
        float x, y;
        positions.Next(x, y);
        const uint32_t row = y < float(kSize - 1) ? uint32_t(y) : kSize - 1;
        const uint32_t column = x < float(kSize - 1) ? uint32_t(x) : kSize - 1;
        if (kind == 0) {
            channel.AddSample(row, column, colour);
        } else {
            channel.AddFilteredSample(colour, row, column, x, y, kind, 0.3f);
        }
    }
    benchmark::DoNotOptimize(channel.data.data());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SplatDirect)->DenseRange(0, 3);

void BM_SplatShared(benchmark::State& state)
{
    const int32_t kind = int32_t(state.range(0));
    Film film;
    film.mainChannel = MakeChannel();
    SplatBatch batch;
    const float colour[3] = {0.3f, 0.6f, 0.1f};
    Positions positions;
    for (auto _ : state) {
        float x, y;
        positions.Next(x, y);
        const uint32_t row = y < float(kSize - 1) ? uint32_t(y) : kSize - 1;
        const uint32_t column = x < float(kSize - 1) ? uint32_t(x) : kSize - 1;
        batch.pendingWeight += 1.0;
        if (film.mainChannel.AddFilteredSampleShared(colour, row, column, x, y, kind, 0.3f, batch)) {
            batch.Flush(film, film.lock);
        }
    }
    batch.Flush(film, film.lock);
    benchmark::DoNotOptimize(film.sampleWeight);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SplatShared)->DenseRange(0, 3);

}  // namespace
}  // namespace mireo
