// Mesh operations on the load path of large models: smoothing and welding a
// mesh of about one million triangles.

#include <benchmark/benchmark.h>

#include <cmath>

#include "scene/TriangleMeshShape.h"

namespace mireo {
namespace {

constexpr uint32_t kCells = 708;  // 2 x 708^2 = 1,002,528 triangles

// A wavy height field of kCells x kCells quads. As a triangle soup every
// triangle has its own three vertices, as loaders produce before welding.
void MakeTerrain(TriangleMeshShape& mesh, bool soup, float spacing = 1.0f, float offset = 0.0f)
{
    const uint32_t side = kCells + 1;
    Point3DList grid;
    grid.Reserve(side * side);
    for (uint32_t j = 0; j < side; ++j) {
        for (uint32_t i = 0; i < side; ++i) {
            grid.Append(Point3D{offset + spacing * float(i), spacing * float(j),
                                4.0f * std::sin(0.05f * float(i)) * std::cos(0.07f * float(j))});
        }
    }
    mesh.indexList.Reserve(6 * kCells * kCells);
    mesh.vertexList.Reserve(soup ? 6 * kCells * kCells : side * side);
    if (!soup) mesh.vertexList.CopyLiveFrom(grid);
    for (uint32_t j = 0; j < kCells; ++j) {
        for (uint32_t i = 0; i < kCells; ++i) {
            const uint32_t a = j * side + i, b = a + 1, c = a + side + 1, d = a + side;
            for (uint32_t v : {a, b, c, a, c, d}) {
                if (soup) {
                    mesh.indexList.Append(mesh.vertexList.Count());
                    mesh.vertexList.Append(grid[v]);
                } else {
                    mesh.indexList.Append(v);
                }
            }
        }
    }
}

void BM_SmoothNormals(benchmark::State& state)
{
    TriangleMeshShape mesh;
    MakeTerrain(mesh, false);
    for (auto _ : state) {
        mesh.SmoothNormals();
        benchmark::DoNotOptimize(mesh.normalList.Items());
    }
    state.SetItemsProcessed(state.iterations() * mesh.FaceCount());
}
BENCHMARK(BM_SmoothNormals)->Unit(benchmark::kMillisecond);

void BM_SmoothNormalsByAngle(benchmark::State& state)
{
    TriangleMeshShape mesh;
    MakeTerrain(mesh, false);
    for (auto _ : state) {
        mesh.SmoothNormalsByAngle(30.0f);
        benchmark::DoNotOptimize(mesh.normalList.Items());
    }
    state.SetItemsProcessed(state.iterations() * mesh.FaceCount());
}
BENCHMARK(BM_SmoothNormalsByAngle)->Unit(benchmark::kMillisecond);

// Welding the soup back to the grid, with per-vertex normals that blend.
void BM_WeldVertices(benchmark::State& state)
{
    TriangleMeshShape soup;
    MakeTerrain(soup, true);
    soup.SmoothNormals();
    for (auto _ : state) {
        state.PauseTiming();
        TriangleMeshShape mesh(soup);
        state.ResumeTiming();
        mesh.WeldVertices(0.00001f, 180.0f, 15.0f);
        benchmark::DoNotOptimize(mesh.vertexList.Count());
    }
    state.SetItemsProcessed(state.iterations() * soup.FaceCount());
}
BENCHMARK(BM_WeldVertices)->Unit(benchmark::kMillisecond);

// The same soup at the origin (argument 0) and at x = 1e8 (argument 1). The
// vertices lie 16 apart, so both are exact in floats and the work is the
// same; the far weld should take no longer than about the near one.
void BM_WeldVerticesFarFromOrigin(benchmark::State& state)
{
    TriangleMeshShape soup;
    MakeTerrain(soup, true, 16.0f, state.range(0) != 0 ? 1.0e8f : 0.0f);
    for (auto _ : state) {
        state.PauseTiming();
        TriangleMeshShape mesh(soup);
        state.ResumeTiming();
        mesh.WeldVertices(0.00001f, 180.0f, 15.0f);
        benchmark::DoNotOptimize(mesh.vertexList.Count());
    }
    state.SetItemsProcessed(state.iterations() * soup.FaceCount());
}
BENCHMARK(BM_WeldVerticesFarFromOrigin)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mireo
