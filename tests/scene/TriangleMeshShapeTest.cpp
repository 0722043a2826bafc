#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "core/object/ShapeProxy.h"
#include "tests/scene/MeshTestMeshes.h"
#include "tests/CaseText.h"

namespace mireo {
namespace {

void ExpectNear(const float actual[3], Point3D expected, float tolerance = 1e-6f)
{
    ExpectVector(ToPoint3D(actual), expected, tolerance);
}

TEST(TriangleMeshShapeTest, ParameterModesWeightTheCorners)
{
    float w[3];
    TriangleMeshShape::CornerWeights(SurfaceParameters{0.25f, 0.5f, 0, 0}, w);
    EXPECT_FLOAT_EQ(w[0], 0.5f);
    EXPECT_FLOAT_EQ(w[1], 0.25f);
    EXPECT_FLOAT_EQ(w[2], 0.25f);

    TriangleMeshShape mesh;
    SetMesh(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0u, 1u, 2u});
    float uniform[3], barycentric[3];
    mesh.Position(uniform, SurfaceParameters{0.25f, 0.5f, 0, 0});
    mesh.Position(barycentric, SurfaceParameters{0.25f, 0.25f, 0, 1});
    ExpectNear(uniform, {0.25f, 0.25f, 0});
    ExpectNear(barycentric, {0.25f, 0.25f, 0});
}

TEST(TriangleMeshShapeTest, FlatFrameFollowsTheWorldAxes)
{
    TriangleMeshShape mesh;
    MakeQuad(mesh);
    Frame frame;
    mesh.GetFrame(frame, SurfaceParameters{0.2f, 0.3f, 1, 1});
    ExpectNear(frame.axisX, {1, 0, 0});
    ExpectNear(frame.axisY, {0, 1, 0});
    ExpectNear(frame.axisZ, {0, 0, 1});
    ExpectNear(frame.origin, {0.2f, 0.5f, 0});  // 0.5 P0 + 0.2 P2 + 0.3 P3
    EXPECT_EQ(frame.mode, FrameMode::Orthonormal);
    float du[3];
    mesh.DerivativeU(du, SurfaceParameters{0.2f, 0.3f, 1, 1});
    ExpectNear(du, {1, 0, 0});
}

TEST(TriangleMeshShapeTest, SmoothNormalsInterpolateAndGiveGeneralFrames)
{
    TriangleMeshShape mesh;
    MakeQuad(mesh);
    const float s = std::sqrt(0.5f);
    Fill(mesh.normalList, {{0, 0, 1}, {s, 0, s}, {0, 0, 1}, {0, 0, 1}});
    float n[3];
    mesh.Normal(n, SurfaceParameters{1.0f, 0.0f, 0, 1});
    ExpectNear(n, {s, 0, s});
    Frame frame;
    mesh.GetFrame(frame, SurfaceParameters{1.0f, 0.0f, 0, 1});
    EXPECT_EQ(frame.mode, FrameMode::General);
    ExpectNear(frame.axisZ, {s, 0, s});
    ExpectNear(frame.axisX, {1, 0, 0});

    // A per-corner flag over per-vertex counts fits neither layout: flat.
    mesh.cornerNormals = 1;
    EXPECT_FALSE(mesh.HasVertexNormals());
    EXPECT_FALSE(mesh.HasCornerNormals());
    mesh.Normal(n, SurfaceParameters{1.0f, 0.0f, 0, 1});
    ExpectNear(n, {0, 0, 1});
    EXPECT_EQ(mesh.GetFrame(frame, SurfaceParameters{1.0f, 0.0f, 0, 1}).mode, FrameMode::Orthonormal);
}

TEST(TriangleMeshShapeTest, FrameInAScalingFrameKeepsTheNormalPerpendicular)
{
    TriangleMeshShape mesh;
    SetMesh(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}}, {0u, 1u, 2u});
    const float s = std::sqrt(0.5f);
    Fill(mesh.normalList, {{0, -s, s}, {0, -s, s}, {0, -s, s}});
    Frame shear{{1, 0, 0}, {0, 2, 0}, {0.5f, 0, 1}, {3, 0, 0}, FrameMode::General};
    Frame frame;
    mesh.GetFrameIn(frame, SurfaceParameters{0.0f, 0.0f, 0, 1}, shear, nullptr);
    Point3D corners[3];
    for (int k = 0; k < 3; ++k) shear.TransformPoint(corners[k].Data(), mesh.vertexList[k].Data());
    const Point3D g = Normalized(Cross(corners[1] - corners[0], corners[2] - corners[0]));
    ExpectNear(frame.axisZ, g, 1e-5f);
    ExpectNear(frame.origin, corners[0]);
    EXPECT_EQ(frame.mode, FrameMode::General);
    const float at[3] = {9, 9, 9};
    mesh.GetFrameIn(frame, SurfaceParameters{0.0f, 0.0f, 0, 1}, shear, at);
    ExpectNear(frame.origin, {9, 9, 9});
}

