// Rays per second of the BVH walks beside Embree 3 on the same triangles
// and rays (the scene of the ray benchmarks: a tessellated sphere over a
// plane, 1.2 million triangles): primary, random, diffuse-bounce and shadow
// rays, on one thread and on every hardware thread. Embree runs twice: with
// its best instruction set (wide nodes) and limited to SSE4.2 (four-wide
// nodes). Built only when CMake finds Embree.
#include <benchmark/benchmark.h>
#include <embree3/rtcore.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>

#include "bench/BvhRayScene.h"

namespace mireo {
namespace {

using bench::AcceptAll;
using bench::Scene;
using bench::SharedScene;

using RayList = std::vector<RaySegment> Scene::*;

struct EmbreeScene {
    RTCDevice device = nullptr;
    RTCScene scene = nullptr;
};

EmbreeScene BuildEmbree(const Shape& mesh, const char* config)
{
    EmbreeScene out;
    out.device = rtcNewDevice(config);
    out.scene = rtcNewScene(out.device);
    RTCGeometry geometry = rtcNewGeometry(out.device, RTC_GEOMETRY_TYPE_TRIANGLE);
    const uint32_t vertices = mesh.VertexCount();
    const uint32_t faces = mesh.FaceCount();
    auto* positions = static_cast<float*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0,
                                                                  RTC_FORMAT_FLOAT3, 3 * sizeof(float), vertices));
    auto* indices = static_cast<uint32_t*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0,
                                                                   RTC_FORMAT_UINT3, 3 * sizeof(uint32_t), faces));
    for (uint32_t v = 0; v < vertices; ++v) mesh.GetVertex(v, positions + 3 * size_t(v));
    for (uint32_t f = 0; f < faces; ++f) mesh.GetFaceIndices(f, indices + 3 * size_t(f));
    rtcCommitGeometry(geometry);
    rtcAttachGeometry(out.scene, geometry);
    rtcReleaseGeometry(geometry);
    rtcCommitScene(out.scene);
    return out;
}

EmbreeScene& SharedEmbree(bool fourWide)
{
    static EmbreeScene wide = BuildEmbree(*SharedScene().level.inner, nullptr);
    static EmbreeScene narrow = BuildEmbree(*SharedScene().level.inner, "isa=sse4.2");
    return fourWide ? narrow : wide;
}

RTCRayHit EmbreeRay(const RaySegment& ray)
{
    RTCRayHit r{};
    r.ray.org_x = float(ray.origin[0]), r.ray.org_y = float(ray.origin[1]), r.ray.org_z = float(ray.origin[2]);
    r.ray.dir_x = float(ray.further[0]), r.ray.dir_y = float(ray.further[1]), r.ray.dir_z = float(ray.further[2]);
    r.ray.tnear = 0.0f;
    r.ray.tfar = ray.unbounded ? std::numeric_limits<float>::infinity() : 1.0f;
    r.ray.mask = 0xFFFFFFFFu;
    r.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    return r;
}

// Our walk against Embree on every ray of a list: how many hit distances
// differ by more than 1e-4 relative (or hit on one side only).
double DistanceMismatches(RayList rays)
{
    Scene& scene = SharedScene();
    EmbreeScene& embree = SharedEmbree(false);
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    uint64_t differ = 0;
    for (const RaySegment& ray : scene.*rays) {
        TraversalHit hit;
        double tmax = 0.0;
        const bool ours = TraverseNearestHit(scene.level, ray, hit, tmax, AcceptAll, nullptr, -1, nullptr, 0.0f, 0);
        RTCRayHit r = EmbreeRay(ray);
        rtcIntersect1(embree.scene, &context, &r);
        const bool theirs = r.hit.geomID != RTC_INVALID_GEOMETRY_ID;
        if (ours != theirs || (ours && std::fabs(tmax - double(r.ray.tfar)) > 1e-4 * std::fabs(tmax))) ++differ;
    }
    return double(differ);
}

