// The BVH builders on a generated mesh of about a million triangles (a
// finely tessellated sphere over a wavy ground grid), at one thread and at
// every thread of the machine. Reports build speed in million triangles
// per second, the tree's surface-area cost and the bytes per triangle of
// the nodes and the leaf records in use.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "accel/BvhBuilder.h"
#include "accel/BvhEnvironment.h"
#include "core/foundation/Thread.h"
#include "core/object/Model.h"
#include "core/object/ModelPackage.h"
#include "scene/TriangularMesh.h"

namespace mireo {
namespace {

struct GeneratedMesh {
    std::vector<float> vertices;
    std::vector<uint32_t> indices;

    uint64_t Triangles() const { return indices.size() / 3; }

    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
    {
        indices.insert(indices.end(), {a, b, c, a, c, d});
    }
};

// A grid of side cells (2 side^2 triangles) and a sphere of rings x segments.
GeneratedMesh MakeMesh(uint32_t side, uint32_t rings, uint32_t segments)
{
    GeneratedMesh mesh;
    for (uint32_t j = 0; j <= side; ++j) {
        for (uint32_t i = 0; i <= side; ++i) {
            const float x = 20.0f * float(i) / float(side) - 10.0f;
            const float y = 20.0f * float(j) / float(side) - 10.0f;
            mesh.vertices.insert(mesh.vertices.end(), {x, y, 0.3f * std::sin(x) * std::cos(1.3f * y)});
        }
    }
    for (uint32_t j = 0; j < side; ++j) {
        for (uint32_t i = 0; i < side; ++i) {
            const uint32_t a = j * (side + 1) + i;
            mesh.Quad(a, a + 1, a + side + 2, a + side + 1);
        }
    }
    const uint32_t base = uint32_t(mesh.vertices.size() / 3);
    for (uint32_t r = 0; r <= rings; ++r) {
        const float theta = 3.14159265f * float(r) / float(rings);
        for (uint32_t s = 0; s <= segments; ++s) {
            const float phi = 6.2831853f * float(s) / float(segments);
            mesh.vertices.insert(mesh.vertices.end(), {3.0f * std::sin(theta) * std::cos(phi),
                                                       3.0f * std::sin(theta) * std::sin(phi),
                                                       4.0f + 3.0f * std::cos(theta)});
        }
    }
    for (uint32_t r = 0; r < rings; ++r) {
        for (uint32_t s = 0; s < segments; ++s) {
            const uint32_t a = base + r * (segments + 1) + s;
            mesh.Quad(a, a + 1, a + segments + 2, a + segments + 1);
        }
    }
    return mesh;
}

const GeneratedMesh& Mesh()
{
    // 2 x 500^2 ground triangles and 2 x 500 x 500 sphere triangles: 1,000,000.
    static const GeneratedMesh mesh = MakeMesh(500, 500, 500);
    return mesh;
}

using Builder = BvhNodeStore*& (*)(BvhNodeStore*&, uint64_t, const float*, const uint32_t*, AcceleratorScene*,
                                   uint32_t, const uint8_t*);

void RunBuild(benchmark::State& state, Builder build)
{
    const GeneratedMesh& mesh = Mesh();
    const uint32_t threads = state.range(0) == 0 ? GetProcessorCount() : uint32_t(state.range(0));
    float cost = 0.0f;
    uint64_t nodes = 0;
    double bytes = 0.0;
    for (auto _ : state) {
        BvhNodeStore* store = nullptr;
        build(store, mesh.Triangles(), mesh.vertices.data(), mesh.indices.data(), nullptr, threads, nullptr);
        cost = store->treeCost;
        nodes = store->innerNodeCount;
        // Nodes and the records the leaves use (packed records count themselves).
        const double records = store->Layout() == BvhLayout::Bvh4
                                   ? double(store->primitiveCount) * sizeof(Triangle4Record)
                                   : double(store->triangleCount) * sizeof(TriangleRecord);
        bytes = double(store->nodeCount) * double(store->NodeBytes()) + records;
        BvhNodeStore::Release(store);
    }
    state.counters["Mtri/s"] = benchmark::Counter(double(mesh.Triangles()) * 1e-6 * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
    state.counters["SAH"] = cost;
    state.counters["nodes"] = double(nodes);
    state.counters["bytes/tri"] = bytes / double(mesh.Triangles());
    state.counters["threads"] = threads;
}

BvhNodeStore*& BuildBvhParallelTop(BvhNodeStore*& out, uint64_t triangles, const float* vertices,
                                   const uint32_t* indices, AcceleratorScene* scene, uint32_t threads,
                                   const uint8_t* run)
{
    // Parallel binning from 65536 primitives instead of 2097152.
    BvhBuildLimits limits;
    limits.parallelLimit = 1 << 16;
    return BuildBvhStore(BvhLayout::Bvh, out, triangles, vertices, indices, scene, threads, run, limits);
}

void Bvh4Build(benchmark::State& state) { RunBuild(state, &BuildBvh4); }
void BvhBuild(benchmark::State& state) { RunBuild(state, &BuildBvh); }
void GpuBvhBuild(benchmark::State& state) { RunBuild(state, &BuildGpuBvh); }
void BvhBuildParallelTop(benchmark::State& state) { RunBuild(state, &BuildBvhParallelTop); }

ObjectRef MeshModel(const GeneratedMesh& mesh)
{
    auto* surface = new TriangularMesh();
    for (size_t i = 0; i + 2 < mesh.vertices.size(); i += 3) {
        surface->vertexList.Append(Point3D{mesh.vertices[i], mesh.vertices[i + 1], mesh.vertices[i + 2]});
    }
    for (uint32_t index : mesh.indices) surface->indexList.Append(index);
    ObjectRef model;
    model.InitNew(new Model());
    static_cast<Model&>(*model).SurfaceSlot().InitNew(surface);
    return model;
}

// A whole environment build of a prepared scene: the million-triangle mesh
// merged into the top level, and 64 placed copies of a 10,000-triangle mesh
// (instancing mode) on one shared sub-level.
void EnvironmentBuild(benchmark::State& state)
{
    const uint32_t threads = state.range(0) == 0 ? GetProcessorCount() : uint32_t(state.range(0));
    static const GeneratedMesh small = MakeMesh(50, 50, 50);
    ObjectRefArray models;
    models.Append(MeshModel(Mesh()));
    ObjectRef package;
    package.InitNew(new ModelPackage());
    auto& copies = static_cast<ModelPackage&>(*package);
    copies.SetPackagedModel(MeshModel(small));
    for (int i = 0; i < 64; ++i) {
        Frame frame = Frame::Identity;
        frame.origin[0] = 25.0f * float(i % 8);
        frame.origin[1] = 25.0f * float(i / 8);
        copies.InstanceTransforms().Append(frame);
    }
    models.Append(package);
    uint64_t polys = 0;
    for (auto _ : state) {
        BvhEnvironment environment;
        environment.SetThreadCount(threads);
        environment.memoryLimit = 1;
        if (!environment.Build(models, nullptr, true, 1, true, false, 0xFFFFFFFFu)) {
            state.SkipWithError("build failed");
            break;
        }
        polys = environment.statistics.polys;
    }
    const double built = double(Mesh().Triangles() + small.Triangles());
    state.counters["built Mtri/s"] = benchmark::Counter(built * 1e-6 * double(state.iterations()),
                                                        benchmark::Counter::kIsRate);
    state.counters["scene tris"] = double(polys);
    state.counters["threads"] = threads;
}

// Argument: thread count, 0 = every processor.
BENCHMARK(Bvh4Build)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BvhBuild)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GpuBvhBuild)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BvhBuildParallelTop)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EnvironmentBuild)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace mireo
