#include "scene/TriangularMesh.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/object/Model.h"
#include "scene/MeshLockHook.h"
#include "tests/scene/MeshTestMeshes.h"

namespace mireo {
namespace {

RaySegment Segment(Point3D origin, Point3D end, uint8_t openStart = 0, uint8_t openEnd = 0)
{
    RaySegment ray;
    ray.origin[0] = origin.x, ray.origin[1] = origin.y, ray.origin[2] = origin.z;
    ray.end[0] = end.x, ray.end[1] = end.y, ray.end[2] = end.z;
    ray.kind = openStart;
    ray.unbounded = openEnd;
    return ray;
}

TriangularMesh& AsMesh(const ObjectRef& reference) { return static_cast<TriangularMesh&>(*reference); }

void ExpectBox(const float minimum[3], const float maximum[3], Point3D low, Point3D high)
{
    EXPECT_EQ(ToPoint3D(minimum), low);
    EXPECT_EQ(ToPoint3D(maximum), high);
}

class ViewportCache : public MeshAttachment {
public:
    uint32_t GetTypeCode() const override { return 1; }
};

TEST(TriangularMeshTest, NewMeshIsEmpty)
{
    ObjectRef reference;
    Object* created = TriangularMesh::Create();
    EXPECT_EQ(created->GetCountWord(), 0u);
    reference.InitNew(created);
    TriangularMesh& mesh = AsMesh(reference);
    EXPECT_EQ(mesh.GetKind(), KindSurface);
    EXPECT_TRUE(mesh.GetClassName() == "Triangular Mesh");
    EXPECT_TRUE(mesh.GetRevision() == "$Revision: 1662 $");
    EXPECT_STREQ(TriangularMesh::NameText(), "Triangular Mesh");
    EXPECT_STREQ(TriangularMesh::RevisionText(), "$Revision: 1662 $");
    EXPECT_TRUE(mesh.IsEmpty());
    EXPECT_EQ(mesh.PrimitiveCountEstimate(), 0.0f);
    EXPECT_EQ(&mesh.GetShape(), static_cast<Shape*>(&mesh));
    EXPECT_EQ(&mesh.GetMapChannels(), &mesh.mapChannels);
    EXPECT_EQ(&mesh.GetSelectionListsConst(), &mesh.selectionLists);
    float minimum[3], maximum[3];
    EXPECT_FALSE(mesh.GetBoundingBox(minimum, maximum));
    ExpectBox(minimum, maximum, {FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX});
    Frame hit;
    SurfaceParameters at;
    const RaySegment down = Segment({0, 0, 1}, {0, 0, -1});
    EXPECT_FALSE(mesh.IntersectUV(down, hit, at));
    EXPECT_FALSE(mesh.Occluded(down));
    Array<Frame> hits;
    Array<SurfaceParameters> parameters;
    EXPECT_EQ(mesh.IntersectAllUV(down, hits, parameters), 0u);
    // Without normals every face is accepted and needs no offset.
    const float direction[3] = {0, 0, 1};
    EXPECT_TRUE(mesh.AcceptsShadingDirection(0, direction, false));
    EXPECT_TRUE(mesh.IsConvexFace(0, true));
    EXPECT_EQ(mesh.GetSafeOffset(0, direction, direction), 0.0f);
}

TEST(TriangularMeshTest, TrailingIndicesBelongToNoFace)
{
    TriangularMesh mesh;
    SetMesh(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 2, 2}}, {0u, 1u, 2u, 1u, 3u, 2u, 4u});
    EXPECT_EQ(mesh.FaceCount(), 2u);
    EXPECT_EQ(mesh.PrimitiveCountEstimate(), 2.0f);
    EXPECT_FALSE(mesh.IsEmpty());
    // Bounds cover every vertex, referenced or not.
    float minimum[3], maximum[3];
    ASSERT_TRUE(mesh.GetBoundingBox(minimum, maximum));
    ExpectBox(minimum, maximum, {0, 0, 0}, {2, 2, 2});
}

