#include "core/object/ShapeProxy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <cstdlib>
#include <vector>

#include "core/object/BvhGeometry.h"
#include "core/object/BvhGpuGeometry.h"
#include "core/object/KdTreeGeometry.h"
#include "core/object/OctreeGeometry.h"
#include "core/object/PlaneShape.h"

namespace mireo {
namespace {

struct Triangle {
    float p[3][3];
    float n[3][3];
};

// A triangle list that answers the face queries the bounds routine asks.
class TestMesh : public Shape {
public:
    std::vector<Triangle> faces;
    // Cleared when the face with this index is asked for its points.
    std::atomic<bool>* stopAt = nullptr;
    uint32_t stopFace = 0;

    uint32_t FaceCount() const override { return uint32_t(faces.size()); }
    bool HasMultipleFaces() const override { return true; }
    uint32_t GetFaceVertices(uint32_t face, float out[3][3]) const override
    {
        if (stopAt != nullptr && face == stopFace) {
            stopAt->store(false);
        }
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c) out[k][c] = faces[face].p[k][c];
        return 3;
    }
    uint32_t GetFaceNormals(uint32_t face, float out[3][3]) const override
    {
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c) out[k][c] = faces[face].n[k][c];
        return 3;
    }
    bool GetBounds(float minimum[3], float maximum[3]) const override
    {
        BoundingBox box;
        for (const Triangle& t : faces)
            for (const auto& p : t.p) box.Include(p);
        for (int c = 0; c < 3; ++c) minimum[c] = box.minimum[c], maximum[c] = box.maximum[c];
        return !faces.empty();
    }
};

// Face in the plane z = z0 over the unit triangle at x offset dx, normals up.
Triangle Flat(float dx = 0.0f, float z0 = 0.0f)
{
    return Triangle{{{dx, 0, z0}, {dx + 1, 0, z0}, {dx, 1, z0}}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}};
}

Ref<TestMesh> Mesh(uint32_t faceCount)
{
    Ref<TestMesh> mesh = MakeRef<TestMesh>();
    for (uint32_t f = 0; f < faceCount; ++f) mesh->faces.push_back(Flat(float(f)));
    return mesh;
}

// The unit box (0, 0, 0) to (1, 1, 1) and nothing else.
class UnitBox : public Shape {
public:
    bool GetBounds(float minimum[3], float maximum[3]) const override
    {
        for (int c = 0; c < 3; ++c) minimum[c] = 0.0f, maximum[c] = 1.0f;
        return true;
    }
};

void ExpectCorner(const float actual[3], float x, float y, float z)
{
    EXPECT_FLOAT_EQ(actual[0], x);
    EXPECT_FLOAT_EQ(actual[1], y);
    EXPECT_FLOAT_EQ(actual[2], z);
}

TEST(ShapeProxyTest, EmptyProxyAnswersAsAnEmptyShape)
{
    ShapeProxy proxy;
    const SurfaceParameters at{0.3f, 0.6f, 0, 0};
    float p[3] = {9, 9, 9};
    proxy.Position(p, at);
    ExpectCorner(p, 0, 0, 0);
    proxy.DerivativeU(p, at);
    ExpectCorner(p, 0, 0, 0);
    proxy.Normal(p, at);
    ExpectCorner(p, 0, 0, 0);
    EXPECT_EQ(proxy.FaceCount(), 0u);
    EXPECT_TRUE(proxy.IsEmpty());
    EXPECT_EQ(proxy.FaceArea(0), 0.0f);
    EXPECT_EQ(proxy.TotalArea(), 0.0f);
    float minimum[3] = {7, 7, 7}, maximum[3] = {7, 7, 7};
    EXPECT_FALSE(proxy.GetBounds(minimum, maximum));
    ExpectCorner(minimum, 7, 7, 7);  // outputs untouched
    const float origin[3] = {1, 2, 3};
    EXPECT_EQ(proxy.SignedDistance(origin), FLT_MAX);
    EXPECT_TRUE(proxy.IsOutside(origin, 1.0f));
    EXPECT_FALSE(proxy.IsInside(origin, 1.0f));
    EXPECT_FALSE(proxy.IsOnSurface(origin, 1.0f));
    Frame hit;
    EXPECT_FALSE(proxy.Intersect(ShapeRay{}, hit));
    Array<Frame> hits;
    EXPECT_EQ(proxy.IntersectAll(ShapeRay{}, hits), 0u);
    EXPECT_FALSE(proxy.Occluded(ShapeRay{}));
    EXPECT_EQ(proxy.GetShapeType(), 21u);
    EXPECT_TRUE(proxy.ShapeTraitH());
}

