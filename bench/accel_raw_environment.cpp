// The Raw Environment's brute-force queries over a generated scene: a grid
// of wavy mesh tiles, each its own model, and a sphere above them, hit by
// random rays from above (nearest hit) and by random shadow segments
// between two heights (occlusion).

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "accel/RawEnvironment.h"
#include "core/object/Model.h"
#include "scene/Sphere.h"
#include "scene/TriangularMesh.h"

namespace mireo {
namespace {

constexpr uint32_t kTilesPerSide = 6;  // 36 mesh models
constexpr uint32_t kCells = 8;          // 128 triangles per tile
constexpr uint32_t kRays = 4096;

ObjectRef Tile(uint32_t ti, uint32_t tj)
{
    auto* mesh = new TriangularMesh();
    const uint32_t side = kCells + 1;
    for (uint32_t j = 0; j < side; ++j) {
        for (uint32_t i = 0; i < side; ++i) {
            const float x = float(ti) + float(i) / float(kCells);
            const float y = float(tj) + float(j) / float(kCells);
            mesh->vertexList.Append(Point3D{x, y, 0.2f * std::sin(3.0f * x) * std::cos(2.0f * y)});
        }
    }
    for (uint32_t j = 0; j < kCells; ++j) {
        for (uint32_t i = 0; i < kCells; ++i) {
            const uint32_t a = j * side + i, b = a + 1, c = a + side + 1, d = a + side;
            for (uint32_t v : {a, b, c, a, c, d}) mesh->indexList.Append(v);
        }
    }
    ObjectRef model;
    model.InitNew(new Model());
    static_cast<Model&>(*model).SurfaceSlot().InitNew(mesh);
    return model;
}

struct Scene {
    ObjectRefArray models;
    RawEnvironment environment;
    std::vector<RaySegment> down;
    std::vector<RaySegment> shadow;

    Scene()
    {
        for (uint32_t j = 0; j < kTilesPerSide; ++j) {
            for (uint32_t i = 0; i < kTilesPerSide; ++i) models.Append(Tile(i, j));
        }
        auto* sphere = new Sphere();
        sphere->radius = 0.75f;
        ObjectRef ball;
        ball.InitNew(new Model());
        static_cast<Model&>(*ball).SurfaceSlot().InitNew(sphere);
        Frame frame = Frame::Identity;
        frame.origin[0] = frame.origin[1] = 0.5f * float(kTilesPerSide);
        frame.origin[2] = 1.5f;
        static_cast<Model&>(*ball).SetFrame(frame);
        models.Append(ball);
        environment.Build(models, nullptr, false, 1, true, false, 0xFFFFFFFFu);

        std::mt19937 random(7);
        std::uniform_real_distribution<double> across(0.0, double(kTilesPerSide));
        for (uint32_t r = 0; r < kRays; ++r) {
            RaySegment ray;
            ray.origin[0] = across(random), ray.origin[1] = across(random), ray.origin[2] = 4.0;
            ray.further[0] = 0.1 * (across(random) - 0.5 * kTilesPerSide) / kTilesPerSide;
            ray.further[1] = 0.1 * (across(random) - 0.5 * kTilesPerSide) / kTilesPerSide;
            ray.further[2] = -1.0;
            for (int k = 0; k < 3; ++k) ray.end[k] = ray.origin[k] + ray.further[k];
            ray.unbounded = 1;
            down.push_back(ray);

            RaySegment segment;
            segment.origin[0] = across(random), segment.origin[1] = across(random), segment.origin[2] = 0.5;
            segment.end[0] = across(random), segment.end[1] = across(random), segment.end[2] = 3.0;
            for (int k = 0; k < 3; ++k) segment.further[k] = segment.end[k] - segment.origin[k];
            shadow.push_back(segment);
        }
    }
};

Scene& SharedScene()
{
    static Scene scene;
    return scene;
}

void BM_RawEnvironmentNearestHit(benchmark::State& state)
{
    Scene& scene = SharedScene();
    IntersectionRecord hit;
    uint32_t next = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        hits += scene.environment.Intersect(scene.down[next], hit, 0.0f, 0, 0) ? 1 : 0;
        next = (next + 1) % kRays;
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawEnvironmentNearestHit);

void BM_RawEnvironmentOcclusion(benchmark::State& state)
{
    Scene& scene = SharedScene();
    uint32_t next = 0;
    int64_t blocked = 0;
    for (auto _ : state) {
        blocked += scene.environment.Occluded(scene.shadow[next], 0.0f, 0, 0) ? 1 : 0;
        next = (next + 1) % kRays;
    }
    benchmark::DoNotOptimize(blocked);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawEnvironmentOcclusion);

}  // namespace
}  // namespace mireo
