// Frame composition, inversion, orthonormalisation and point mapping by mode.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/object/Frame.h"

namespace mireo {
namespace {

Frame MakeFrame(FrameMode mode)
{
    const float c = std::cos(0.3f), s = std::sin(0.3f);
    Frame f{{c, s, 0}, {-s, c, 0}, {0, 0, 1}, {1, 2, 3}, mode};
    if (mode == FrameMode::Orthogonal) {
        for (float& v : f.axisX) v *= 2.0f;
        for (float& v : f.axisZ) v *= 0.5f;
    } else if (mode == FrameMode::General) {
        f.axisX[2] = 0.4f;
        f.axisY[2] = -0.2f;
        f.axisZ[0] = 0.3f;
    }
    return f;
}

void BM_FrameCompose(benchmark::State& state)
{
    const Frame a = MakeFrame(FrameMode(state.range(0)));
    const Frame b = MakeFrame(FrameMode(state.range(0)));
    Frame out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        a.Compose(out, b);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_FrameCompose)->Arg(1)->Arg(2)->Arg(3);

void BM_FrameInverse(benchmark::State& state)
{
    const Frame a = MakeFrame(FrameMode(state.range(0)));
    Frame out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        a.Inverse(out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_FrameInverse)->Arg(1)->Arg(2)->Arg(3);

void BM_FrameOrthonormalize(benchmark::State& state)
{
    const Frame a = MakeFrame(FrameMode::General);
    for (auto _ : state) {
        Frame f = a;
        benchmark::DoNotOptimize(f);
        f.Orthonormalize(2);
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BM_FrameOrthonormalize);

void BM_FrameTransformPoint(benchmark::State& state)
{
    const Frame a = MakeFrame(FrameMode::General);
    float p[3] = {0.5f, -1.0f, 2.0f}, out[3];
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        a.TransformPoint(out, p);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_FrameTransformPoint);

void BM_FrameToLocal(benchmark::State& state)
{
    const Frame a = MakeFrame(FrameMode(state.range(0)));
    double p[3] = {0.5, -1.0, 2.0}, out[3];
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        a.ToLocal(out, p);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_FrameToLocal)->Arg(1)->Arg(2)->Arg(3);

}  // namespace
}  // namespace mireo