TEST(ShapeProxyTest, ForwardsToThePlaneExceptTheMirrorFlag)
{
    ShapeProxy proxy(MakeRef<PlaneShape>());
    const PlaneShape& plane = static_cast<const PlaneShape&>(*proxy.inner);
    ShapeRay ray;
    ray.origin[2] = 1.0f;
    ray.end[2] = -1.0f;
    ray.delta[2] = -2.0f;
    Frame hit;
    ASSERT_TRUE(proxy.Intersect(ray, hit));
    ExpectCorner(hit.origin, 0, 0, 0);
    EXPECT_TRUE(proxy.Occluded(ray));
    float minimum[3], maximum[3];
    EXPECT_EQ(proxy.GetBounds(minimum, maximum), plane.GetBounds(minimum, maximum));
    EXPECT_EQ(proxy.FaceCount(), 1u);
    EXPECT_FALSE(proxy.IsEmpty());
    const float point[3] = {1, 2, 3};
    EXPECT_EQ(proxy.SignedDistance(point), 3.0f);
    // Not forwarded: the base answer, while the plane answers yes.
    EXPECT_FALSE(proxy.IsUVMirrored(SurfaceParameters{}));
    EXPECT_TRUE(plane.IsUVMirrored(SurfaceParameters{}));
    EXPECT_EQ(proxy.GetShapeType(), 21u);
    EXPECT_EQ(plane.GetShapeType(), 1u);
    // The frame carried into a Frame reaches the plane through GetFrame.
    Frame carried;
    proxy.GetFrameIn(carried, SurfaceParameters{0.5f, 0.25f, 0, 0}, Frame::Identity, nullptr);
    ExpectCorner(carried.origin, 0.5f, 0.25f, 0);
    ExpectCorner(carried.axisZ, 0, 0, 1);
}

TEST(AcceleratorGeometryTest, FaceCountIsTheLargerOfInnerAndOwn)
{
    KdTreeGeometry kd;
    kd.ownFaceCount = 7;
    EXPECT_EQ(kd.FaceCount(), 7u);
    kd.inner = Mesh(10);
    EXPECT_EQ(kd.FaceCount(), 10u);

    BvhGeometry bvh;
    bvh.inner = Mesh(3);
    bvh.tree.primitiveCount = 12;  // not counted before the build
    EXPECT_EQ(bvh.FaceCount(), 3u);
    bvh.tree.nodes.Append(BvhNode{});
    EXPECT_EQ(bvh.FaceCount(), 12u);

    EXPECT_EQ(OctreeGeometry().GetShapeType(), 26u);
    EXPECT_EQ(kd.GetShapeType(), 27u);
    EXPECT_EQ(bvh.GetShapeType(), 28u);
    EXPECT_EQ(BvhGpuGeometry().GetShapeType(), 29u);
}

TEST(AcceleratorGeometryTest, NothingToBoundGivesEmptyBounds)
{
    OctreeGeometry octree;
    KdTreeGeometry kd;
    BvhGeometry bvh;
    BvhGpuGeometry gpu;
    const Shape* geometries[] = {&octree, &kd, &bvh, &gpu, &SharedEmptyOctreeGeometry(),
                                 &SharedEmptyKdTreeGeometry(), &SharedEmptyBvhGeometry(), &SharedEmptyBvhGpuGeometry()};
    for (const Shape* geometry : geometries) {
        float minimum[3], maximum[3];
        EXPECT_FALSE(geometry->GetBounds(minimum, maximum));
        ExpectCorner(minimum, FLT_MAX, FLT_MAX, FLT_MAX);
        ExpectCorner(maximum, -FLT_MAX, -FLT_MAX, -FLT_MAX);
        EXPECT_EQ(geometry->GetCountWord(), 0u);
    }
}

