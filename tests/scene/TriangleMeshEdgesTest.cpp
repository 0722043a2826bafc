#include <gtest/gtest.h>

#include <cmath>

#include "scene/MeshLockHook.h"
#include "scene/PolygonIntersectsCube.h"
#include "tests/scene/MeshTestMeshes.h"

namespace mireo {
namespace {

constexpr uint32_t kNone = MeshEdge::kNoFace;

struct EdgeRow {
    uint32_t v0, v1, faceA, faceB;
};

void ExpectEdges(const TriangleMeshShape& mesh, std::initializer_list<EdgeRow> rows)
{
    ASSERT_EQ(mesh.edgeList.Count(), rows.size());
    uint32_t i = 0;
    for (const EdgeRow& row : rows) {
        const MeshEdge& e = mesh.edgeList[i++];
        EXPECT_EQ(e.v0, row.v0) << "edge " << i - 1;
        EXPECT_EQ(e.v1, row.v1) << "edge " << i - 1;
        EXPECT_EQ(e.faceA, row.faceA) << "edge " << i - 1;
        EXPECT_EQ(e.faceB, row.faceB) << "edge " << i - 1;
    }
}

TEST(TriangleMeshEdgesTest, TableListsEachEdgeOnceByItsSmallerVertex)
{
    TriangleMeshShape mesh;
    MakeQuad(mesh);
    EXPECT_TRUE(mesh.BuildEdges(mesh.edgeList, mesh.faceEdgeList));
    ExpectEdges(mesh, {{0, 1, 0, kNone}, {0, 2, 1, 0}, {0, 3, 1, kNone}, {1, 2, 0, kNone}, {2, 3, 1, kNone}});
    const uint32_t faceEdges[6] = {0, 3, 1, 1, 4, 2};
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(mesh.faceEdgeList[i], faceEdges[i]);
    // The recorded planes are the faces' planes.
    EXPECT_FLOAT_EQ(mesh.edgeList[1].planeA[2], 1.0f);
    EXPECT_FLOAT_EQ(mesh.edgeList[1].planeB[3], 0.0f);

    // Inconsistent winding: the second face takes the free slot.
    Fill(mesh.indexList, {0u, 1u, 2u, 0u, 3u, 2u});
    EXPECT_TRUE(mesh.BuildEdges(mesh.edgeList, mesh.faceEdgeList));
    EXPECT_EQ(mesh.edgeList[1].faceA, 1u);
    EXPECT_EQ(mesh.edgeList[1].faceB, 0u);
    EXPECT_FLOAT_EQ(mesh.edgeList[1].planeA[2], -1.0f);

    // A third face on one side is named by its side but not listed.
    mesh.vertexList.Append(Point3D{0.5f, 0.5f, 1});
    Fill(mesh.indexList, {0u, 1u, 2u, 0u, 2u, 3u, 2u, 0u, 4u});
    EXPECT_FALSE(mesh.BuildEdges(mesh.edgeList, mesh.faceEdgeList));
    EXPECT_EQ(mesh.edgeList[1].faceA, 1u);
    EXPECT_EQ(mesh.edgeList[1].faceB, 0u);
    EXPECT_EQ(mesh.faceEdgeList[6], 1u);

    TriangleMeshShape empty;
    EXPECT_TRUE(empty.BuildEdges(empty.edgeList, empty.faceEdgeList));
    EXPECT_EQ(empty.EdgeCount(), 0u);
}

TEST(TriangleMeshEdgesTest, EdgeQueriesOnAFlatPairAndACube)
{
    TriangleMeshShape quad;
    MakeQuad(quad);
    quad.BuildEdges(quad.edgeList, quad.faceEdgeList);
    EXPECT_FLOAT_EQ(quad.EdgeCosine(1), 1.0f);
    EXPECT_FALSE(quad.IsCreaseEdge(1, 0.5f));
    EXPECT_TRUE(quad.IsConcaveEdge(1));  // the apex lies on plane A
    EXPECT_FALSE(quad.IsConvexEdge(1));
    EXPECT_EQ(quad.EdgeCosine(0), 0.0f);
    const float anywhere[3] = {5, -3, 2};
    EXPECT_TRUE(quad.IsSilhouetteEdge(0, anywhere));
    EXPECT_FALSE(quad.IsSilhouetteEdge(1, anywhere));
    uint32_t faces[2];
    EXPECT_EQ(quad.GetEdgeFaces(1, faces), 2u);
    EXPECT_EQ(quad.GetEdgeFaces(0, faces), 1u);
    EXPECT_EQ(quad.GetEdgeFaces(5, faces), 0u);
    EXPECT_EQ(quad.EdgeFaceCount(9), 0u);
    uint32_t v0, v1;
    EXPECT_TRUE(quad.GetEdgeIndices(4, v0, v1));
    EXPECT_EQ(v0, 2u);
    EXPECT_EQ(v1, 3u);
    EXPECT_FALSE(quad.GetEdgeIndices(5, v0, v1));
    float points[3][3];
    EXPECT_EQ(quad.GetElementPoints(4, 2, points), 2u);
    EXPECT_EQ(points[1][1], 1.0f);
    EXPECT_EQ(quad.ElementCount(2), 5u);
    EXPECT_EQ(quad.ElementCount(3), 2u);
    EXPECT_EQ(quad.ElementCount(4), 0u);

    TriangleMeshShape cube;
    MakeCube(cube);
    EXPECT_TRUE(cube.BuildEdges(cube.edgeList, cube.faceEdgeList));
    ASSERT_EQ(cube.EdgeCount(), 18u);
    uint32_t creases = 0;
    for (uint32_t e = 0; e < 18; ++e) {
        EXPECT_EQ(cube.EdgeFaceCount(e), 2u);
        const bool crease = cube.IsCreaseEdge(e, 0.5f);
        creases += crease ? 1 : 0;
        EXPECT_EQ(cube.IsConvexEdge(e), crease);  // the diagonals lie flat
    }
    EXPECT_EQ(creases, 12u);
    // Seen from outside, the edges between +x and +z are on the silhouette.
    const float eye[3] = {3, 0, 3};
    const float front[3] = {3, 0, 0};
    for (uint32_t e = 0; e < 18; ++e) {
        const MeshEdge& edge = cube.edgeList[e];
        if (edge.v0 == 5 && edge.v1 == 7) {
            EXPECT_FALSE(cube.IsSilhouetteEdge(e, eye));
            EXPECT_TRUE(cube.IsSilhouetteEdge(e, front));
        }
    }
}

TEST(TriangleMeshEdgesTest, SilhouetteDistanceOfARayPassingAnEdge)
{
    TriangleMeshShape mesh;
    SetMesh(mesh, {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}}, {0u, 1u, 2u});
    mesh.BuildEdges(mesh.edgeList, mesh.faceEdgeList);
    const ShapeRay ray = MakeRay({0, 0, 5}, {0, -1.2f, 0});
    float distance = 0;
    EXPECT_TRUE(mesh.SilhouetteDistance(ray, 1.0f, distance));
    EXPECT_NEAR(distance, 2.0f / std::sqrt(104.0f), 1e-5f);
    EXPECT_FALSE(mesh.SilhouetteDistance(ray, 0.1f, distance));
    EXPECT_EQ(distance, 0.1f);
}

// A bumpy grid of n x n cells, two triangles each.
void MakeGrid(TriangleMeshShape& mesh, uint32_t n)
{
    mesh.vertexList.SetCount(0);
    mesh.indexList.SetCount(0);
    for (uint32_t j = 0; j <= n; ++j) {
        for (uint32_t i = 0; i <= n; ++i) {
            mesh.vertexList.Append(Point3D{float(i), float(j), 0.3f * std::sin(float(i * 7 + j * 3))});
        }
    }
    for (uint32_t j = 0; j < n; ++j) {
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
            for (uint32_t v : {a, b, c, a, c, d}) mesh.indexList.Append(v);
        }
    }
}

