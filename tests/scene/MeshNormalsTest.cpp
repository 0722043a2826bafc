#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "tests/scene/MeshTestMeshes.h"
#include "tests/CaseText.h"

namespace mireo {
namespace {

// Derived data that every edit drops.
void AddDerivedData(TriangleMeshShape& mesh)
{
    mesh.tangentList.CopyLiveFrom(mesh.vertexList);
    mesh.mirrorBits.Append(1);
    mesh.defaultMirror = 1;
    mesh.BuildEdges(mesh.edgeList, mesh.faceEdgeList);
}

TEST(MeshNormalsTest, SmoothNormalsSumTheUnitFaceNormals)
{
    TriangleMeshShape mesh;
    MakeCube(mesh);
    mesh.vertexList.Append(Point3D{5, 5, 5});  // used by no face
    AddDerivedData(mesh);
    mesh.cornerNormals = 1;
    mesh.SmoothNormals();
    ASSERT_EQ(mesh.normalList.Count(), 9u);
    EXPECT_EQ(mesh.cornerNormals, 0);
    EXPECT_TRUE(mesh.HasVertexNormals());
    const float third = 1.0f / std::sqrt(3.0f);
    ExpectVector(mesh.normalList[0], {-third, -third, -third});
    // Vertex 1 touches both triangles of +x but one of -y and one of -z.
    ExpectVector(mesh.normalList[1], Normalized(Point3D{2, -1, -1}));
    ExpectVector(mesh.normalList[8], {0, 0, 0});
    EXPECT_EQ(mesh.smoothingAngle, 180.0f);
    EXPECT_EQ(mesh.tangentList.Count(), 0u);
    EXPECT_EQ(mesh.mirrorBits.Count(), 0u);
    EXPECT_EQ(mesh.defaultMirror, 0);
    EXPECT_EQ(mesh.edgeList.Count(), 18u);  // the edge table does not depend on normals

    TriangleMeshShape empty;
    empty.smoothingAngle = 30;
    empty.SmoothNormals();
    EXPECT_EQ(empty.smoothingAngle, 0.0f);
    EXPECT_EQ(empty.normalList.Count(), 0u);
}

struct AngleCase {
    float angle;
    bool shared;  // the faces around a cube corner share one normal
};
void PrintTo(const AngleCase& c, std::ostream* os) { *os << CaseText(c.angle, c.shared ? "shared" : "split"); }

class SmoothByAngleTest : public testing::TestWithParam<AngleCase> {};

TEST_P(SmoothByAngleTest, GroupsFacesWithinTheAngle)
{
    TriangleMeshShape mesh;
    MakeCube(mesh);
    mesh.SmoothNormalsByAngle(GetParam().angle);
    ASSERT_EQ(mesh.normalList.Count(), 36u);
    EXPECT_EQ(mesh.cornerNormals, 1);
    EXPECT_EQ(mesh.smoothingAngle, GetParam().angle);
    const float third = 1.0f / std::sqrt(3.0f);
    // Corner 0 of face 0 is vertex 0 on the -z side.
    ExpectVector(mesh.normalList[0], GetParam().shared ? Point3D{-third, -third, -third} : Point3D{0, 0, -1});
}

INSTANTIATE_TEST_SUITE_P(Cube, SmoothByAngleTest,
                         testing::Values(AngleCase{90, true}, AngleCase{89, false}, AngleCase{180, true},
                                         AngleCase{0, false}, AngleCase{-90, true}));

TEST(MeshNormalsTest, SmoothingByAngleHandlesFlatAndDegenerateFaces)
{
    TriangleMeshShape mesh;
    MakeQuad(mesh);
    mesh.SmoothNormalsByAngle(0);
    for (const Point3D& n : mesh.normalList) ExpectVector(n, {0, 0, 1});

    // A point face and a sliver: zero or finite normals, never NaN.
    SetMesh(mesh, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}}, {0u, 0u, 0u, 0u, 1u, 2u, 0u, 1u, 3u});
    mesh.SmoothNormalsByAngle(45);
    for (uint32_t k = 0; k < 6; ++k) ExpectVector(mesh.normalList[k], {0, 0, 0});
    ExpectVector(mesh.normalList[6], {0, 0, 1});
    mesh.SmoothNormals();
    for (const Point3D& n : mesh.normalList) EXPECT_TRUE(IsFinite(n));
    ExpectVector(mesh.normalList[2], {0, 0, 0});
}