TEST(AcceleratorGeometryTest, BuiltTreesAnswerTheirStoredBounds)
{
    float minimum[3], maximum[3];
    OctreeGeometry octree;
    OctreeCell* root = octree.cellPool.Allocate();
    octree.root = root;
    const float a[3] = {5, 5, 5}, b[3] = {-1, 0, 0};
    for (int c = 0; c < 3; ++c) octree.storedCorners[0][c] = a[c], octree.storedCorners[1][c] = b[c];
    ASSERT_TRUE(octree.GetBounds(minimum, maximum));
    ExpectCorner(minimum, -1, 0, 0);
    ExpectCorner(maximum, 5, 5, 5);
    // Equal coordinate sums: the second stored point is the minimum.
    octree.storedCorners[1][0] = 10, octree.storedCorners[1][1] = 5, octree.storedCorners[1][2] = 0;
    ASSERT_TRUE(octree.GetBounds(minimum, maximum));
    ExpectCorner(minimum, 10, 5, 0);
    ExpectCorner(maximum, 5, 5, 5);

    KdTreeGeometry kd;
    kd.inner = Mesh(2);
    kd.builtCount = 4;
    kd.storedMinimum[1] = -3;
    kd.storedMaximum[1] = 3;
    ASSERT_TRUE(kd.GetBounds(minimum, maximum));
    ExpectCorner(minimum, 0, -3, 0);
    ExpectCorner(maximum, 0, 3, 0);

    // A BVH root box with maximum.y below minimum.y comes back with false.
    BvhGeometry bvh;
    BvhNode node;
    for (int c = 0; c < 3; ++c) node.box.minimum[c] = 0.0f, node.box.maximum[c] = 1.0f;
    node.box.maximum[1] = -1.0f;
    bvh.tree.nodes.Append(node);
    EXPECT_FALSE(bvh.GetBounds(minimum, maximum));
    ExpectCorner(maximum, 1, -1, 1);
    bvh.tree.nodes[0].box.maximum[1] = 2.0f;
    EXPECT_TRUE(bvh.GetBounds(minimum, maximum));
}

TEST(AcceleratorGeometryTest, InstanceBoxesGoThroughTheirTransforms)
{
    BvhGeometry geometry;
    Frame scaleAndMove;
    scaleAndMove.axisX[0] = scaleAndMove.axisY[1] = scaleAndMove.axisZ[2] = 2.0f;
    scaleAndMove.origin[0] = 10.0f;
    scaleAndMove.mode = FrameMode::Orthogonal;
    InstanceEntry entry;
    entry.shape = MakeRef<UnitBox>();
    entry.transform = &scaleAndMove;
    geometry.instances.Append(entry);
    float minimum[3], maximum[3];
    ASSERT_TRUE(geometry.GetBounds(minimum, maximum));
    ExpectCorner(minimum, 10, 0, 0);
    ExpectCorner(maximum, 12, 2, 2);

    // An instance without a shape asks the shared empty geometry: no box.
    // One that refers to a face box beyond the list has none either.
    InstanceEntry noShape;
    noShape.transform = &scaleAndMove;
    InstanceEntry badFaceBox;
    badFaceBox.usesFaceBox = true;
    badFaceBox.faceIndex = 5;
    InstanceEntry faceBox;
    faceBox.usesFaceBox = true;
    faceBox.faceIndex = 0;
    BoundingBox stored;
    const float low[3] = {-4, -4, -4}, high[3] = {-3, -3, -3};
    stored.Include(low);
    stored.Include(high);
    geometry.faceBoxes.Append(stored);
    geometry.instances.Append(noShape);
    geometry.instances.Append(badFaceBox);
    geometry.instances.Append(faceBox);

    Array<BoundingBox> boxes;
    ASSERT_TRUE(geometry.ComputeBounds(minimum, maximum, boxes, true, nullptr));
    ExpectCorner(minimum, -4, -4, -4);
    ExpectCorner(maximum, 12, 2, 2);
    ASSERT_EQ(boxes.Count(), 4u);
    ExpectCorner(boxes[0].minimum, 10, 0, 0);
    EXPECT_FALSE(boxes[1].IsValid());
    EXPECT_FALSE(boxes[2].IsValid());
    ExpectCorner(boxes[3].maximum, -3, -3, -3);
}

