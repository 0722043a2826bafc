// The film-to-image conversion: the final-image chain, bloom and glare,
// the interactive settings and the filtered reduction of supersampled films.

#include <benchmark/benchmark.h>

#include "core/object/Film.h"
#include "core/object/FilmColorSpace.h"
#include "scene/Display.h"
#include "scene/PixelSink.h"

namespace mireo {
namespace {

void MakeFilm(Film& film, uint32_t size, uint32_t supersampling)
{
    film.mainChannel.SetType(1, 1);
    film.mainChannel.Allocate(size, size);
    for (uint32_t r = 0; r < size; ++r) {
        for (uint32_t c = 0; c < size; ++c) {
            const float rgb[3] = {float(r % 64), float(c % 32), float((r + c) % 16)};
            RgbToXyz(rgb, film.mainChannel.ElementAt(r, c));
        }
    }
    film.sampleWeight = 1.0;
    film.supersamplingX = film.supersamplingY = supersampling;
    film.fullWidth = film.fullHeight = size;
    film.valid = 1;
}

const float kUnit[3] = {1.0f, 1.0f, 1.0f};

void Convert(benchmark::State& state, void (*setup)(Display&), uint32_t supersampling)
{
    Film film;
    MakeFilm(film, 512, supersampling);
    Display display;
    setup(display);
    RgbPixelBuffer image;
    ImageRGB8Sink sink(&image);
    for (auto _ : state) {
        benchmark::DoNotOptimize(display.ProcessFilm(film, sink, 0, kUnit));
    }
    state.SetItemsProcessed(state.iterations() * 512 * 512);
}

void FinalImage(benchmark::State& state)
{
    Convert(state, [](Display&) {}, 1);
}
void Bloom(benchmark::State& state)
{
    Convert(state, [](Display& d) { d.bloom = true, d.glare = false; }, 1);
}
void Glare(benchmark::State& state)
{
    Convert(state, [](Display& d) { d.bloom = true; }, 1);
}
void Interactive(benchmark::State& state)
{
    Convert(state, [](Display& d) { d.finalImage = false, d.dither = false, d.fastGamma = true; }, 1);
}
void FilteredSupersampled(benchmark::State& state)
{
    Convert(state, [](Display&) {}, 2);
}
void BlockPreview(benchmark::State& state)
{
    Convert(state, [](Display& d) { d.reduction = 8; }, 1);
}

BENCHMARK(FinalImage);
BENCHMARK(Bloom);
BENCHMARK(Glare);
BENCHMARK(Interactive);
BENCHMARK(FilteredSupersampled);
BENCHMARK(BlockPreview);

}  // namespace
}  // namespace mireo
