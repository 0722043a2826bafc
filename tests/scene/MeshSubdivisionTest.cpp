#include <gtest/gtest.h>

#include <set>

#include "scene/TriangularMesh.h"
#include "tests/scene/MeshTestMeshes.h"
#include "tests/CaseText.h"

namespace mireo {
namespace {

uint32_t UsedVertexCount(const TriangleMeshShape& mesh)
{
    std::set<uint32_t> used(mesh.indexList.begin(), mesh.indexList.end());
    return static_cast<uint32_t>(used.size());
}

struct LevelCase {
    uint32_t scheme;
    uint32_t levels;
    uint32_t faces, vertices, used;
};
void PrintTo(const LevelCase& c, std::ostream* os) { *os << CaseText("scheme", c.scheme, "levels", c.levels); }

class CubeSubdivisionTest : public testing::TestWithParam<LevelCase> {};

// The cube: 12 faces, 8 vertices, 18 edges. Each level: F -> 4F,
// V -> V + 3F with one used vertex per distinct edge (E -> 2E + 3F).
TEST_P(CubeSubdivisionTest, CountsPerLevel)
{
    const LevelCase& c = GetParam();
    TriangularMesh mesh;
    MakeCube(mesh);
    EXPECT_TRUE(mesh.Subdivide(c.scheme, c.levels));
    EXPECT_EQ(mesh.FaceCount(), c.faces);
    EXPECT_EQ(mesh.vertexList.Count(), c.vertices);
    EXPECT_EQ(UsedVertexCount(mesh), c.used);
    EXPECT_TRUE(mesh.Validate());
}

INSTANTIATE_TEST_SUITE_P(Levels, CubeSubdivisionTest,
                         testing::Values(LevelCase{0, 0, 12, 8, 8}, LevelCase{0, 1, 48, 44, 26},
                                         LevelCase{0, 2, 192, 188, 98}, LevelCase{1, 1, 48, 44, 26},
                                         LevelCase{1, 2, 192, 188, 98}));

TEST(MeshSubdivisionTest, PlanarTriangleSplitsAtMidpoints)
{
    TriangularMesh mesh;
    SetMesh(mesh, {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {0u, 1u, 2u});
    Fill(mesh.normalList, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}});
    mesh.smoothingAngle = -1;
    ASSERT_TRUE(mesh.Subdivide(0, 1));
    ASSERT_EQ(mesh.vertexList.Count(), 6u);
    // Edges (0, 1), (0, 2), (1, 2) take the slots 0, 1, 2.
    EXPECT_EQ(mesh.vertexList[3], (Point3D{1, 0, 0}));
    EXPECT_EQ(mesh.vertexList[4], (Point3D{0, 1, 0}));
    EXPECT_EQ(mesh.vertexList[5], (Point3D{1, 1, 0}));
    const uint32_t expected[12] = {0, 3, 4, 1, 5, 3, 2, 4, 5, 3, 5, 4};
    for (uint32_t k = 0; k < 12; ++k) EXPECT_EQ(mesh.indexList[k], expected[k]) << k;
    ASSERT_EQ(mesh.normalList.Count(), 6u);
    ExpectVector(mesh.normalList[5], Normalized({1, 1, 0}));
    EXPECT_EQ(mesh.smoothingAngle, -1.0f);
    EXPECT_FALSE(mesh.HasCornerNormals());
}

TEST(MeshSubdivisionTest, SharedEdgeLeavesOneUnclaimedSlot)
{
    TriangularMesh mesh;
    MakeQuad(mesh);
    ASSERT_TRUE(mesh.Subdivide(0, 1));
    EXPECT_EQ(mesh.FaceCount(), 8u);
    EXPECT_EQ(mesh.vertexList.Count(), 10u);
    EXPECT_EQ(UsedVertexCount(mesh), 9u);
}

TEST(MeshSubdivisionTest, LoopOnSingleTriangle)
{
    TriangularMesh mesh;
    SetMesh(mesh, {{8, 0, 0}, {0, 8, 0}, {0, 0, 8}}, {0u, 1u, 2u});
    ASSERT_TRUE(mesh.Subdivide(1, 1));
    // k = 1: alpha = 0.234375; each neighbour gets alpha / 2.
    ExpectVector(mesh.vertexList[0], {8 * 0.765625f, 8 * 0.1171875f, 8 * 0.1171875f});
    // Edge (0, 1): 3/8, 3/8 and 1/4 of the opposite corner.
    ExpectVector(mesh.vertexList[3], {3, 3, 2});
    EXPECT_EQ(mesh.normalList.Count(), 0u);
    EXPECT_EQ(mesh.smoothingAngle, 0.0f);
}

TEST(MeshSubdivisionTest, LoopRegeneratesKeptNormals)
{
    TriangularMesh mesh;
    MakeCube(mesh);
    mesh.SmoothNormals();
    mesh.smoothingAngle = -1;
    ASSERT_TRUE(mesh.Subdivide(1, 1));
    EXPECT_EQ(mesh.normalList.Count(), mesh.vertexList.Count());
    EXPECT_EQ(mesh.smoothingAngle, 180.0f);
}

TEST(MeshSubdivisionTest, ChannelsAndSelectionsFollow)
{
    TriangularMesh mesh;
    MakeQuad(mesh);
    mesh.mapChannels.SetCount(0);
    mesh.mapChannels.Append(Point2DList());
    mesh.mapChannels.Append(Point2DList());
    Fill(mesh.mapChannels[0], {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    Fill(mesh.mapChannels[1], {{0, 0}, {2, 0}, {2, 2}, {0, 0}, {2, 2}, {0, 2}});
    mesh.selectionLists.Append(IndexList());
    Fill(mesh.selectionLists[0], {1u, 0u});
    ASSERT_TRUE(mesh.Subdivide(0, 1));
    const Point2DList& perVertex = mesh.mapChannels[0];
    ASSERT_EQ(perVertex.Count(), 10u);
    for (uint32_t k = 0; k < 10; ++k) {
        if (k < 4) continue;
        // Every used edge vertex carries the mean of its ends; the
        // unclaimed slot (0, 0).
        const Point3D& p = mesh.vertexList[k];
        EXPECT_EQ(perVertex[k], (Point2D{p.x, p.y})) << k;
    }
    const Point2DList& perCorner = mesh.mapChannels[1];
    ASSERT_EQ(perCorner.Count(), 24u);
    EXPECT_EQ(perCorner[1], (Point2D{1, 0}));
    EXPECT_EQ(perCorner[2], (Point2D{1, 1}));
    const uint32_t expected[8] = {4, 5, 6, 7, 0, 1, 2, 3};
    ASSERT_EQ(mesh.selectionLists[0].Count(), 8u);
    for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(mesh.selectionLists[0][k], expected[k]);
}

TEST(MeshSubdivisionTest, TwoLevelsEqualTwoSingleLevels)
{
    TriangularMesh once, twice;
    MakeCube(once);
    MakeCube(twice);
    ASSERT_TRUE(once.Subdivide(1, 2));
    ASSERT_TRUE(twice.Subdivide(1, 1));
    ASSERT_TRUE(twice.Subdivide(1, 1));
    ASSERT_EQ(once.vertexList.Count(), twice.vertexList.Count());
    for (uint32_t k = 0; k < once.vertexList.Count(); ++k) EXPECT_EQ(once.vertexList[k], twice.vertexList[k]);
}

TEST(MeshSubdivisionTest, BadSchemeAndBadData)
{
    TriangularMesh mesh;
    MakeCube(mesh);
    EXPECT_TRUE(mesh.Subdivide(2, 0));
    EXPECT_FALSE(mesh.Subdivide(2, 1));
    EXPECT_EQ(mesh.FaceCount(), 12u);
    mesh.indexList[4] = 99;
    EXPECT_FALSE(mesh.Subdivide(0, 1));
    EXPECT_EQ(mesh.FaceCount(), 12u);
    TriangularMesh empty;
    EXPECT_TRUE(empty.Subdivide(1, 3));
    EXPECT_EQ(empty.vertexList.Count(), 0u);
}

}  // namespace
}  // namespace mireo
