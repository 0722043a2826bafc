#include "accel/BvhBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "accel/BvhLevel.h"

namespace mireo {
namespace {

struct Mesh {
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    uint64_t Triangles() const { return indices.size() / 3; }
    void Add(const float a[3], const float b[3], const float c[3])
    {
        const uint32_t base = uint32_t(vertices.size() / 3);
        for (const float* p : {a, b, c}) vertices.insert(vertices.end(), p, p + 3);
        indices.insert(indices.end(), {base, base + 1, base + 2});
    }
};

Mesh RandomMesh(uint64_t n, uint32_t seed)
{
    Mesh mesh;
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> place(-50.0f, 50.0f);
    std::uniform_real_distribution<float> edge(-1.0f, 1.0f);
    for (uint64_t i = 0; i < n; ++i) {
        const float a[3] = {place(random), place(random), place(random)};
        const float b[3] = {a[0] + edge(random), a[1] + edge(random), a[2] + edge(random)};
        const float c[3] = {a[0] + edge(random), a[1] + edge(random), a[2] + edge(random)};
        mesh.Add(a, b, c);
    }
    return mesh;
}

// Triangles of different sizes whose boxes share one centre.
Mesh SameCentreMesh(uint64_t n)
{
    Mesh mesh;
    for (uint64_t i = 0; i < n; ++i) {
        const float s = 1.0f + float(i);
        const float a[3] = {-s, -s, 0}, b[3] = {s, -s, 0}, c[3] = {0, s, 0};
        mesh.Add(a, b, c);
    }
    return mesh;
}

using Builder = BvhNodeStore*& (*)(BvhNodeStore*&, uint64_t, const float*, const uint32_t*, AcceleratorScene*,
                                   uint32_t, const uint8_t*);

struct LayoutCase {
    const char* name;
    Builder build;
    int width;
};

const LayoutCase kLayouts[] = {{"BVH4", &BuildBvh4, 4}, {"BVH", &BuildBvh, 4}, {"GPU", &BuildGpuBvh, 2}};

bool Inside(const float inner[6], const float outer[6])
{
    for (int k = 0; k < 3; ++k) {
        if (inner[k] < outer[k] || inner[3 + k] > outer[3 + k]) return false;
    }
    return true;
}

void TriangleBox(const Mesh& mesh, uint32_t t, float box[6])
{
    for (int k = 0; k < 3; ++k) {
        box[k] = HUGE_VALF;
        box[3 + k] = -HUGE_VALF;
    }
    for (int c = 0; c < 3; ++c) {
        const float* p = &mesh.vertices[3 * mesh.indices[3 * t + c]];
        for (int k = 0; k < 3; ++k) {
            box[k] = std::fmin(box[k], p[k]);
            box[3 + k] = std::fmax(box[3 + k], p[k]);
        }
    }
}

// Walks a finished store: checks that children lie inside their lane boxes
// and collects what the leaves reference, with a description of the tree's
// shape that does not depend on node or record positions.
struct TreeWalk {
    const BvhNodeStore& store;
    const Mesh& mesh;
    const std::vector<std::vector<float>>& objectBoxes;
    int width;
    std::vector<int> triangleHits;
    std::vector<int> objectHits;
    uint64_t innerNodes = 0;
    uint64_t leaves = 0;
    int maxDepth = 0;
    bool mixedLeaf = false;

    TreeWalk(const BvhNodeStore& s, const Mesh& m, const std::vector<std::vector<float>>& objects, int w)
        : store(s), mesh(m), objectBoxes(objects), width(w), triangleHits(m.Triangles(), 0),
          objectHits(objects.size(), 0)
    {
    }

    void Lane(uint32_t reference, int k, float box[6], uint32_t& child) const
    {
        if (width == 4) {
            const Bvh4Node* node = store.WideNode(reference);
            node->GetLane(k, box);
            child = node->children[k];
        } else {
            const GpuBvhNode* node = store.GpuNode(reference);
            node->GetLane(k, box);
            child = node->children[k];
        }
    }

    static uint64_t Mix(uint64_t hash, uint64_t value) { return (hash ^ value) * 0x100000001b3ull; }