TEST(TriangularMeshTest, ClosedCubeBoundsAndHits)
{
    TriangularMesh mesh;
    MakeCube(mesh);
    EXPECT_EQ(mesh.PrimitiveCountEstimate(), 12.0f);
    float minimum[3], maximum[3];
    ASSERT_TRUE(mesh.GetBoundingBox(minimum, maximum));
    ExpectBox(minimum, maximum, {-1, -1, -1}, {1, 1, 1});

    // From above through the centre: the +z side (faces 2, 3) first.
    const RaySegment down = Segment({0.25f, 0.5f, 3}, {0.25f, 0.5f, -3});
    Frame hit;
    SurfaceParameters at;
    ASSERT_TRUE(mesh.IntersectUV(down, hit, at));
    EXPECT_TRUE(at.face == 2 || at.face == 3);
    EXPECT_EQ(at.mode, 1u);
    EXPECT_NEAR(hit.origin[0], 0.25f, 1e-6f);
    EXPECT_NEAR(hit.origin[1], 0.5f, 1e-6f);
    EXPECT_NEAR(hit.origin[2], 1.0f, 1e-6f);
    float point[3];
    mesh.Position(point, at);
    EXPECT_NEAR(point[2], 1.0f, 1e-6f);
    EXPECT_TRUE(mesh.Occluded(down));

    // The segment leaves through -z as well: two hits, in face order.
    Array<Frame> hits;
    Array<SurfaceParameters> parameters;
    ASSERT_EQ(mesh.IntersectAllUV(down, hits, parameters), 2u);
    ASSERT_EQ(parameters.Count(), 2u);
    EXPECT_LT(parameters[0].face, 2u);
    EXPECT_TRUE(parameters[1].face == 2 || parameters[1].face == 3);
    EXPECT_NEAR(hits[0].origin[2], -1.0f, 1e-6f);

    // From inside, the segment ends before the walls; opening its end
    // reaches the nearest wall beyond it, opening its start the one behind.
    const RaySegment inside = Segment({0.1f, 0.2f, 0}, {0.1f, 0.2f, 0.5f});
    EXPECT_FALSE(mesh.IntersectUV(inside, hit, at));
    ASSERT_TRUE(mesh.IntersectUV(Segment({0.1f, 0.2f, 0}, {0.1f, 0.2f, 0.5f}, 0, 1), hit, at));
    EXPECT_NEAR(hit.origin[2], 1.0f, 1e-6f);
    ASSERT_TRUE(mesh.IntersectUV(Segment({0.1f, 0.2f, 0}, {0.1f, 0.2f, 0.5f}, 1, 0), hit, at));
    EXPECT_NEAR(hit.origin[2], -1.0f, 1e-6f);
}

struct SegmentCase {
    const char* what;
    RaySegment ray;
    bool hits;
    uint32_t face;
};

TEST(TriangularMeshTest, SegmentTestsOfFacesEdgesAndDuplicates)
{
    // Faces 0 and 1 are the unit square; face 2 repeats face 0 on duplicated
    // vertices; face 3 is degenerate (its corners lie on one line).
    TriangularMesh mesh;
    SetMesh(mesh, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 2, 0}},
            {0u, 1u, 2u, 0u, 2u, 3u, 4u, 5u, 6u, 0u, 6u, 7u});
    const SegmentCase cases[] = {
        {"same distance: the later face", Segment({0.7f, 0.2f, 1}, {0.7f, 0.2f, -1}), true, 2},
        {"through a shared vertex", Segment({1, 1, 1}, {1, 1, -1}), true, 2},
        {"through the outer edge", Segment({0.5f, 0, 1}, {0.5f, 0, -1}), true, 2},
        {"inside face 1 only", Segment({0.2f, 0.7f, 1}, {0.2f, 0.7f, -1}), true, 1},
        {"in the plane of the faces", Segment({-1, 0.5f, 0}, {2, 0.5f, 0}), false, 0},
        {"short of the faces", Segment({0.2f, 0.7f, 2}, {0.2f, 0.7f, 1}), false, 0},
        {"on the degenerate face only", Segment({1.5f, 1.5f, 1}, {1.5f, 1.5f, -1}), false, 0},
    };
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(c.what);
        Frame hit;
        SurfaceParameters at{9, 9, 9, 9};
        ASSERT_EQ(mesh.IntersectUV(c.ray, hit, at), c.hits);
        EXPECT_EQ(mesh.Occluded(c.ray), c.hits);
        if (c.hits) {
            EXPECT_EQ(at.face, c.face);
            EXPECT_EQ(at.mode, 1u);
            EXPECT_NEAR(hit.origin[2], 0.0f, 1e-6f);
        } else {
            EXPECT_EQ(at.face, 9u);  // untouched
        }
    }
}

