#include <gtest/gtest.h>

#include <cmath>

#include "tests/scene/MeshTestMeshes.h"
#include "tests/CaseText.h"

namespace mireo {
namespace {

// Two triangles sharing the edge x = 1 through separate copies of its ends.
void MakeSplitPair(TriangleMeshShape& mesh)
{
    SetMesh(mesh, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}}, {0u, 1u, 2u, 3u, 4u, 5u});
}

TEST(MeshWeldTest, SharedCopiesWeldAndVertexChannelsBecomePerCorner)
{
    TriangleMeshShape mesh;
    MakeSplitPair(mesh);
    mesh.mapChannels.Grow(2);
    Fill(mesh.mapChannels[0], {{0, 0}, {1, 0}, {1, 1}, {5, 0}, {6, 0}, {5, 1}});
    Fill(mesh.mapChannels[1], {{7, 7}});
    EXPECT_TRUE(mesh.WeldVertices(0.00001f, 180, 15));
    ASSERT_EQ(mesh.vertexList.Count(), 4u);
    const uint32_t indices[6] = {0, 1, 2, 1, 3, 2};
    for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(mesh.indexList[k], indices[k]);
    ASSERT_EQ(mesh.mapChannels[0].Count(), 6u);
    EXPECT_EQ(mesh.mapChannels[0][3], (Point2D{5, 0}));
    EXPECT_EQ(mesh.mapChannels[0][5], (Point2D{5, 1}));
    EXPECT_EQ(mesh.mapChannels[1].Count(), 1u);
    EXPECT_EQ(mesh.normalList.Count(), 0u);  // no normals: merged by distance alone
    EXPECT_EQ(mesh.smoothingAngle, 0.0f);
}

// The split pair, 16 times larger so that it stays exact in floats, moved
// far out on each axis welds alike: the grid is keyed from the mesh's bounds.
TEST(MeshWeldTest, FarFromTheOriginWeldsAsAtTheOrigin)
{
    for (const float offset : {0.0f, 1.0e8f, -1.0e8f}) {
        for (int axis = 0; axis < 3; ++axis) {
            SCOPED_TRACE(testing::Message() << offset << " on axis " << axis);
            TriangleMeshShape mesh;
            MakeSplitPair(mesh);
            for (Point3D& p : mesh.vertexList) {
                p = p * 16.0f;
                p.Data()[axis] += offset;
            }
            EXPECT_TRUE(mesh.WeldVertices(0.00001f, 180, 15));
            EXPECT_EQ(mesh.vertexList.Count(), 4u);
        }
    }
}

struct LineCase {
    const char* name;
    float positions[3];  // x of vertices 0, 1, 2; tolerance 1
    uint32_t remap[3];
    uint32_t kept;
    float survivors[3];  // x of the new vertices: their own, never averaged
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << CaseText(c.name); }

class WeldLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(WeldLineTest, VerticesGoToTheNearestEarlierRepresentative)
{
    const LineCase& c = GetParam();
    TriangleMeshShape mesh;
    SetMesh(mesh, {{c.positions[0], 0, 0}, {c.positions[1], 0, 0}, {c.positions[2], 0, 0}}, {0u, 1u, 2u});
    mesh.WeldVertices(1.0f, 180, 15);
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(mesh.indexList[k], c.remap[k]) << k;
    ASSERT_EQ(mesh.vertexList.Count(), c.kept);
    for (uint32_t k = 0; k < c.kept; ++k) EXPECT_EQ(mesh.vertexList[k].x, c.survivors[k]);
}