    // Leaf contents as sorted triangle indices (t) and object indices (o).
    uint64_t Leaf(uint32_t reference, const float box[6])
    {
        ++leaves;
        const uint64_t payload = BvhReference::Payload(reference);
        std::vector<uint32_t> items;
        uint64_t kind = 't';
        if (payload < store.triangleCount) {
            if (store.Layout() == BvhLayout::Bvh4) {
                for (uint64_t r = payload;; ++r) {
                    const Triangle4Record& record = store.PackedTriangles()[r];
                    for (int lane = 0; lane < 4; ++lane) {
                        const uint32_t index = record.index[lane] & ~BvhReference::kLeafBit;
                        if (record.index[lane] != BvhReference::kEmpty) items.push_back(index);
                        EXPECT_EQ(record.p0zAgain[lane], record.p0z[lane]);
                    }
                    if (record.index[0] & BvhReference::kLeafBit) break;
                }
            } else {
                for (uint64_t r = payload;; ++r) {
                    const TriangleRecord& record = store.Triangles()[r];
                    items.push_back(record.index & ~TriangleRecord::kLastBit);
                    if (record.index & TriangleRecord::kLastBit) break;
                }
            }
            for (uint32_t t : items) {
                EXPECT_LT(t, triangleHits.size());
                if (t >= triangleHits.size()) continue;
                ++triangleHits[t];
                float own[6];
                TriangleBox(mesh, t, own);
                EXPECT_TRUE(Inside(own, box)) << "triangle " << t;
            }
        } else {
            kind = 'o';
            for (uint64_t e = payload - store.triangleCount;; ++e) {
                const uint32_t entry = store.objectEntries[e];
                items.push_back(entry & ~BvhReference::kLeafBit);
                if (entry & BvhReference::kLeafBit) break;
            }
            for (uint32_t o : items) {
                if (o < objectBoxes.size()) {
                    ++objectHits[o];
                    EXPECT_TRUE(Inside(objectBoxes[o].data(), box)) << "object " << o;
                } else {
                    // Faces counted as objects come after the entries.
                    ADD_FAILURE() << "object index " << o;
                }
            }
        }
        std::sort(items.begin(), items.end());
        uint64_t hash = Mix(0xcbf29ce484222325ull, kind);
        for (uint32_t i : items) hash = Mix(hash, i);
        return Mix(hash, ']');
    }

    uint64_t Walk(uint32_t reference, const float box[6], int depth)
    {
        if (BvhReference::IsEmpty(reference)) return '-';
        if (!BvhReference::IsInner(reference)) return Leaf(reference, box);
        ++innerNodes;
        maxDepth = std::max(maxDepth, depth);
        uint64_t hash = Mix(0xcbf29ce484222325ull, '(');
        for (int k = 0; k < width; ++k) {
            float lane[6];
            uint32_t child = 0;
            Lane(reference, k, lane, child);
            if (!BvhReference::IsEmpty(child)) {
                EXPECT_TRUE(Inside(lane, box)) << "lane " << k << " at depth " << depth;
            }
            hash = Mix(hash, Walk(child, lane, depth + 1));
        }
        return Mix(hash, ')');
    }

