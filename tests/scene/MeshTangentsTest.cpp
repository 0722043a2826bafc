#include <gtest/gtest.h>

#include <cmath>

#include "tests/scene/MeshTestMeshes.h"

namespace mireo {
namespace {

// The unit quad with vertex normals +z and the texture channel uv = (x, f(y)).
void MakeMappedQuad(TriangleMeshShape& mesh, bool flipV)
{
    MakeQuad(mesh);
    Fill(mesh.normalList, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    mesh.mapChannels.Grow(1);
    for (const Point3D& p : mesh.vertexList) mesh.mapChannels[0].Append(Point2D{p.x, flipV ? 1 - p.y : p.y});
}

TEST(MeshTangentsTest, AlignedAndMirroredMappings)
{
    for (bool flipV : {false, true}) {
        TriangleMeshShape mesh;
        MakeMappedQuad(mesh, flipV);
        EXPECT_TRUE(mesh.ComputeTangents(mesh.mapChannels[0]));
        ASSERT_EQ(mesh.tangentList.Count(), 4u);  // per vertex
        for (const Point3D& t : mesh.tangentList) ExpectVector(t, {1, 0, 0});
        EXPECT_EQ(mesh.mirrorBits.Count(), 0u);
        EXPECT_EQ(mesh.defaultMirror, flipV ? 1 : 0);
        EXPECT_EQ(mesh.IsUVMirrored(SurfaceParameters{0.2f, 0.2f, 1, 1}), flipV);
        float du[3];
        mesh.DerivativeU(du, SurfaceParameters{0.2f, 0.2f, 1, 1});
        ExpectVector(ToPoint3D(du), {1, 0, 0});
        float corners[3][3];
        EXPECT_EQ(mesh.GetFaceTangents(1, corners), 3u);
        EXPECT_TRUE(mesh.HasTangents());
    }
}

TEST(MeshTangentsTest, RequestsWithTheSameLayoutKeepTheTangents)
{
    TriangleMeshShape mesh;
    MakeMappedQuad(mesh, false);
    mesh.ComputeTangents(mesh.mapChannels[0]);
    Point2DList rotated;
    for (const Point3D& p : mesh.vertexList) rotated.Append(Point2D{p.y, p.x});
    EXPECT_TRUE(mesh.ComputeTangents(rotated));
    ExpectVector(mesh.tangentList[0], {1, 0, 0});
    mesh.tangentList.SetCount(0);
    EXPECT_TRUE(mesh.ComputeTangents(rotated));
    ExpectVector(mesh.tangentList[0], {0, 1, 0});

    // An unusable channel or an empty mesh clears the results.
    Point2DList shortChannel;
    shortChannel.Append(Point2D{0, 0});
    mesh.defaultMirror = 1;
    EXPECT_FALSE(mesh.ComputeTangents(shortChannel));
    EXPECT_EQ(mesh.tangentList.Count(), 0u);
    EXPECT_EQ(mesh.defaultMirror, 0);
    TriangleMeshShape empty;
    EXPECT_FALSE(empty.ComputeTangents(shortChannel));
}

TEST(MeshTangentsTest, CollapsedTextureGivesDefaultTangents)
{
    TriangleMeshShape mesh;
    SetMesh(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0u, 1u, 2u});
    Point2DList channel;
    Fill(channel, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}});
    EXPECT_FALSE(mesh.ComputeTangents(channel));
    ASSERT_EQ(mesh.tangentList.Count(), 3u);  // flat shading: per corner
    for (const Point3D& t : mesh.tangentList) ExpectVector(t, {1, 0, 0});
    EXPECT_EQ(mesh.defaultMirror, 0);
}

TEST(MeshTangentsTest, MirroredFacesGetTheirBits)
{
    // Two separate triangles, the second mapped with v reversed.
    TriangleMeshShape mesh;
    SetMesh(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {3, 0, 0}, {4, 0, 0}, {3, 1, 0}}, {0u, 1u, 2u, 3u, 4u, 5u});
    Point2DList channel;
    Fill(channel, {{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 1}, {0, 0}});
    EXPECT_TRUE(mesh.ComputeTangents(channel));
    ASSERT_EQ(mesh.mirrorBits.Count(), 1u);
    EXPECT_EQ(mesh.mirrorBits[0], 2);
    EXPECT_EQ(mesh.defaultMirror, 0);
    EXPECT_FALSE(mesh.IsUVMirrored(SurfaceParameters{0, 0, 0, 1}));
    EXPECT_TRUE(mesh.IsUVMirrored(SurfaceParameters{0, 0, 1, 1}));
}

TEST(MeshTangentsTest, CubeSidesDoNotBlendAcrossCreases)
{
    // Per-corner normals (flat sides) and per-corner UVs: u runs along the
    // side's first edge. Each side's tangents come from its two triangles.
    TriangleMeshShape mesh;
    MakeCube(mesh);
    mesh.SmoothNormalsByAngle(30);
    Point2DList channel;
    for (uint32_t side = 0; side < 6; ++side) {
        const Point3D* p = mesh.vertexList.Items();
        const uint32_t* index = mesh.indexList.Items() + 6 * side;
        const Point3D origin = p[index[0]];
        const Point3D across = Normalized(p[index[2]] - p[index[1]]);
        const Point3D normal = mesh.normalList[6 * side];
        const Point3D along = Cross(normal, across);
        for (uint32_t k = 0; k < 6; ++k) {
            const Point3D d = p[index[k]] - origin;
            channel.Append(Point2D{Dot(d, across), Dot(d, along)});
        }
    }
    EXPECT_TRUE(mesh.ComputeTangents(channel));
    ASSERT_EQ(mesh.tangentList.Count(), 36u);
    for (uint32_t side = 0; side < 6; ++side) {
        const Point3D* p = mesh.vertexList.Items();
        const uint32_t* index = mesh.indexList.Items() + 6 * side;
        const Point3D across = Normalized(p[index[2]] - p[index[1]]);
        for (uint32_t k = 0; k < 6; ++k) ExpectVector(mesh.tangentList[6 * side + k], across);
    }
    EXPECT_EQ(mesh.mirrorBits.Count(), 0u);
}

TEST(MeshTangentsTest, FlatShadingBlendsFacesWithinTheSmoothingAngle)
{
    // Two triangles folded by 60 degrees along a shared edge, no normals,
    // one texture channel per vertex: per-corner tangents.
    TriangleMeshShape mesh;
    const float c = std::cos(60.0f * 0.017453292f), s = std::sin(60.0f * 0.017453292f);
    SetMesh(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 1 + c, s}}, {0u, 1u, 2u, 2u, 1u, 4u});
    Point2DList channel;
    Fill(channel, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}});
    mesh.smoothingAngle = -1;  // reads as 180: the shared corners blend
    EXPECT_TRUE(mesh.ComputeTangents(channel));
    ASSERT_EQ(mesh.tangentList.Count(), 6u);
    const Point3D blended = mesh.tangentList[4];
    ExpectVector(mesh.tangentList[1], {1, 0, 0});
    mesh.tangentList.SetCount(0);
    mesh.smoothingAngle = 30;  // the fold is sharper: each face on its own
    EXPECT_TRUE(mesh.ComputeTangents(channel));
    EXPECT_GT(LengthSquared(mesh.tangentList[4] - blended), 1e-4f);
    Point3D n;
    mesh.FaceNormal(1, n.Data());
    EXPECT_NEAR(Dot(blended, n), 0.0f, 1e-6f);  // in its own face's plane
}

}  // namespace
}  // namespace mireo