TEST(MeshNormalsTest, FlipTwiceRestoresEverything)
{
    TriangleMeshShape mesh;
    MakeCube(mesh);
    mesh.SmoothNormalsByAngle(30);
    mesh.mapChannels.Grow(2);
    for (uint32_t k = 0; k < 36; ++k) mesh.mapChannels[0].Append(Point2D{float(k), float(k % 5)});
    for (uint32_t k = 0; k < 8; ++k) mesh.mapChannels[1].Append(Point2D{float(k), 0});
    const TriangleMeshShape before(mesh);
    AddDerivedData(mesh);
    EXPECT_TRUE(mesh.FlipNormals());
    EXPECT_EQ(mesh.indexList[1], before.indexList[2]);
    ExpectVector(mesh.normalList[1], -before.normalList[2]);
    EXPECT_EQ(mesh.mapChannels[0][1], before.mapChannels[0][2]);
    EXPECT_EQ(mesh.mapChannels[1][1], before.mapChannels[1][1]);  // per vertex: unchanged
    EXPECT_EQ(mesh.edgeList.Count(), 0u);
    EXPECT_EQ(mesh.tangentList.Count(), 0u);
    EXPECT_EQ(mesh.smoothingAngle, 30.0f);
    // The geometric normals point inwards now.
    const float centre[3] = {0, 0, 0};
    EXPECT_GT(mesh.SignedDistance(centre), 0.0f);
    mesh.FlipNormals();
    for (uint32_t k = 0; k < 36; ++k) {
        EXPECT_EQ(mesh.indexList[k], before.indexList[k]);
        EXPECT_EQ(mesh.normalList[k], before.normalList[k]);
        EXPECT_EQ(mesh.mapChannels[0][k], before.mapChannels[0][k]);
    }
}