    uint64_t Run()
    {
        float bounds[6];
        store.GetBounds(bounds, bounds + 3);
        return Walk(store.root, bounds, 1);
    }
};

// Checks a finished store and returns a fingerprint of its shape.
uint64_t CheckStore(const BvhNodeStore& store, const Mesh& mesh, int width,
                       const std::vector<std::vector<float>>& objects = {})
{
    EXPECT_TRUE(store.IsComplete());
    TreeWalk walk(store, mesh, objects, width);
    const uint64_t shape = walk.Run();
    for (uint64_t t = 0; t < mesh.Triangles(); ++t) {
        float box[6];
        TriangleBox(mesh, uint32_t(t), box);
        const bool point = !(box[0] < box[3]) && !(box[1] < box[4]) && !(box[2] < box[5]);
        const uint32_t* triple = &mesh.indices[3 * t];
        TriangleRecord record;
        const bool area = MakeTriangleRecord(record, &mesh.vertices[3 * triple[0]], &mesh.vertices[3 * triple[1]],
                                             &mesh.vertices[3 * triple[2]], uint32_t(t));
        EXPECT_EQ(walk.triangleHits[t], point || !area ? 0 : 1) << "triangle " << t;
    }
    for (size_t o = 0; o < objects.size(); ++o) EXPECT_EQ(walk.objectHits[o], 1) << "object " << o;
    EXPECT_EQ(walk.innerNodes, store.innerNodeCount);
    EXPECT_EQ(walk.leaves, store.leafCount);
    EXPECT_LE(walk.maxDepth, width == 4 ? 26 : 34);
    return shape;
}

struct Built {
    BvhNodeStore* store = nullptr;
    ~Built() { BvhNodeStore::Release(store); }
};

TEST(BvhBuilder, EveryTriangleIsInExactlyOneLeafAndBoxesNest)
{
    const uint64_t sizes[] = {1, 2, 3, 4, 5, 6, 31, 32, 33, 100, 1000, 4095, 4096, 9000};
    for (const LayoutCase& layout : kLayouts) {
        for (uint64_t n : sizes) {
            SCOPED_TRACE(std::string(layout.name) + " n=" + std::to_string(n));
            const Mesh mesh = RandomMesh(n, uint32_t(n));
            Built built;
            layout.build(built.store, n, mesh.vertices.data(), mesh.indices.data(), nullptr, 4, nullptr);
            ASSERT_NE(built.store, nullptr);
            EXPECT_EQ(built.store->holders.load(), 1);
            CheckStore(*built.store, mesh, layout.width);
            if (BvhReference::IsInner(built.store->root)) {
                EXPECT_GT(built.store->treeCost, 0.0f);
            }
            EXPECT_TRUE(std::isfinite(built.store->treeCost));
        }
    }
}

TEST(BvhBuilder, DegenerateAndCoincidentInputs)
{
    Mesh points;  // every triangle collapsed to the same point
    for (int i = 0; i < 10; ++i) {
        const float p[3] = {1, 2, 3};
        points.Add(p, p, p);
    }
    Mesh mixed = RandomMesh(50, 3);  // a few degenerate among valid ones
    for (int i = 0; i < 5; ++i) {
        const float p[3] = {float(i), 0, 0};
        const float q[3] = {float(i) + 1, 0, 0};
        mixed.Add(p, p, p);
        mixed.Add(p, q, q);  // a line: no area, dropped
    }
    const Mesh sameCentre = SameCentreMesh(300);
    struct Case {
        const char* name;
        const Mesh* mesh;
    } cases[] = {{"points", &points}, {"mixed", &mixed}, {"same centre", &sameCentre}};
    for (const LayoutCase& layout : kLayouts) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(layout.name) + " " + c.name);
            Built built;
            layout.build(built.store, c.mesh->Triangles(), c.mesh->vertices.data(), c.mesh->indices.data(), nullptr,
                         2, nullptr);
            CheckStore(*built.store, *c.mesh, layout.width);
        }
    }
    // The points: nothing to walk but the empty leaves.
    Built built;
    BuildBvh(built.store, points.Triangles(), points.vertices.data(), points.indices.data(), nullptr, 1, nullptr);
    EXPECT_EQ(built.store->primitiveCount, 0u);
}

TEST(BvhBuilder, NonFiniteVerticesDoNotDisturbTheOtherTriangles)
{
    Mesh mesh = RandomMesh(300, 31);
    const float nan = std::nanf(""), inf = HUGE_VALF;
    const float bad[][3] = {{nan, 0, 0}, {0, nan, nan}, {inf, 0, 0}, {-inf, inf, 0}, {nan, nan, nan}};
    for (const auto& p : bad) {
        const float q[3] = {1, 2, 3}, r[3] = {2, 2, 3};
        mesh.Add(p, q, r);
        mesh.Add(q, p, r);
    }
    for (const LayoutCase& layout : kLayouts) {
        Built built;
        layout.build(built.store, mesh.Triangles(), mesh.vertices.data(), mesh.indices.data(), nullptr, 3, nullptr);
        ASSERT_TRUE(built.store->IsComplete()) << layout.name;
        TreeWalk walk(*built.store, mesh, {}, layout.width);
        walk.Run();
        EXPECT_LE(walk.maxDepth, layout.width == 4 ? 26 : 34) << layout.name;
        for (uint64_t t = 0; t < 300; ++t) EXPECT_EQ(walk.triangleHits[t], 1) << layout.name << " " << t;
        // A vertex that is not a number or infinite drops its triangle.
        for (uint64_t t = 300; t < mesh.Triangles(); ++t) EXPECT_EQ(walk.triangleHits[t], 0) << layout.name << t;
    }
}