struct RayCase {
    const char* name;
    Point3D origin, end;
    bool openStart, openEnd;
    bool intersects;
    uint32_t face;
    uint32_t all;
    bool occluded;
};
void PrintTo(const RayCase& c, std::ostream* os) { *os << CaseText(c.name); }

class TriangleMeshRayTest : public testing::TestWithParam<RayCase> {};

// The quad in z = 0 (faces 0 and 1 share the diagonal x = y).
TEST_P(TriangleMeshRayTest, HitsFollowTheLimitRules)
{
    const RayCase& c = GetParam();
    TriangleMeshShape mesh;
    MakeQuad(mesh);
    const ShapeRay ray = MakeRay(c.origin, c.end, c.openStart, c.openEnd);
    Frame hit;
    uint32_t face = 99;
    EXPECT_EQ(mesh.IntersectFace(ray, hit, face), c.intersects);
    if (c.intersects) {
        EXPECT_EQ(face, c.face);
    }
    Array<Frame> hits;
    EXPECT_EQ(mesh.IntersectAll(ray, hits), c.all);
    EXPECT_EQ(hits.Count(), c.all);
    EXPECT_EQ(mesh.Occluded(ray), c.occluded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriangleMeshRayTest,
    testing::Values(RayCase{"through", {0.7f, 0.2f, 1}, {0.7f, 0.2f, -1}, false, false, true, 0, 1, true},
                    RayCase{"sharedEdgeHigherFaceWins", {0.5f, 0.5f, 1}, {0.5f, 0.5f, -1}, false, false, true, 1,
                            2, true},
                    RayCase{"endsOnFace", {0.7f, 0.2f, 1}, {0.7f, 0.2f, 0}, false, false, true, 0, 1, false},
                    RayCase{"startsOnFace", {0.7f, 0.2f, 0}, {0.7f, 0.2f, -1}, false, false, true, 0, 1, false},
                    RayCase{"shortOfFace", {0.7f, 0.2f, 2}, {0.7f, 0.2f, 1}, false, false, false, 0, 0, false},
                    RayCase{"openEndReaches", {0.7f, 0.2f, 2}, {0.7f, 0.2f, 1}, false, true, true, 0, 1, true},
                    RayCase{"behindOrigin", {0.7f, 0.2f, -1}, {0.7f, 0.2f, -2}, false, false, false, 0, 0, false},
                    RayCase{"openStartReaches", {0.7f, 0.2f, -1}, {0.7f, 0.2f, -2}, true, false, true, 0, 1, true},
                    RayCase{"parallelInPlane", {-1, 0.2f, 0}, {2, 0.2f, 0}, true, true, false, 0, 0, false},
                    RayCase{"outside", {2, 2, 1}, {2, 2, -1}, false, false, false, 0, 0, false}),
    [](const testing::TestParamInfo<RayCase>& info) { return info.param.name; });

TEST(TriangleMeshShapeTest, StackedFacesComeInFaceOrderAndTheNearestWins)
{
    TriangleMeshShape mesh;
    SetMesh(mesh, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}, {1, 0, 2}, {0, 1, 2}},
            {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u});
    Array<Frame> frames;
    UIntArray faces;
    EXPECT_EQ(mesh.IntersectAllFaces(MakeRay({0.2f, 0.2f, 3}, {0.2f, 0.2f, -1}), frames, faces), 3u);
    ASSERT_EQ(faces.Count(), 3u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(faces[i], i);
    EXPECT_FLOAT_EQ(frames[0].origin[2], 1.0f);
    EXPECT_FLOAT_EQ(frames[1].origin[2], 0.0f);
    EXPECT_FLOAT_EQ(frames[2].origin[2], 2.0f);

    Array<SurfaceParameters> hits;
    EXPECT_EQ(mesh.CollectHits(MakeRay({0.2f, 0.2f, 3}, {0.2f, 0.2f, -1}), frames, hits), 3u);
    EXPECT_EQ(hits[1].face, 1u);
    EXPECT_FLOAT_EQ(hits[1].u, 0.2f);
    EXPECT_EQ(hits[1].mode, 1u);

    // An open start takes the smallest t, even behind the origin.
    Frame hit;
    uint32_t face = 99;
    EXPECT_TRUE(mesh.IntersectFace(MakeRay({0.2f, 0.2f, 0.5f}, {0.2f, 0.2f, -1}, true), hit, face));
    EXPECT_EQ(face, 2u);
    EXPECT_TRUE(mesh.IntersectFace(MakeRay({0.2f, 0.2f, 0.5f}, {0.2f, 0.2f, -1}), hit, face));
    EXPECT_EQ(face, 1u);
}