void OursNearest(benchmark::State& state, RayList rays)
{
    Scene& scene = SharedScene();
    const std::vector<RaySegment>& list = scene.*rays;
    size_t i = size_t(state.thread_index()) * 7919;
    uint64_t hits = 0;
    for (auto _ : state) {
        TraversalHit hit;
        double tmax = 0.0;
        hits += TraverseNearestHit(scene.level, list[i & (list.size() - 1)], hit, tmax, AcceptAll, nullptr, -1,
                                   nullptr, 0.0f, uint32_t(state.thread_index()));
        ++i;
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(int64_t(state.iterations()));
    if (state.thread_index() == 0 && state.threads() == 1) {
        state.counters["distance mismatches"] = DistanceMismatches(rays);
    }
}

void OursShadow(benchmark::State& state)
{
    Scene& scene = SharedScene();
    size_t i = size_t(state.thread_index()) * 7919;
    uint64_t blocked = 0;
    for (auto _ : state) {
        blocked += TraverseAnyHit(scene.level, scene.shadow[i & (scene.shadow.size() - 1)], AcceptAll, nullptr, -1,
                                  nullptr, 0.0f, 1, uint32_t(state.thread_index()));
        ++i;
    }
    benchmark::DoNotOptimize(blocked);
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void EmbreeNearest(benchmark::State& state, RayList rays, bool fourWide)
{
    const std::vector<RaySegment>& list = SharedScene().*rays;
    EmbreeScene& embree = SharedEmbree(fourWide);
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    size_t i = size_t(state.thread_index()) * 7919;
    uint64_t hits = 0;
    for (auto _ : state) {
        RTCRayHit r = EmbreeRay(list[i & (list.size() - 1)]);
        rtcIntersect1(embree.scene, &context, &r);
        hits += r.hit.geomID != RTC_INVALID_GEOMETRY_ID;
        ++i;
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void EmbreeShadow(benchmark::State& state, bool fourWide)
{
    const std::vector<RaySegment>& list = SharedScene().shadow;
    EmbreeScene& embree = SharedEmbree(fourWide);
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    size_t i = size_t(state.thread_index()) * 7919;
    uint64_t blocked = 0;
    for (auto _ : state) {
        RTCRay r = EmbreeRay(list[i & (list.size() - 1)]).ray;
        rtcOccluded1(embree.scene, &context, &r);
        blocked += r.tfar < 0.0f;
        ++i;
    }
    benchmark::DoNotOptimize(blocked);
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// One thread and every hardware thread, as wall-clock throughput.
void Add(const std::string& name, const std::function<void(benchmark::State&)>& run)
{
    const int all = std::max(1, int(std::thread::hardware_concurrency()));
    auto* b = benchmark::RegisterBenchmark(name.c_str(), run);
    b->UseRealTime()->Threads(1);
    if (all > 1) b->Threads(all);
}

const int registered = [] {
    const std::pair<const char*, RayList> kinds[] = {
        {"Primary", &Scene::primary}, {"Random", &Scene::random}, {"Diffuse", &Scene::diffuse}};
    for (const auto& [label, rays] : kinds) {
        const RayList list = rays;
        Add(std::string("Ours/") + label, [list](benchmark::State& s) { OursNearest(s, list); });
        Add(std::string("Embree/") + label, [list](benchmark::State& s) { EmbreeNearest(s, list, false); });
        Add(std::string("Embree4/") + label, [list](benchmark::State& s) { EmbreeNearest(s, list, true); });
    }
    Add("Ours/Shadow", [](benchmark::State& s) { OursShadow(s); });
    Add("Embree/Shadow", [](benchmark::State& s) { EmbreeShadow(s, false); });
    Add("Embree4/Shadow", [](benchmark::State& s) { EmbreeShadow(s, true); });
    return 0;
}();

}  // namespace
}  // namespace mireo