TEST(BvhBuilder, EmptyBuildHasAnEmptyRootAndNoArrays)
{
    for (const LayoutCase& layout : kLayouts) {
        Built built;
        layout.build(built.store, 0, nullptr, nullptr, nullptr, 0, nullptr);
        EXPECT_TRUE(built.store->IsEmpty()) << layout.name;
        EXPECT_TRUE(built.store->IsComplete());
        EXPECT_EQ(built.store->nodes, nullptr);
        EXPECT_EQ(built.store->triangles, nullptr);
        EXPECT_EQ(built.store->objectEntries, nullptr);
        float lo[3], hi[3];
        EXPECT_FALSE(built.store->GetBounds(lo, hi));
    }
}

TEST(BvhBuilder, OneTriangleIsARootLeafWithoutNodes)
{
    // Its leaf starts at record 0, which must not read as an empty slot.
    const Mesh mesh = RandomMesh(1, 9);
    for (const LayoutCase& layout : kLayouts) {
        Built built;
        layout.build(built.store, 1, mesh.vertices.data(), mesh.indices.data(), nullptr, 1, nullptr);
        EXPECT_EQ(built.store->root, BvhReference::kLeafBit) << layout.name;
        EXPECT_FALSE(built.store->IsEmpty());
        EXPECT_EQ(built.store->nodes, nullptr);
        EXPECT_EQ(built.store->leafCount, 1u);
        EXPECT_EQ(built.store->primitiveCount, 1u);
    }
}

TEST(BvhBuilder, SameTreeAtAnyThreadCount)
{
    const Mesh mesh = RandomMesh(12000, 11);
    for (const LayoutCase& layout : kLayouts) {
        uint64_t first = 0;
        // 0 takes the processor count, 500 is held to 128 threads.
        for (uint32_t threads : {1u, 3u, 0u, 500u}) {
            Built built;
            layout.build(built.store, mesh.Triangles(), mesh.vertices.data(), mesh.indices.data(), nullptr, threads,
                         nullptr);
            const uint64_t shape = CheckStore(*built.store, mesh, layout.width);
            if (first == 0) {
                first = shape;
            } else {
                EXPECT_EQ(shape, first) << layout.name << " threads " << threads;
            }
        }
    }
}

TEST(BvhBuilder, SeparatedClustersAreSplitApart)
{
    // Two clusters of small triangles far apart: no lane of the root spans the gap.
    Mesh mesh;
    std::mt19937 random(5);
    std::uniform_real_distribution<float> jitter(0.0f, 1.0f);
    for (int i = 0; i < 200; ++i) {
        const float x = (i % 2 == 0 ? 0.0f : 100.0f) + jitter(random);
        const float a[3] = {x, jitter(random), jitter(random)};
        const float b[3] = {a[0] + 0.1f, a[1], a[2]};
        const float c[3] = {a[0], a[1] + 0.1f, a[2]};
        mesh.Add(a, b, c);
    }
    for (const LayoutCase& layout : kLayouts) {
        Built built;
        layout.build(built.store, mesh.Triangles(), mesh.vertices.data(), mesh.indices.data(), nullptr, 2, nullptr);
        CheckStore(*built.store, mesh, layout.width);
        ASSERT_TRUE(BvhReference::IsInner(built.store->root));
        for (int k = 0; k < layout.width; ++k) {
            float box[6];
            if (layout.width == 4) {
                built.store->WideNode(built.store->root)->GetLane(k, box);
            } else {
                built.store->GpuNode(built.store->root)->GetLane(k, box);
            }
            if (box[0] <= box[3]) {
                EXPECT_TRUE(box[3] < 50.0f || box[0] > 50.0f) << layout.name << " lane " << k;
            }
        }
        // Cheaper than one leaf holding everything.
        float lo[3], hi[3];
        built.store->GetBounds(lo, hi);
        const float dx = hi[0] - lo[0], dy = hi[1] - lo[1], dz = hi[2] - lo[2];
        EXPECT_LT(built.store->treeCost, 2.0f * (dx * (dy + dz) + dy * dz) * 200.0f);
    }
}