TEST(TriangularMeshTest, SelectionBoundingBoxes)
{
    TriangularMesh mesh;
    MakeCube(mesh);
    mesh.selectionLists.Grow(8);
    for (uint32_t i = 0; i < 8; ++i) {
        mesh.selectionLists[i].Append(i);  // face i
    }
    mesh.selectionLists[7].SetCount(0);  // an empty selection
    float minimum[3], maximum[3];

    // An index past the lists selects the whole mesh.
    for (uint32_t index : {8u, 0xFFFFFFFFu}) {
        ASSERT_TRUE(mesh.GetSelectionBoundingBox(minimum, maximum, index));
        ExpectBox(minimum, maximum, {-1, -1, -1}, {1, 1, 1});
    }
    EXPECT_EQ(mesh.selectionBounds.Count(), 0u);

    // Entry 5 is computed; the entries before it are created empty.
    ASSERT_TRUE(mesh.GetSelectionBoundingBox(minimum, maximum, 5));
    ExpectBox(minimum, maximum, {-1, -1, -1}, {1, -1, 1});  // face 5: 0-5-4 lies in y = -1
    ASSERT_EQ(mesh.selectionBounds.Count(), 6u);
    EXPECT_EQ(mesh.selectionBounds.Capacity(), 6u);
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_FALSE(mesh.selectionBounds[i].IsValid());
    }
    EXPECT_TRUE(mesh.selectionBounds[5].IsValid());
    ASSERT_TRUE(mesh.GetSelectionBoundingBox(minimum, maximum, 2));
    EXPECT_EQ(mesh.selectionBounds.Count(), 6u);
    EXPECT_TRUE(mesh.selectionBounds[2].IsValid());

    // An empty selection answers false and the empty box, every time.
    for (int repeat = 0; repeat < 2; ++repeat) {
        EXPECT_FALSE(mesh.GetSelectionBoundingBox(minimum, maximum, 7));
        ExpectBox(minimum, maximum, {FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX});
    }

    // Cached boxes are served until invalidated.
    mesh.vertexList[0] = Point3D{-5, -5, -5};
    ASSERT_TRUE(mesh.GetBoundingBox(minimum, maximum));
    EXPECT_EQ(minimum[0], -1.0f);
    ASSERT_TRUE(mesh.GetShape().GetBounds(minimum, maximum));  // the shape computes anew
    EXPECT_EQ(minimum[0], -5.0f);
    mesh.InvalidateSelectionBounds(2);
    EXPECT_FALSE(mesh.selectionBounds[2].IsValid());
    mesh.InvalidateSelectionBounds(40);  // no such entry: nothing happens
    mesh.InvalidateBounds();
    EXPECT_EQ(mesh.selectionBounds.Count(), 0u);
    ASSERT_TRUE(mesh.GetBoundingBox(minimum, maximum));
    EXPECT_EQ(minimum[0], -5.0f);
}

TEST(TriangularMeshTest, UpdateNormalLayout)
{
    struct Case {
        uint32_t vertices, indices, normals;
        uint8_t perCorner;
    };
    const Case cases[] = {{4, 6, 6, 1}, {6, 6, 6, 0}, {4, 6, 4, 0}, {4, 6, 0, 0}};
    for (const Case& c : cases) {
        TriangularMesh mesh;
        mesh.vertexList.Grow(c.vertices);
        mesh.indexList.Grow(c.indices);
        mesh.normalList.Grow(c.normals);
        mesh.cornerNormals = 1 - c.perCorner;
        mesh.UpdateNormalLayout();
        EXPECT_EQ(mesh.cornerNormals, c.perCorner) << c.vertices << " " << c.indices << " " << c.normals;
    }
}

