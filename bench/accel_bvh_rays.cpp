// Rays per second through one built level on one thread: primary, random
// and diffuse-bounce nearest hits and shadow occlusion on a tessellated
// sphere over a plane (about a million triangles).
#include <benchmark/benchmark.h>

#include "bench/BvhRayScene.h"

namespace mireo {
namespace {

using bench::AcceptAll;
using bench::Scene;
using bench::SharedScene;

void Nearest(benchmark::State& state, std::vector<RaySegment> Scene::*rays)
{
    Scene& scene = SharedScene();
    const std::vector<RaySegment>& list = scene.*rays;
    size_t i = 0;
    uint64_t hits = 0;
    for (auto _ : state) {
        TraversalHit hit;
        double tmax = 0.0;
        hits += TraverseNearestHit(scene.level, list[i], hit, tmax, AcceptAll, nullptr, -1, nullptr, 0.0f, 0);
        i = (i + 1) & (list.size() - 1);
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["hit fraction"] = double(hits) / double(state.iterations());
}

void BM_PrimaryRays(benchmark::State& state) { Nearest(state, &Scene::primary); }
void BM_RandomRays(benchmark::State& state) { Nearest(state, &Scene::random); }
void BM_DiffuseRays(benchmark::State& state) { Nearest(state, &Scene::diffuse); }

void BM_PrimaryRaysBaked(benchmark::State& state)
{
    Scene& scene = SharedScene();
    size_t i = 0;
    uint64_t hits = 0;
    for (auto _ : state) {
        TraversalHit hit;
        double tmax = 0.0;
        hits += TraverseNearestBakedHit(scene.level, scene.primary[i], hit, tmax);
        i = (i + 1) & (scene.primary.size() - 1);
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_ShadowRays(benchmark::State& state)
{
    Scene& scene = SharedScene();
    size_t i = 0;
    uint64_t blocked = 0;
    for (auto _ : state) {
        blocked += TraverseAnyHit(scene.level, scene.shadow[i], AcceptAll, nullptr, -1, nullptr, 0.0f, 1, 0);
        i = (i + 1) & (scene.shadow.size() - 1);
    }
    benchmark::DoNotOptimize(blocked);
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["blocked fraction"] = double(blocked) / double(state.iterations());
}

BENCHMARK(BM_PrimaryRays);
BENCHMARK(BM_PrimaryRaysBaked);
BENCHMARK(BM_RandomRays);
BENCHMARK(BM_DiffuseRays);
BENCHMARK(BM_ShadowRays);

}  // namespace
}  // namespace mireo