TEST(AcceleratorGeometryTest, PlainFacesCollectTheirBoxesBesideTheInnerBounds)
{
    OctreeGeometry geometry;
    Ref<TestMesh> mesh = Mesh(2);
    mesh->faces[1] = Flat(5.0f, 2.0f);
    geometry.inner = mesh;
    InstanceEntry entry;
    entry.shape = MakeRef<UnitBox>();
    geometry.instances.Append(entry);
    float minimum[3], maximum[3];
    Array<BoundingBox> boxes;
    ASSERT_TRUE(geometry.ComputeBounds(minimum, maximum, boxes, true, nullptr));
    ASSERT_EQ(boxes.Count(), 3u);
    ExpectCorner(boxes[0].minimum, 0, 0, 0);
    ExpectCorner(boxes[0].maximum, 1, 1, 0);
    ExpectCorner(boxes[1].minimum, 5, 0, 2);
    ExpectCorner(boxes[1].maximum, 6, 1, 2);
    ExpectCorner(boxes[2].maximum, 1, 1, 1);
    ExpectCorner(minimum, 0, 0, 0);
    ExpectCorner(maximum, 6, 1, 2);
}

struct DisplacedCase {
    const char* what;
    uint8_t flatNormals;
    float axisScale;  // of a not rigid placement frame; 0: rigid
    float offset, height;
    float lowZ, highZ;
};

TEST(DisplacementSettingsTest, PrismBoundsStretchAlongTheNormals)
{
    const DisplacedCase cases[] = {
        {"flat normals", 1, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f},
        {"vertex normals along the face normal", 0, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f},
        {"below and above", 1, 0.0f, -0.5f, 2.0f, -0.5f, 1.5f},
        {"shrunk placement widens the span", 1, 0.5f, 0.0f, 1.0f, 0.0f, 2.0f},
        {"grown placement keeps the span", 1, 2.0f, 0.0f, 1.0f, 0.0f, 1.0f},
        {"vertex normals, shrunk placement", 0, 0.5f, 0.0f, 1.0f, 0.0f, 2.0f},
    };
    Ref<TestMesh> mesh = Mesh(1);
    for (const DisplacedCase& c : cases) {
        Frame placement;
        placement.axisX[0] = placement.axisY[1] = placement.axisZ[2] = c.axisScale;
        placement.mode = FrameMode::Orthogonal;
        DisplacementSettings settings;
        settings.flatNormals = c.flatNormals;
        settings.offset = c.offset;
        settings.height = c.height;
        settings.frame = &placement;
        settings.frameNotRigid = c.axisScale != 0.0f ? 1 : 0;
        float minimum[3], maximum[3];
        ASSERT_TRUE(settings.ComputeFaceBounds(*mesh, 0, minimum, maximum)) << c.what;
        EXPECT_FLOAT_EQ(minimum[2], c.lowZ) << c.what;
        EXPECT_FLOAT_EQ(maximum[2], c.highZ) << c.what;
        EXPECT_FLOAT_EQ(minimum[0], 0.0f) << c.what;
        EXPECT_FLOAT_EQ(maximum[1], 1.0f) << c.what;
    }
}