int hookCalls = 0;
int hookDepth = 0;
void CountingHook(int enter)
{
    ++hookCalls;
    hookDepth += enter != 0 ? 1 : -1;
}

TEST(TriangleMeshEdgesTest, NearestEdgeMatchesAFullSearch)
{
    TriangleMeshShape mesh;
    MakeGrid(mesh, 12);
    const MeshLockFunction saved = MeshLockHook;
    MeshLockHook = &CountingHook;
    hookCalls = 0;
    const uint32_t extra[3] = {0, 0, 0};
    float limit = 1e-12f;
    const float probe[3] = {3.3f, 4.1f, 2.0f};
    EXPECT_EQ(mesh.FindNearestEdge(probe, extra, limit, nullptr, nullptr), kNone);
    EXPECT_EQ(limit, 1e-12f);
    EXPECT_EQ(hookCalls, 4);  // the table, then the tree, each once
    EXPECT_EQ(hookDepth, 0);
    EXPECT_EQ(mesh.edgeTreeReady, 1);
    EXPECT_FALSE(mesh.edgeTree.Root().IsLeaf());
    MeshLockHook = saved;

    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (int trial = 0; trial < 200; ++trial) {
        const Point3D q{next() * 14 - 1, next() * 14 - 1, next() * 4 - 2};
        uint32_t best = kNone;
        float bestDistance = 1e30f;
        for (uint32_t e = 0; e < mesh.EdgeCount(); ++e) {
            const Point3D a = mesh.vertexList[mesh.edgeList[e].v0], b = mesh.vertexList[mesh.edgeList[e].v1];
            const Point3D d = b - a;
            float t = Dot(q - a, d) / Dot(d, d);
            t = t < 0 ? 0 : (t > 1 ? 1 : t);
            const float distance2 = LengthSquared(q - (a + d * t));
            if (distance2 < bestDistance) bestDistance = distance2, best = e;
        }
        float found = 1e30f;
        const uint32_t edge = mesh.FindNearestEdge(q.Data(), extra, found, nullptr, nullptr);
        ASSERT_NE(edge, kNone);
        // Edges on the cells' split planes are found too.
        EXPECT_NEAR(found, bestDistance, 1e-5f * (1 + bestDistance)) << trial << " edge " << edge << " " << best;
    }

    // A caller's visitor reads its own context; the answer stays "none".
    struct Count {
        uint32_t visits = 0;
    } count;
    float wide = 1e30f;
    auto visitor = [](uint32_t, float&, void* context) {
        ++static_cast<Count*>(context)->visits;
        return true;
    };
    EXPECT_EQ(mesh.FindNearestEdge(probe, extra, wide, visitor, &count), kNone);
    EXPECT_GE(count.visits, mesh.EdgeCount());
}