TEST(TriangularMeshTest, ShadingQueriesOfOneFace)
{
    TriangularMesh mesh;
    SetMesh(mesh, {{0, 0, 0.1f}, {1, 0, -0.3f}, {0, 1, 0}}, {0u, 1u, 2u});
    Fill(mesh.normalList, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    // Equal normals neither spread nor close in.
    EXPECT_TRUE(mesh.IsConvexFace(0, true));
    EXPECT_TRUE(mesh.IsConvexFace(0, false));
    // Corners 0.1 above and 0.3 below the point: 2 x max(2 x 0.1, 0.3).
    const float point[3] = {0, 0, 0};
    const float up[3] = {0, 0, 1};
    EXPECT_NEAR(mesh.GetSafeOffset(0, point, up), 0.6f, 1e-6f);

    // Normals leaning outwards along every edge.
    TriangularMesh bulge;
    SetMesh(bulge, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0u, 1u, 2u});
    Fill(bulge.normalList, {Normalized({-1, -1, 2}), Normalized({1, 0, 2}), Normalized({0, 1, 2})});
    EXPECT_TRUE(bulge.IsConvexFace(0, true));
    EXPECT_FALSE(bulge.IsConvexFace(0, false));
    // Along +x the interpolated normal turns towards +x: a direction with a
    // positive x component sees the normal grow along it.
    const float towardsX[3] = {1, 0, 0.1f};
    EXPECT_TRUE(bulge.AcceptsShadingDirection(0, towardsX, true));
    EXPECT_FALSE(bulge.AcceptsShadingDirection(0, towardsX, false));
}