TEST(DisplacementSettingsTest, TiltedVertexNormalsWidenThePrism)
{
    // Vertex normals at 60 degrees from the face: cosine 0.5 doubles the span.
    Ref<TestMesh> mesh = Mesh(1);
    const float s = 0.8660254f;
    for (auto& n : mesh->faces[0].n) n[0] = s, n[1] = 0.0f, n[2] = 0.5f;
    DisplacementSettings settings;
    settings.height = 1.0f;
    float minimum[3], maximum[3];
    ASSERT_TRUE(settings.ComputeFaceBounds(*mesh, 0, minimum, maximum));
    EXPECT_NEAR(maximum[2], 1.0f, 1e-4f);  // 2 along a normal whose z is 0.5
    EXPECT_NEAR(maximum[0], 1.0f + 2.0f * s, 1e-4f);
}

TEST(DisplacementSettingsTest, DegenerateFacesFailWithZeroCorners)
{
    Ref<TestMesh> mesh = Mesh(1);
    for (auto& p : mesh->faces[0].p) p[0] = p[1] = p[2] = 1.0f;
    DisplacementSettings settings;
    settings.height = 1.0f;
    float minimum[3] = {5, 5, 5}, maximum[3] = {5, 5, 5};
    EXPECT_FALSE(settings.ComputeFaceBounds(*mesh, 0, minimum, maximum));
    ExpectCorner(minimum, 0, 0, 0);
    ExpectCorner(maximum, 0, 0, 0);
    // A shape without face queries gives no points: degenerate too.
    EXPECT_FALSE(settings.ComputeFaceBounds(SharedFallbackShape(), 0, minimum, maximum));
}

// Grid mode with n = 1: face 1's block holds (lowest, highest, then the grid
// heights of (0, 1), (0, 0) and (1, 0)).
DisplacementSettings GridSettings()
{
    DisplacementSettings settings;
    settings.texture = MakeRef<TextureEvaluator>();
    settings.heightsCached = 1;
    settings.gridStored = 1;
    settings.subdivision = 1;
    const float heights[] = {0, 0, 9, 9, 9, 1, 4, 2, 3, 4};
    settings.heights.Reserve(10);
    for (uint32_t i = 0; i < 10; ++i) settings.heights[i] = heights[i];
    settings.heights.SetCount(10);
    return settings;
}

TEST(DisplacementSettingsTest, GridBoundsVisitTheStoredGridPoints)
{
    EXPECT_EQ(DisplacementSettings::GridPosition(0, 0, 1), 3u);
    EXPECT_EQ(DisplacementSettings::GridPosition(0, 1, 1), 2u);
    EXPECT_EQ(DisplacementSettings::GridPosition(1, 0, 1), 4u);

    Ref<TestMesh> mesh = Mesh(2);
    const DisplacementSettings settings = GridSettings();
    float minimum[3], maximum[3];
    ASSERT_TRUE(settings.ComputeFaceBounds(*mesh, 1, minimum, maximum));
    // (0, 0) raised by 3, (0, 1) by 2, (1, 0) by 4.
    ExpectCorner(minimum, 1, 0, 2);
    ExpectCorner(maximum, 2, 1, 4);

    // A face whose block lies beyond the stored heights has no grid.
    EXPECT_FALSE(settings.ComputeFaceBounds(*Mesh(3), 2, minimum, maximum));
}

TEST(DisplacementSettingsTest, GridModeRefusesShortNormals)
{
    Ref<TestMesh> mesh = Mesh(2);
    mesh->faces[1].n[2][2] = 0.003f;  // squared length 0.000009
    const DisplacementSettings settings = GridSettings();
    float minimum[3], maximum[3];
    EXPECT_FALSE(settings.ComputeFaceBounds(*mesh, 1, minimum, maximum));

    // Such a face contributes nothing to the geometry's bounds.
    KdTreeGeometry geometry;
    geometry.inner = mesh;
    geometry.displacement = GridSettings();
    Array<BoundingBox> boxes;
    ASSERT_TRUE(geometry.ComputeBounds(minimum, maximum, boxes, true, nullptr));
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_TRUE(boxes[0].IsValid());
    EXPECT_FALSE(boxes[1].IsValid());
    ExpectCorner(maximum, 1, 1, 9);
}