TEST(TriangleMeshEdgesTest, FewEdgesMakeASingleLeaf)
{
    TriangleMeshShape mesh;
    MakeCube(mesh);
    const uint32_t extra[3] = {0, 0, 0};
    float limit = 100;
    const float point[3] = {1.5f, 1.5f, 0};
    const uint32_t edge = mesh.FindNearestEdge(point, extra, limit, nullptr, nullptr);
    EXPECT_TRUE(mesh.edgeTree.Root().IsLeaf());
    ASSERT_NE(edge, kNone);
    EXPECT_EQ(mesh.edgeList[edge].v0, 3u);
    EXPECT_EQ(mesh.edgeList[edge].v1, 7u);
    EXPECT_NEAR(limit, 0.5f, 1e-6f);

    TriangleMeshShape empty;
    EXPECT_EQ(empty.FindNearestEdge(point, extra, limit, nullptr, nullptr), kNone);
}

TEST(PolygonIntersectsCubeTest, SegmentsAndPolygons)
{
    const float inside[3] = {0.1f, 0, 0}, far[3] = {3, 3, 3}, across[3] = {-3, 0.2f, 0.1f}, beyond[3] = {3, 0.2f, 0.1f};
    EXPECT_TRUE(SegmentIntersectsCube(inside, far));
    EXPECT_TRUE(SegmentIntersectsCube(across, beyond));
    const float skewA[3] = {-3, 2, 0}, skewB[3] = {3, 2, 0};
    EXPECT_FALSE(SegmentIntersectsCube(skewA, skewB));
    const float nearCornerA[3] = {1.2f, 0, 0}, nearCornerB[3] = {0, 1.2f, 0};
    EXPECT_FALSE(SegmentIntersectsCube(nearCornerA, nearCornerB));

    // A large triangle through the centre: no vertex inside, no side meets it.
    const float big[3][3] = {{-10, -10, 0}, {10, -10, 0}, {0, 20, 0}};
    const float normal[3] = {0, 0, 1};
    EXPECT_EQ(PolygonCubeTrivialTest(3, big), CubeTrivialResult::Unknown);
    EXPECT_TRUE(PolygonIntersectsCube(3, big, normal));
    const float shifted[3][3] = {{-10, -10, 2}, {10, -10, 2}, {0, 20, 2}};
    EXPECT_EQ(PolygonCubeTrivialTest(3, shifted), CubeTrivialResult::Separate);
    EXPECT_FALSE(PolygonIntersectsCube(3, shifted, normal));
    // The plane crosses the cube but the triangle lies beside it.
    const float beside[3][3] = {{2, 2, 0}, {5, 2, 0}, {2, 5, 0}};
    EXPECT_FALSE(PolygonIntersectsCube(3, beside, normal));
    const float zero[3] = {0, 0, 0};
    EXPECT_FALSE(PolygonIntersectsCube(3, beside, zero));
    const float oneInside[3][3] = {{0, 0, 0}, {5, 2, 0}, {2, 5, 0}};
    EXPECT_EQ(PolygonCubeTrivialTest(3, oneInside), CubeTrivialResult::Overlap);
}

}  // namespace
}  // namespace mireo