INSTANTIATE_TEST_SUITE_P(Cases, WeldLineTest,
                         testing::Values(LineCase{"noChaining", {0, 0.6f, 1.2f}, {0, 0, 1}, 2, {0, 1.2f}},
                                         LineCase{"nearerRepresentative", {0, 1.5f, 0.8f}, {0, 1, 1}, 2, {0, 1.5f}},
                                         LineCase{"equalDistancesStay", {0, 1.5f, 0.75f}, {0, 1, 0}, 2, {0, 1.5f}},
                                         LineCase{"allApart", {0, 2, 4}, {0, 1, 2}, 3, {0, 2, 4}}),
                         [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

TEST(MeshWeldTest, NormalsBlendWithinTheBlendAngleAndStayPerCornerBeyond)
{
    const float radians = 10.0f * 0.017453292f;
    const Point3D up{0, 0, 1}, tilted{std::sin(radians), 0, std::cos(radians)};
    TriangleMeshShape mesh;
    MakeSplitPair(mesh);
    Fill(mesh.normalList, {up, up, up, tilted, tilted, tilted});
    mesh.WeldVertices(0.00001f, 180, 15);
    ASSERT_EQ(mesh.normalList.Count(), 4u);
    EXPECT_EQ(mesh.cornerNormals, 0);
    EXPECT_EQ(mesh.smoothingAngle, -1.0f);
    ExpectVector(mesh.normalList[1], up + tilted);  // a plain sum, not rescaled
    EXPECT_NEAR(std::sqrt(LengthSquared(mesh.normalList[1])), 1.99f, 0.005f);
    ExpectVector(mesh.normalList[0], up);

    // 10 degrees against a blend angle of 5: every corner keeps its normal.
    MakeSplitPair(mesh);
    Fill(mesh.normalList, {up, up, up, tilted, tilted, tilted});
    mesh.cornerNormals = 0;
    mesh.WeldVertices(0.00001f, 180, 5);
    ASSERT_EQ(mesh.vertexList.Count(), 4u);
    ASSERT_EQ(mesh.normalList.Count(), 6u);
    EXPECT_EQ(mesh.cornerNormals, 1);
    EXPECT_TRUE(mesh.HasCornerNormals());
    ExpectVector(mesh.normalList[3], tilted);
    ExpectVector(mesh.normalList[1], up);

    // A merge angle of 5 keeps them apart altogether.
    MakeSplitPair(mesh);
    Fill(mesh.normalList, {up, up, up, tilted, tilted, tilted});
    mesh.cornerNormals = 0;
    mesh.WeldVertices(0.00001f, 5, 15);
    EXPECT_EQ(mesh.vertexList.Count(), 6u);
}

TEST(MeshWeldTest, MergeAngleOfNinetyKeepsOpposedNormalsApart)
{
    TriangleMeshShape mesh;
    SetMesh(mesh, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {0u, 1u, 2u});
    const float c = std::cos(100.0f * 0.017453292f), s = std::sin(100.0f * 0.017453292f);
    Fill(mesh.normalList, {{0, 0, 1}, {s, 0, c}, {0, 1, 0}});
    mesh.WeldVertices(0.001f, 90, 180);
    EXPECT_EQ(mesh.vertexList.Count(), 2u);
    EXPECT_EQ(mesh.indexList[1], 1u);
    EXPECT_EQ(mesh.indexList[2], 0u);
}

TEST(MeshWeldTest, ACubeOfSeparateSidesWeldsToEightCorners)
{
    // 24 vertices, four per side, each side's normals its own.
    TriangleMeshShape cube;
    MakeCube(cube);
    TriangleMeshShape mesh;
    for (uint32_t side = 0; side < 6; ++side) {
        Point3D p[3];
        for (uint32_t k = 0; k < 6; ++k) {
            mesh.vertexList.Append(cube.vertexList[cube.indexList[6 * side + k]]);
            mesh.indexList.Append(6 * side + k);
        }
        for (int k = 0; k < 3; ++k) p[k] = cube.vertexList[cube.indexList[6 * side + k]];
        const Point3D n = Normalized(Cross(p[1] - p[0], p[2] - p[0]));
        for (uint32_t k = 0; k < 6; ++k) mesh.normalList.Append(n);
    }
    EXPECT_TRUE(mesh.WeldVertices(0.00001f, 180, 15));
    EXPECT_EQ(mesh.vertexList.Count(), 8u);
    ASSERT_TRUE(mesh.HasCornerNormals());
    for (uint32_t f = 0; f < 12; ++f) {
        Point3D n;
        mesh.FaceNormal(f, n.Data());
        for (uint32_t k = 0; k < 3; ++k) ExpectVector(mesh.normalList[3 * f + k], n);
    }
    // The welded cube is closed.
    mesh.BuildEdges(mesh.edgeList, mesh.faceEdgeList);
    EXPECT_EQ(mesh.EdgeCount(), 18u);
    for (uint32_t e = 0; e < 18; ++e) EXPECT_EQ(mesh.EdgeFaceCount(e), 2u);
}

TEST(MeshWeldTest, CrowdsLargerThanTheSearchLimitFormFurtherGroups)
{
    TriangleMeshShape mesh;
    for (uint32_t k = 0; k < 600; ++k) {
        mesh.vertexList.Append(Point3D{1, 2, 3});
        mesh.indexList.Append(k);
    }
    EXPECT_EQ(mesh.MergeCloseVertices(0.1f, 180, 15), 511u + 87u);
    EXPECT_EQ(mesh.vertexList.Count(), 2u);
    EXPECT_EQ(mesh.indexList[511], 0u);
    EXPECT_EQ(mesh.indexList[512], 1u);
    EXPECT_EQ(mesh.indexList[599], 1u);
}

TEST(MeshWeldTest, NothingToMergeLeavesTheMeshUntouched)
{
    TriangleMeshShape mesh;
    MakeCube(mesh);
    mesh.SmoothNormals();
    mesh.tangentList.CopyLiveFrom(mesh.vertexList);
    mesh.BuildEdges(mesh.edgeList, mesh.faceEdgeList);
    for (float tolerance : {0.5f, 0.0f, -0.0f}) {
        EXPECT_TRUE(mesh.WeldVertices(tolerance, 180, 15));
        EXPECT_EQ(mesh.vertexList.Count(), 8u);
        EXPECT_EQ(mesh.tangentList.Count(), 8u);
        EXPECT_EQ(mesh.edgeList.Count(), 18u);
        EXPECT_EQ(mesh.smoothingAngle, 180.0f);
    }
    // A huge tolerance takes everything into vertex 0 and leaves degenerate
    // faces in place; the tolerance's sign does not matter.
    EXPECT_TRUE(mesh.WeldVertices(-1e30f, 180, 180));
    EXPECT_EQ(mesh.vertexList.Count(), 1u);
    EXPECT_EQ(mesh.indexList.Count(), 36u);
    EXPECT_EQ(mesh.edgeList.Count(), 0u);
    EXPECT_EQ(mesh.normalList.Count(), 1u);
    for (const Point3D& n : mesh.normalList) EXPECT_TRUE(IsFinite(n));
    TriangleMeshShape single;
    SetMesh(single, {{0, 0, 0}}, {0u, 0u, 0u});
    EXPECT_EQ(single.MergeCloseVertices(1, 180, 15), 0u);
}

}  // namespace
}  // namespace mireo