TEST(BvhBuilder, PackedLeavesHoldFourTrianglesARecord)
{
    // Five triangles close together: one leaf, two packed records.
    Mesh mesh;
    for (int i = 0; i < 5; ++i) {
        const float a[3] = {0, 0, float(i) * 1e-3f}, b[3] = {1, 0, 0}, c[3] = {0, 1, 0};
        mesh.Add(a, b, c);
    }
    Built built;
    BuildBvh4(built.store, 5, mesh.vertices.data(), mesh.indices.data(), nullptr, 1, nullptr);
    CheckStore(*built.store, mesh, 4);
    const BvhNodeStore& store = *built.store;
    ASSERT_FALSE(BvhReference::IsInner(store.root));
    const Triangle4Record* records = store.PackedTriangles() + BvhReference::Payload(store.root);
    EXPECT_EQ(records[0].index[0] & BvhReference::kLeafBit, 0u);
    EXPECT_EQ(store.primitiveCount, 2u);  // packed records
    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_NE(records[1].index[lane] & BvhReference::kLeafBit, 0u);
    }
    EXPECT_EQ(records[1].index[1], BvhReference::kEmpty);
    EXPECT_EQ(records[1].nz[1], 1.0f);
    // The record of a triangle: b1.e1 = 1, b2.e2 = 1, b1.e2 = 0.
    const Triangle4Record& r = records[0];
    for (int lane = 0; lane < 4; ++lane) {
        const uint32_t t = r.index[lane] & ~BvhReference::kLeafBit;
        const float* p0 = &mesh.vertices[9 * t];
        const float e1[3] = {mesh.vertices[9 * t + 3] - p0[0], mesh.vertices[9 * t + 4] - p0[1],
                             mesh.vertices[9 * t + 5] - p0[2]};
        const float e2[3] = {mesh.vertices[9 * t + 6] - p0[0], mesh.vertices[9 * t + 7] - p0[1],
                             mesh.vertices[9 * t + 8] - p0[2]};
        EXPECT_NEAR(r.ux[lane] * e1[0] + r.uy[lane] * e1[1] + r.uz[lane] * e1[2], 1.0f, 1e-5f);
        EXPECT_NEAR(r.ux[lane] * e2[0] + r.uy[lane] * e2[1] + r.uz[lane] * e2[2], 0.0f, 1e-5f);
        EXPECT_NEAR(r.vx[lane] * e2[0] + r.vy[lane] * e2[1] + r.vz[lane] * e2[2], 1.0f, 1e-5f);
    }
}

TEST(BvhBuilder, ObjectsAndTrianglesNeverShareALeaf)
{
    BvhLevel scene;
    Ref<AcceleratorScene> part;
    part.ResetNew(new BvhLevel());
    auto* partStore = new BvhTriangleNodeStore();
    const float unit[6] = {0, 0, 0, 0.5f, 0.5f, 0.5f};
    for (int k = 0; k < 6; ++k) partStore->sceneBounds[k] = unit[k];
    part->SetNodeStore(partStore);
    std::vector<Frame> frames(40);
    std::vector<std::vector<float>> objectBoxes;
    for (int i = 0; i < 40; ++i) {
        frames[i].origin[0] = float(i % 10) * 3.0f;
        frames[i].origin[1] = float(i / 10) * 3.0f;
        LevelObject object;
        object.subLevel = part;
        object.frame = &frames[i];
        scene.objects.Append(object);
        objectBoxes.push_back({frames[i].origin[0], frames[i].origin[1], 0, frames[i].origin[0] + 0.5f,
                               frames[i].origin[1] + 0.5f, 0.5f});
    }
    // A point-sized object is dropped.
    Mesh mesh = RandomMesh(60, 21);
    for (auto& v : mesh.vertices) v = v * 0.3f + 15.0f;
    for (const LayoutCase& layout : kLayouts) {
        Built built;
        layout.build(built.store, mesh.Triangles(), mesh.vertices.data(), mesh.indices.data(), &scene, 3, nullptr);
        EXPECT_EQ(built.store->objectCount, 40u) << layout.name;
        CheckStore(*built.store, mesh, layout.width, objectBoxes);
    }
}

TEST(BvhBuilder, ClearedRunFlagStopsTheBuild)
{
    const Mesh mesh = RandomMesh(500, 4);
    const uint8_t stopped = 0;
    const uint8_t running = 1;
    for (const LayoutCase& layout : kLayouts) {
        Built built;
        layout.build(built.store, mesh.Triangles(), mesh.vertices.data(), mesh.indices.data(), nullptr, 2, &stopped);
        EXPECT_FALSE(built.store->IsComplete()) << layout.name;
        EXPECT_EQ(built.store->nodes, nullptr);
        EXPECT_TRUE(built.store->IsEmpty());
        Built finished;
        layout.build(finished.store, mesh.Triangles(), mesh.vertices.data(), mesh.indices.data(), nullptr, 2,
                     &running);
        EXPECT_TRUE(finished.store->IsComplete());
    }
}