TEST(TriangularMeshTest, ApplyTransform)
{
    TriangularMesh mesh;
    MakeQuad(mesh);
    Fill(mesh.normalList, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    Fill(mesh.tangentList, {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
    mesh.selectionLists.Grow(1);
    mesh.selectionLists[0].Append(0u);
    float minimum[3], maximum[3];
    ASSERT_TRUE(mesh.GetSelectionBoundingBox(minimum, maximum, 0));

    // The identity changes nothing but still empties the caches.
    ASSERT_TRUE(mesh.ApplyTransform(Frame::Identity));
    EXPECT_EQ(mesh.vertexList[2], (Point3D{1, 1, 0}));
    EXPECT_EQ(mesh.selectionBounds.Count(), 0u);
    EXPECT_FALSE(mesh.bounds.IsValid());
    EXPECT_EQ(mesh.edgeList.Count(), 0u);

    // A rigid frame (mode 1) maps normals without renormalising them.
    Frame turn;  // 90 degrees about x, then up by 2
    turn.axisY[1] = 0, turn.axisY[2] = 1;
    turn.axisZ[1] = -1, turn.axisZ[2] = 0;
    turn.origin[2] = 2;
    mesh.normalList[0] = Point3D{0, 0, 2};
    ASSERT_TRUE(mesh.ApplyTransform(turn));
    EXPECT_EQ(mesh.vertexList[2], (Point3D{1, 0, 3}));
    EXPECT_EQ(mesh.normalList[0], (Point3D{0, -2, 0}));
    EXPECT_EQ(mesh.normalList[1], (Point3D{0, -1, 0}));
    ASSERT_TRUE(mesh.GetBoundingBox(minimum, maximum));
    ExpectBox(minimum, maximum, {0, 0, 2}, {1, 0, 3});

    // A shear (mode 3) keeps normals unit and perpendicular to the faces; a
    // mirror keeps each normal on the side that the mapped normal points to.
    TriangularMesh tilted;
    MakeQuad(tilted);
    Fill(tilted.normalList, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    Frame shear;
    shear.axisX[2] = 1;  // z += x
    shear.axisZ[2] = -2;  // and z mirrored, scaled
    shear.mode = FrameMode::General;
    ASSERT_TRUE(tilted.ApplyTransform(shear));
    const Point3D e1 = tilted.vertexList[1] - tilted.vertexList[0];
    const Point3D e2 = tilted.vertexList[3] - tilted.vertexList[0];
    for (const Point3D& n : tilted.normalList) {
        EXPECT_NEAR(LengthSquared(n), 1.0f, 1e-6f);
        EXPECT_NEAR(Dot(n, e1), 0.0f, 1e-6f);
        EXPECT_NEAR(Dot(n, e2), 0.0f, 1e-6f);
        EXPECT_LT(n.z, 0.0f);  // L n = (0, 0, -2)
    }
}

TEST(TriangularMeshTest, ApplyTransformRebuildsABuiltEdgeTable)
{
    TriangularMesh mesh;
    MakeCube(mesh);
    ASSERT_TRUE(mesh.BuildEdges(mesh.edgeList, mesh.faceEdgeList));
    ASSERT_EQ(mesh.edgeList.Count(), 18u);
    Frame up;
    up.origin[2] = 4;
    ASSERT_TRUE(mesh.ApplyTransform(up));
    ASSERT_EQ(mesh.edgeList.Count(), 18u);
    // Every face plane follows its face: its corners lie in it.
    for (const MeshEdge& edge : mesh.edgeList) {
        const Point3D& corner = mesh.vertexList[mesh.indexList[3 * edge.faceA]];
        EXPECT_NEAR(edge.planeA[0] * corner.x + edge.planeA[1] * corner.y + edge.planeA[2] * corner.z + edge.planeA[3],
                    0.0f, 1e-5f);
    }
}

TEST(TriangularMeshTest, CloneIsDeepAndBuildsItsOwnCaches)
{
    ObjectRef reference;
    reference.InitNew(TriangularMesh::Create());
    TriangularMesh& source = AsMesh(reference);
    source.SetName("Box");
    MakeCube(source);
    source.cachedWord = 77;
    source.mark = 3;
    source.frame.origin[0] = 5;
    source.mapChannels.Grow(1);
    source.mapChannels[0].Append(Point2D{0.5f, 0.5f});
    Point2D borrowedUv[1] = {{0.25f, 0.75f}};
    source.mapChannels.Append(Point2DList::View(borrowedUv, 1));
    source.selectionLists.Grow(2);
    source.selectionLists[1].Append(4u);
    source.attachment = new ViewportCache();
    Point3D sharedNormals[8] = {};
    source.normalList = Point3DList::View(sharedNormals, 8);
    float minimum[3], maximum[3];
    ASSERT_TRUE(source.GetSelectionBoundingBox(minimum, maximum, 1));
    source.RaiseRevision();

    ObjectRef clone;
    source.Clone(clone);
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->GetCountWord(), 6u);
    TriangularMesh& copy = AsMesh(clone);
    EXPECT_EQ(copy.TriangleMeshShape::GetCountWord(), 0u);
    EXPECT_TRUE(copy.GetLabelConst() == "Box");
    EXPECT_EQ(copy.GetRevisionCounter(), 0u);
    EXPECT_EQ(copy.cachedWord, 77u);
    EXPECT_EQ(copy.mark, 3u);
    EXPECT_EQ(copy.frame.origin[0], 5.0f);
    ASSERT_EQ(copy.vertexList.Count(), 8u);
    EXPECT_NE(copy.vertexList.Items(), source.vertexList.Items());
    EXPECT_EQ(copy.vertexList.Capacity(), 8u);
    EXPECT_EQ(copy.indexList.Count(), 36u);
    // Borrowed lists stay borrowed, except inner lists, which are copied.
    EXPECT_EQ(copy.normalList.Items(), sharedNormals);
    ASSERT_EQ(copy.mapChannels.Count(), 2u);
    EXPECT_NE(copy.mapChannels[0].Items(), source.mapChannels[0].Items());
    EXPECT_NE(copy.mapChannels[1].Items(), borrowedUv);
    EXPECT_EQ(copy.mapChannels[1][0].v, 0.75f);
    ASSERT_EQ(copy.selectionLists.Count(), 2u);
    EXPECT_EQ(copy.selectionLists[1][0], 4u);
    EXPECT_EQ(copy.selectionBounds.Count(), 2u);
    // The viewport cache is not copied: a base attachment stands in.
    ASSERT_NE(copy.attachment, nullptr);
    EXPECT_NE(copy.attachment, source.attachment);
    EXPECT_EQ(copy.attachment->GetTypeCode(), 0u);
    EXPECT_EQ(copy.edgeTreeReady, 0u);
}

TEST(TriangularMeshTest, AssignCopiesIntoTheMesh)
{
    TriangularMesh source;
    MakeCube(source);
    source.SetName("Cube");
    source.selectionLists.Grow(1);
    source.selectionLists[0].Append(1u);
    source.smoothingAngle = 30.0f;

    TriangularMesh target;
    MakeQuad(target);
    target.attachment = new ViewportCache();
    target.Assign(source);
    EXPECT_TRUE(target.GetLabelConst() == "Cube");
    EXPECT_EQ(target.GetRevisionCounter(), 1u);
    EXPECT_EQ(target.vertexList.Count(), 8u);
    EXPECT_EQ(target.vertexList.Capacity(), 8u);
    EXPECT_EQ(target.indexList.Count(), 36u);
    EXPECT_EQ(target.smoothingAngle, 30.0f);
    ASSERT_EQ(target.selectionLists.Count(), 1u);
    EXPECT_EQ(target.selectionLists[0][0], 1u);
    EXPECT_EQ(target.attachment, nullptr);

    // Assigning a new mesh resets it.
    target.Assign(TriangularMesh());
    EXPECT_TRUE(target.IsEmpty());
    EXPECT_EQ(target.selectionLists.Count(), 0u);
    EXPECT_EQ(target.GetRevisionCounter(), 2u);
}

TEST(TriangularMeshTest, SetKernelInstallsTheBuildLock)
{
    EXPECT_FALSE(TriangularMesh::SetKernel(nullptr));
    EXPECT_EQ(MeshLockHook, &TriangularMesh::LockMeshBuild);
    MeshLockHook(1);
    MeshLockHook(1);  // recursive
    EXPECT_EQ(TriangularMesh::MeshBuildLock().Depth(), 2);
    EXPECT_EQ(TriangularMesh::MeshBuildLock().OwnerThreadId(), Mutex::CurrentThreadId());
    MeshLockHook(0);
    MeshLockHook(0);
    EXPECT_EQ(TriangularMesh::MeshBuildLock().Depth(), 0);
    Object kernel;
    EXPECT_TRUE(TriangularMesh::SetKernel(&kernel));
    EXPECT_EQ(TriangularMesh::GetKernel(), &kernel);
    TriangularMesh::SetKernel(nullptr);
}

TEST(TriangularMeshTest, ModelHoldsAMeshSurface)
{
    ObjectRef model;
    model.InitNew(new Model());
    ObjectRef mesh;
    mesh.InitNew(TriangularMesh::Create());
    MakeCube(AsMesh(mesh));
    Model& holder = static_cast<Model&>(*model);
    ASSERT_EQ(holder.SetChildByName(String(), mesh, AnyKind), &holder.SurfaceSlot());
    Frame placement;
    placement.origin[0] = 10;
    holder.SetFrame(placement);
    float minimum[3], maximum[3];
    ASSERT_TRUE(holder.GetBounds(minimum, maximum));
    ExpectBox(minimum, maximum, {9, -1, -1}, {11, 1, 1});
    EXPECT_TRUE(holder.GetChildName(0) == "Triangular Mesh");

    // A clone of the model has its own mesh with the same geometry.
    ObjectRef clone;
    holder.Clone(clone);
    const ObjectRef& copied = static_cast<Model&>(*clone).SurfaceSlot();
    ASSERT_TRUE(copied);
    EXPECT_NE(copied.Get(), mesh.Get());
    EXPECT_EQ(AsMesh(copied).FaceCount(), 12u);
}

}  // namespace
}  // namespace mireo

namespace mireo {
namespace {

TEST(TriangularMeshTest, ResetFromEmptyKeepsIdentityAndReferences)
{
    ObjectRef reference;
    reference.InitNew(TriangularMesh::Create());
    ObjectRef second = reference;
    TriangularMesh& mesh = AsMesh(reference);
    mesh.SetName(String("Body"));
    mesh.vertexList.Append({1, 2, 3});
    mesh.indexList.Append(0);
    mesh.normalList.Append({0, 0, 1});
    mesh.mapChannels.Grow(2);
    mesh.selectionLists.Grow(1);
    mesh.smoothingAngle = 45.0f;
    mesh.secondaryAngle = 10.0f;
    mesh.cornerNormals = 1;
    mesh.frame.origin[0] = 5.0f;
    const uint32_t countWord = reference->GetCountWord();
    const uint32_t revision = mesh.GetRevisionCounter();

    mesh.ResetFromEmpty();

    EXPECT_EQ(second.Get(), &mesh);
    EXPECT_EQ(reference->GetCountWord(), countWord);
    EXPECT_EQ(mesh.GetRevisionCounter(), revision + 1);
    EXPECT_TRUE(mesh.GetLabelConst().IsEmpty());
    EXPECT_EQ(mesh.vertexList.Count() + mesh.indexList.Count() + mesh.normalList.Count(), 0u);
    EXPECT_EQ(mesh.mapChannels.Count() + mesh.selectionLists.Count(), 0u);
    EXPECT_EQ(mesh.smoothingAngle, 0.0f);
    EXPECT_EQ(mesh.secondaryAngle, 30.0f);
    EXPECT_EQ(mesh.cornerNormals, 0);
    EXPECT_EQ(std::memcmp(&mesh.frame, &Frame::Identity, sizeof(Frame)), 0);
    EXPECT_EQ(mesh.bounds.minimum[0], FLT_MAX);
    EXPECT_EQ(mesh.bounds.maximum[2], -FLT_MAX);
}

}  // namespace
}  // namespace mireo