TEST(MeshNormalsTest, MismatchReversesOnlyFacesAgainstAllThreeNormals)
{
    TriangleMeshShape mesh;
    SetMesh(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}},
            {0u, 1u, 2u, 3u, 4u, 5u});
    Fill(mesh.normalList, {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, 1}});
    mesh.mapChannels.Grow(1);
    Fill(mesh.mapChannels[0], {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
    EXPECT_TRUE(mesh.CorrectNormalMismatch());
    const uint32_t expected[6] = {0, 2, 1, 3, 4, 5};
    for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(mesh.indexList[k], expected[k]);
    EXPECT_EQ(mesh.mapChannels[0][1].u, 1.0f);  // six entries match the vertex count: per vertex

    // Per-corner normals travel with their corners, not negated.
    mesh.cornerNormals = 1;
    SetMesh(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {9, 9, 9}}, {0u, 1u, 2u, 0u, 2u, 3u});
    Fill(mesh.normalList, {{0, 0, -1}, {0.1f, 0, -1}, {0, 0.1f, -1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    EXPECT_TRUE(mesh.CorrectNormalMismatch());
    EXPECT_EQ(mesh.indexList[1], 2u);
    ExpectVector(mesh.normalList[1], {0, 0.1f, -1});

    TriangleMeshShape flat;
    MakeQuad(flat);
    EXPECT_TRUE(flat.CorrectNormalMismatch());
    EXPECT_EQ(flat.indexList[1], 1u);
}

// Whether every shared edge is run in opposite directions by its faces.
bool Consistent(TriangleMeshShape& mesh)
{
    TriangleMeshShape check(mesh);
    check.BuildEdges(check.edgeList, check.faceEdgeList);
    for (const MeshEdge& e : check.edgeList) {
        if (e.IsBoundary()) continue;
        auto forward = [&](uint32_t face) {
            for (int k = 0; k < 3; ++k) {
                if (check.indexList[3 * face + k] == e.v0 && check.indexList[3 * face + (k + 1) % 3] == e.v1) {
                    return true;
                }
            }
            return false;
        };
        if (forward(e.faceA) == forward(e.faceB)) return false;
    }
    return true;
}

TEST(MeshNormalsTest, CorrectNormalsMakesNeighboursAgree)
{
    TriangleMeshShape mesh;
    MakeCube(mesh);
    AddDerivedData(mesh);
    EXPECT_TRUE(mesh.CorrectNormals());
    TriangleMeshShape cube;
    MakeCube(cube);
    for (uint32_t k = 0; k < 36; ++k) EXPECT_EQ(mesh.indexList[k], cube.indexList[k]);
    EXPECT_EQ(mesh.edgeList.Count(), 0u);
    EXPECT_EQ(mesh.tangentList.Count(), 0u);

    // A strip of four faces, the last two wound the other way.
    SetMesh(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}, {1, 2, 0}},
            {0u, 1u, 2u, 1u, 3u, 2u, 2u, 4u, 3u, 3u, 4u, 5u});
    mesh.mapChannels.Grow(1);
    for (uint32_t k = 0; k < 12; ++k) mesh.mapChannels[0].Append(Point2D{float(k), 0});
    EXPECT_FALSE(Consistent(mesh));
    EXPECT_TRUE(mesh.CorrectNormals());
    EXPECT_TRUE(Consistent(mesh));
    // Two against two: the first face's side wins; the per-corner channel
    // follows the reversed faces' corners.
    EXPECT_EQ(mesh.indexList[0], 0u);
    EXPECT_EQ(mesh.indexList[1], 1u);
    EXPECT_EQ(mesh.indexList[7], 3u);
    EXPECT_EQ(mesh.mapChannels[0][7].u, 8.0f);
    EXPECT_EQ(mesh.mapChannels[0][4].u, 4.0f);

    // One face against eleven: the single face is reversed.
    MakeCube(mesh);
    std::swap(mesh.indexList[1], mesh.indexList[2]);
    mesh.CorrectNormals();
    for (uint32_t k = 0; k < 36; ++k) EXPECT_EQ(mesh.indexList[k], cube.indexList[k]);

    TriangleMeshShape empty;
    EXPECT_TRUE(empty.CorrectNormals());
}

TEST(MeshNormalsTest, SameSurfacePatch)
{
    struct Case {
        float height;
        bool same;
    };
    for (const Case& c : {Case{0.0f, true}, Case{0.003f, true}, Case{0.004f, false}, Case{1.0f, false}}) {
        TriangleMeshShape mesh;
        SetMesh(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, c.height}, {1, 0, c.height}, {0, 1, c.height}},
                {0u, 1u, 2u, 3u, 4u, 5u});
        EXPECT_EQ(mesh.IsSameSurfacePatch(0, 1), c.same) << c.height;
        EXPECT_TRUE(mesh.IsSameSurfacePatch(1, 1));
    }
    // Sharing a vertex with normals within 15 degrees: one patch, whatever
    // the other corners do; beyond 15 degrees: not.
    TriangleMeshShape mesh;
    SetMesh(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0.1f}, {0, -1, 0.1f}}, {0u, 1u, 2u, 0u, 3u, 4u});
    EXPECT_TRUE(mesh.IsSameSurfacePatch(0, 1));
    SetMesh(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 1}, {0, -1, 0}}, {0u, 1u, 2u, 0u, 3u, 4u});
    EXPECT_FALSE(mesh.IsSameSurfacePatch(0, 1));
}

TEST(MeshNormalsTest, DroppingDerivedDataKeepsBorrowedStorage)
{
    TriangleMeshShape mesh;
    MakeCube(mesh);
    Point3D tangents[8] = {};
    mesh.tangentList = Point3DList::View(tangents, 8);
    mesh.SmoothNormals();
    EXPECT_EQ(mesh.tangentList.Count(), 0u);
    EXPECT_TRUE(mesh.tangentList.IsBorrowed());
    mesh.DropDerivedData(true);
    EXPECT_EQ(mesh.normalList.Count(), 0u);
    EXPECT_EQ(mesh.smoothingAngle, 0.0f);
    mesh.SmoothNormals();
    mesh.SetFlatShading();
    EXPECT_EQ(mesh.normalList.Count(), 0u);
}

}  // namespace
}  // namespace mireo