TEST(DisplacementSettingsTest, NotRigidFrames)
{
    EXPECT_FALSE(DisplacementSettings::IsFrameNotRigid(Frame::Identity));
    Frame f;
    f.mode = FrameMode::General;  // unit perpendicular axes despite the mode
    EXPECT_FALSE(DisplacementSettings::IsFrameNotRigid(f));
    f.axisX[0] = 1.001f;
    EXPECT_TRUE(DisplacementSettings::IsFrameNotRigid(f));
    f.mode = FrameMode::Orthonormal;  // the mode is trusted
    EXPECT_FALSE(DisplacementSettings::IsFrameNotRigid(f));
}

TEST(AcceleratorGeometryTest, DisplacedFacesKeepTheBoxesOfAnEarlierPass)
{
    BvhGeometry geometry;
    geometry.inner = Mesh(2);
    geometry.displacement.smoothing = 1;
    geometry.displacement.height = 1.0f;
    float minimum[3], maximum[3];
    Array<BoundingBox> boxes;
    ASSERT_TRUE(geometry.ComputeBounds(minimum, maximum, boxes, true, nullptr));
    ASSERT_EQ(boxes.Count(), 2u);
    ExpectCorner(boxes[1].minimum, 1, 0, 0);
    ExpectCorner(boxes[1].maximum, 2, 1, 1);
    ExpectCorner(maximum, 2, 1, 1);

    // A second pass with the boxes filled keeps them and the caller's bounds.
    float keptMinimum[3] = {-1, -1, -1}, keptMaximum[3] = {1, 1, 1};
    ASSERT_TRUE(geometry.ComputeBounds(keptMinimum, keptMaximum, boxes, true, nullptr));
    ExpectCorner(keptMinimum, -1, -1, -1);
    EXPECT_EQ(boxes.Count(), 2u);
}

TEST(AcceleratorGeometryTest, ClearingTheContinueFlagStops)
{
    for (uint8_t displaced : {0, 1}) {
        Ref<TestMesh> mesh = Mesh(4);
        std::atomic<bool> proceed{true};
        mesh->stopAt = &proceed;
        mesh->stopFace = 1;
        OctreeGeometry geometry;
        geometry.inner = mesh;
        geometry.displacement.smoothing = displaced;
        float minimum[3], maximum[3];
        Array<BoundingBox> boxes;
        EXPECT_FALSE(geometry.ComputeBounds(minimum, maximum, boxes, true, &proceed)) << int(displaced);
        std::atomic<bool> go{true};
        mesh->stopAt = nullptr;
        Array<BoundingBox> fresh;
        EXPECT_TRUE(geometry.ComputeBounds(minimum, maximum, fresh, true, &go));
    }
}

TEST(AcceleratorGeometryTest, OwnedStorageIsReleased)
{
    KdTreeGeometry kd;
    kd.records.Reserve(2);
    kd.records.SetCount(2);
    kd.records[0].Adopt(std::malloc(64), 7);
    EXPECT_TRUE(kd.records[0].OwnsBlock());
    EXPECT_FALSE(kd.records[1].OwnsBlock());
    KdTreeRecord alone;
    alone.Adopt(std::malloc(16), 1);
    alone.Destroy();
    EXPECT_EQ(alone.first, 0u);
    EXPECT_EQ(alone.tagged, 3u);

    OctreeGeometry octree;
    for (int i = 0; i < 300; ++i) octree.namedPool.Allocate()->name = "entry with a long enough name";
    for (int i = 0; i < 1100; ++i) *octree.pointerPool.Allocate() = &octree;
    EXPECT_EQ(octree.namedPool.BlockCount(), 2u);
    EXPECT_EQ(octree.pointerPool.BlockCount(), 3u);
    octree.namedPool.Clear();
    EXPECT_TRUE(octree.namedPool.IsEmpty());
}

}  // namespace
}  // namespace mireo