TEST(TriangleMeshShapeTest, LocateAcceptsPointsWithinTheTolerance)
{
    TriangleMeshShape mesh;
    MakeQuad(mesh);
    const float near[3] = {0.7f, 0.2f, 1e-5f};
    const float far[3] = {0.7f, 0.2f, 1e-3f};
    const float edge[3] = {0.5f, 0.5f, 0.0f};
    const SurfaceParameters hit = mesh.Locate(near);
    EXPECT_EQ(hit.face, 0u);
    EXPECT_NEAR(hit.u, 0.5f, 1e-6f);
    EXPECT_NEAR(hit.v, 0.2f, 1e-6f);
    EXPECT_EQ(hit.mode, 1u);
    const SurfaceParameters miss = mesh.Locate(far);
    EXPECT_EQ(miss.u, -1.0f);
    EXPECT_EQ(miss.v, -1.0f);
    EXPECT_EQ(mesh.Locate(edge).face, 0u);
    EXPECT_EQ(mesh.ParametersAtPoint(edge).face, 0u);
    EXPECT_EQ(mesh.ParameterAtInFace(edge, 1).face, 1u);
}

TEST(TriangleMeshShapeTest, TextureCoordinatesByChannelLayout)
{
    TriangleMeshShape mesh;
    MakeQuad(mesh);
    float uv[2], area = -1;
    const SurfaceParameters at{0.5f, 0.25f, 0, 1};
    mesh.GetUV(uv, at, 0, &area);  // no channels
    EXPECT_FLOAT_EQ(uv[0], 0.5f);
    EXPECT_FLOAT_EQ(area, 0.0f);

    mesh.mapChannels.Grow(2);
    Fill(mesh.mapChannels[0], {{0, 0}, {1, 0}});  // fits neither count: unusable
    Fill(mesh.mapChannels[1], {{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    mesh.GetUV(uv, at, 0, &area);
    EXPECT_FLOAT_EQ(uv[1], 0.25f);
    EXPECT_FLOAT_EQ(area, 0.0f);
    mesh.GetUV(uv, at, 7, &area);  // beyond the count: the last channel
    EXPECT_FLOAT_EQ(uv[0], 1.5f);
    EXPECT_FLOAT_EQ(uv[1], 0.5f);
    EXPECT_FLOAT_EQ(area, 2.0f);
    Fill(mesh.mapChannels[1], {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}});
    mesh.GetUV(uv, SurfaceParameters{0.5f, 0.5f, 1, 1}, 1, nullptr);
    EXPECT_FLOAT_EQ(uv[0], 0.5f);
    EXPECT_FLOAT_EQ(uv[1], 1.0f);
}

TEST(TriangleMeshShapeTest, ShapeOperatorOfASphereFace)
{
    TriangleMeshShape mesh;
    SetMesh(mesh, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0u, 1u, 2u});
    float forms[4];
    mesh.GetWeingarten(SurfaceParameters{0.3f, 0.3f, 0, 1}, forms, nullptr);
    for (float f : forms) EXPECT_EQ(f, 0.0f);  // flat without normals

    mesh.normalList.CopyLiveFrom(mesh.vertexList);
    for (const SurfaceParameters& at : {SurfaceParameters{0.2f, 0.3f, 0, 1}, SurfaceParameters{0.7f, 0.1f, 0, 0}}) {
        float basis[2][3];
        mesh.GetWeingarten(at, forms, basis);
        EXPECT_NEAR(forms[0], 1.0f, 1e-5f);
        EXPECT_NEAR(forms[1], 0.0f, 1e-5f);
        EXPECT_NEAR(forms[2], 0.0f, 1e-5f);
        EXPECT_NEAR(forms[3], 1.0f, 1e-5f);
        EXPECT_NEAR(Dot(ToPoint3D(basis[0]), ToPoint3D(basis[1])), 0.0f, 1e-6f);
        EXPECT_NEAR(mesh.MeanCurvature(at), -1.0f, 1e-5f);
        EXPECT_NEAR(mesh.GaussianCurvature(at), 1.0f, 1e-5f);
        float k[2];
        EXPECT_TRUE(mesh.GetPrincipalCurvatures(at, k, nullptr));
        EXPECT_NEAR(k[0], -1.0f, 1e-4f);
        EXPECT_NEAR(k[1], -1.0f, 1e-4f);
    }
    EXPECT_GT(mesh.FaceCurvature(0, Frame::Identity), 0.0f);
}

TEST(TriangleMeshShapeTest, ClosedCubeDistancesAreasAndBounds)
{
    TriangleMeshShape mesh;
    MakeCube(mesh);
    const float inside[3] = {0, 0, 0}, outside[3] = {2, 0.5f, 0};
    EXPECT_NEAR(mesh.SignedDistance(inside), -1.0f, 1e-6f);
    EXPECT_NEAR(mesh.SignedDistance(outside), 1.0f, 1e-6f);
    EXPECT_TRUE(mesh.IsInside(inside, 0.1f));
    EXPECT_TRUE(mesh.IsOutside(outside, 0.1f));
    EXPECT_FLOAT_EQ(mesh.TotalArea(), 24.0f);
    const Frame stretch{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, FrameMode::Orthogonal};
    EXPECT_FLOAT_EQ(mesh.TotalAreaIn(stretch), 40.0f);
    float minimum[3], maximum[3], centre[3];
    EXPECT_TRUE(mesh.GetBounds(minimum, maximum));
    ExpectNear(minimum, {-1, -1, -1});
    ExpectNear(maximum, {1, 1, 1});
    UIntArray top;
    Fill(top, {2u, 3u});
    EXPECT_TRUE(mesh.GetFaceBounds(minimum, maximum, top));
    ExpectNear(minimum, {-1, -1, 1});
    mesh.Centre(centre);
    ExpectNear(centre, {0, 0, 0});
    mesh.FaceCentre(2, centre);
    ExpectNear(centre, {1.0f / 3, -1.0f / 3, 1});
    EXPECT_EQ(mesh.FaceCount(), 12u);
    EXPECT_EQ(mesh.GetShapeType(), 18u);
    EXPECT_FALSE(mesh.IsEmpty());
    EXPECT_TRUE(mesh.IsValidParameter(SurfaceParameters{0.5f, 0.5f, 11, 1}));
    EXPECT_FALSE(mesh.IsValidParameter(SurfaceParameters{0.5f, 0.5f, 12, 1}));
}

TEST(TriangleMeshShapeTest, EmptyShapeAnswersTheDefinedDefaults)
{
    TriangleMeshShape mesh;
    const float point[3] = {1, 2, 3};
    float minimum[3], maximum[3], centre[3] = {5, 5, 5};
    Frame hit;
    Array<Frame> hits;
    EXPECT_TRUE(mesh.IsEmpty());
    EXPECT_EQ(mesh.SignedDistance(point), -FLT_MAX);
    EXPECT_FALSE(mesh.GetBounds(minimum, maximum));
    mesh.Centre(centre);
    ExpectNear(centre, {0, 0, 0});
    EXPECT_FALSE(mesh.Intersect(MakeRay({0, 0, 1}, {0, 0, -1}), hit));
    EXPECT_FALSE(mesh.Occluded(MakeRay({0, 0, 1}, {0, 0, -1})));
    EXPECT_EQ(mesh.IntersectAll(MakeRay({0, 0, 1}, {0, 0, -1}), hits), 0u);
    EXPECT_EQ(mesh.Locate(point).u, -1.0f);
}

TEST(TriangleMeshShapeTest, DegenerateFacesGiveNoNaN)
{
    TriangleMeshShape mesh;
    // A point, a sliver along x and a face with two equal corners.
    SetMesh(mesh, {{1, 1, 1}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0u, 0u, 0u, 1u, 2u, 3u, 1u, 2u, 2u});
    for (int smooth = 0; smooth < 2; ++smooth) {
        if (smooth) Fill(mesh.normalList, {{0, 0, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
        for (uint32_t f = 0; f < 3; ++f) {
            const SurfaceParameters at{0.3f, 0.3f, f, 1};
            Frame frame;
            EXPECT_TRUE(IsFiniteFrame(mesh.GetFrame(frame, at)));
            EXPECT_TRUE(IsFiniteFrame(mesh.GetFrameIn(frame, at, Frame::Identity, nullptr)));
            Point3D n;
            mesh.Normal(n.Data(), at);
            EXPECT_TRUE(IsFinite(n));
            mesh.FaceNormal(f, n.Data());
            EXPECT_TRUE(IsFinite(n));
            EXPECT_EQ(mesh.FaceArea(f), 0.0f);
        }
    }
    Frame hit;
    EXPECT_FALSE(mesh.Intersect(MakeRay({0.5f, 0, 1}, {0.5f, 0, -1}), hit));
    const float point[3] = {0.5f, 0, 0};
    EXPECT_EQ(mesh.Locate(point).u, -1.0f);
    EXPECT_EQ(mesh.SignedDistance(point), -FLT_MAX);
}

TEST(TriangleMeshShapeTest, CopiesOwnedListsAndSharesBorrowedOnes)
{
    TriangleMeshShape mesh;
    MakeCube(mesh);
    uint32_t shared[3] = {0, 1, 2};
    mesh.faceEdgeList = IndexList::View(shared, 3);
    mesh.smoothingAngle = 30;
    mesh.defaultMirror = 1;
    mesh.attachment = new MeshAttachment();
    const uint32_t extra[3] = {0, 0, 0};
    float limit = 100;
    const float point[3] = {0, 0, 0};
    mesh.FindNearestEdge(point, extra, limit, nullptr, nullptr);
    ASSERT_EQ(mesh.edgeTreeReady, 1);

    TriangleMeshShape copy(mesh);
    EXPECT_NE(copy.vertexList.Items(), mesh.vertexList.Items());
    EXPECT_EQ(copy.vertexList.Count(), 8u);
    EXPECT_EQ(copy.faceEdgeList.Items(), shared);
    EXPECT_EQ(copy.edgeList.Count(), mesh.edgeList.Count());
    EXPECT_EQ(copy.edgeTreeReady, 0);
    EXPECT_TRUE(copy.edgeTree.IsEmpty());
    EXPECT_EQ(copy.smoothingAngle, 30.0f);
    EXPECT_EQ(copy.defaultMirror, 1);
    ASSERT_NE(copy.attachment, nullptr);
    EXPECT_NE(copy.attachment, mesh.attachment);
    EXPECT_EQ(copy.attachment->GetTypeCode(), 0u);

    TriangleMeshShape assigned;
    assigned.AssignFrom(mesh);
    EXPECT_EQ(assigned.indexList.Count(), 36u);
    EXPECT_EQ(assigned.smoothingAngle, 30.0f);
    EXPECT_NE(assigned.attachment, nullptr);
}

TEST(TriangleMeshShapeTest, StandaloneShapeIsCounted)
{
    // The last reference deletes it, attachment and lists with it.
    Ref<TriangleMeshShape> mesh = MakeRef<TriangleMeshShape>();
    MakeCube(*mesh);
    mesh->attachment = new MeshAttachment();
    Ref<Shape> shape(mesh.Get());
    mesh.Release();
    EXPECT_EQ(shape->FaceCount(), 12u);
}

}  // namespace
}  // namespace mireo

namespace mireo {
namespace {

TEST(TriangleMeshShapeTest, ProxyForwardsAllButTheUnforwardedQueries)
{
    Ref<TriangleMeshShape> mesh = MakeRef<TriangleMeshShape>();
    MakeCube(*mesh);
    mesh->SmoothNormals();
    mesh->BuildEdges(mesh->edgeList, mesh->faceEdgeList);
    ShapeProxy proxy(mesh);
    const float point[3] = {1, 0.5f, 0.25f};
    EXPECT_EQ(proxy.VertexCount(), 8u);
    EXPECT_EQ(proxy.EdgeCount(), 18u);
    EXPECT_EQ(proxy.IndexData(), mesh->indexList.Items());
    EXPECT_TRUE(proxy.HasVertexNormals());
    EXPECT_EQ(proxy.Locate(point).face, mesh->Locate(point).face);
    EXPECT_TRUE(proxy.UsesBarycentricParameters());
    // Kept at the base answers, as for every proxy.
    EXPECT_EQ(proxy.ElementCount(1), 0u);
    EXPECT_FALSE(proxy.IsConvexEdge(0));
    EXPECT_EQ(proxy.EdgeCosine(0), 0.0f);
    const uint32_t extra[3] = {0, 0, 0};
    float limit = 100;
    EXPECT_EQ(proxy.FindNearestEdge(point, extra, limit, nullptr, nullptr), 0xFFFFFFFFu);

    ShapeProxy empty;
    EXPECT_EQ(empty.VertexCount(), 0u);
    EXPECT_EQ(empty.IndexData(), nullptr);
}

}  // namespace
}  // namespace mireo