TEST(BvhBuilder, LargeBuildsSplitTheTopInParallel)
{
    // The regime of 2097152 primitives and more, brought down to a smaller mesh.
    BvhBuildLimits limits;
    limits.subtreeLimit = 500;
    limits.parallelLimit = 3000;
    const Mesh mesh = RandomMesh(40000, 77);
    const Mesh sameCentre = SameCentreMesh(5000);
    for (const LayoutCase& layout : kLayouts) {
        const BvhLayout kind = layout.width == 2 ? BvhLayout::Gpu
                               : layout.build == &BuildBvh4 ? BvhLayout::Bvh4
                                                             : BvhLayout::Bvh;
        uint64_t first = 0;
        for (uint32_t threads : {1u, 2u, 6u}) {
            Built built;
            BuildBvhStore(kind, built.store, mesh.Triangles(), mesh.vertices.data(), mesh.indices.data(), nullptr,
                          threads, nullptr, limits);
            const uint64_t shape = CheckStore(*built.store, mesh, layout.width);
            if (first == 0) first = shape;
            EXPECT_EQ(shape, first) << layout.name << " threads " << threads;
        }
        // Coincident centres end every parallel split in the median cut.
        Built built;
        BuildBvhStore(kind, built.store, sameCentre.Triangles(), sameCentre.vertices.data(),
                      sameCentre.indices.data(), nullptr, 3, nullptr, limits);
        CheckStore(*built.store, sameCentre, layout.width);
    }
}

TEST(BvhBuilder, ALevelOfTheBvhEnvironmentHoldsItsBuiltStore)
{
    const Mesh mesh = RandomMesh(700, 12);
    BvhLevel level;
    BvhNodeStore* store = nullptr;
    BuildBvh(store, mesh.Triangles(), mesh.vertices.data(), mesh.indices.data(), &level, 2, nullptr);
    level.SetNodeStore(store);
    BvhNodeStore::Release(store);  // the builder's hold; the level keeps its own
    ASSERT_NE(level.nodeStore, nullptr);
    EXPECT_EQ(level.nodeStore->holders.load(), 1);
    EXPECT_EQ(level.FaceCount(), 700u);
    float bounds[6];
    ASSERT_TRUE(level.GetBounds(bounds, bounds + 3));
    for (uint64_t t = 0; t < mesh.Triangles(); ++t) {
        float box[6];
        TriangleBox(mesh, uint32_t(t), box);
        EXPECT_TRUE(Inside(box, bounds)) << t;
    }
    CheckStore(*level.nodeStore, mesh, 4);
}

TEST(BvhNodeStore, RefiningALeafOrBelowDepthZeroDoesNothing)
{
    const Mesh mesh = RandomMesh(300, 8);
    Built built;
    BuildBvh(built.store, mesh.Triangles(), mesh.vertices.data(), mesh.indices.data(), nullptr, 2, nullptr);
    const uint64_t before = CheckStore(*built.store, mesh, 4);
    BvhNodeStore::RefineSubtree(*built.store, BvhReference::kLeafBit | 3, 10, nullptr);
    BvhNodeStore::RefineSubtree(*built.store, built.store->root, -1, nullptr);
    EXPECT_EQ(CheckStore(*built.store, mesh, 4), before);
    // A refinement of the finished tree keeps it valid.
    BvhNodeStore::RefineSubtree(*built.store, built.store->root, 0x7FFFFFFF, nullptr);
    built.store->statisticsPending = 1;
    ComputeTreeStatistics(*built.store, nullptr);
    CheckStore(*built.store, mesh, 4);
}

TEST(AlignedBlocks, AllocateReallocateAndFree)
{
    EXPECT_EQ(AlignedAlloc64(0, 64), nullptr);
    auto* block = static_cast<uint8_t*>(AlignedAlloc64(100, 64));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
    for (int i = 0; i < 100; ++i) block[i] = uint8_t(i);
    block = static_cast<uint8_t*>(AlignedRealloc(block, 1000, 64));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(block[i], uint8_t(i));
    // Past a few megabytes the block comes from the large-block pages.
    const size_t large = size_t(6) << 20;
    block = static_cast<uint8_t*>(AlignedRealloc(block, large, 64));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(block[i], uint8_t(i));
    block[large - 1] = 7;
    block = static_cast<uint8_t*>(AlignedRealloc(block, 50, 64));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(block[i], uint8_t(i));
    AlignedFree(block);
    AlignedFree(nullptr);
}

}  // namespace
}  // namespace mireo
