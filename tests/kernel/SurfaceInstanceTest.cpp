#include "scene/SurfaceInstance.h"

#include <gtest/gtest.h>

#include <string>

#include "kernel/Kernel.h"
#include "core/runtime/LogStream.h"
#include "core/runtime/ModuleRegistry.h"
#include "core/object/Variant.h"
#include "scene/Sphere.h"
#include "scene/TriangularMesh.h"
#include "tests/scene/MeshTestMeshes.h"
#include "tests/scene/SceneTestObjects.h"

namespace mireo {
namespace {

class RecordingLog : public LogStream {
public:
    LogStream& WriteText(const char* text) override
    {
        lines += text;
        return *this;
    }
    std::string lines;
};

// A kernel whose current scene holds two named proxy meshes (a cube with
// selection lists of 3 and 5 faces, and a quad) and an unnamed sphere.
class SurfaceInstanceTest : public testing::Test {
protected:
    SurfaceInstanceTest() : log(MakeRef<RecordingLog>()), kernel(Ref<ModuleRegistry>(), log)
    {
        ObjectRef scene = NewScene();
        kernel.PushScene(scene);
        cube.ResetNew(new TriangularMesh());
        TriangularMesh& mesh = Mesh(cube);
        MakeCube(mesh);
        mesh.GetLabel() = String("Cube");
        mesh.selectionLists.Append(IndexList());
        mesh.selectionLists.Append(IndexList());
        Fill(mesh.selectionLists[0], {0u, 1u, 2u});
        Fill(mesh.selectionLists[1], {4u, 5u, 6u, 7u, 8u});
        ObjectRef quad;
        quad.ResetNew(new TriangularMesh());
        MakeQuad(Mesh(quad));
        quad->GetLabel() = String("Cube");  // same name, later in the list
        AsScene(scene).surfaceProxies.Append(cube);
        AsScene(scene).surfaceProxies.Append(quad);
        SurfaceInstance::SetKernel(&kernel);
    }
    ~SurfaceInstanceTest() override { SurfaceInstance::SetKernel(nullptr); }

    static TriangularMesh& Mesh(const ObjectRef& reference) { return static_cast<TriangularMesh&>(*reference); }

    Ref<RecordingLog> log;
    Kernel kernel;
    ObjectRef cube;
};

TEST_F(SurfaceInstanceTest, NewInstanceIsUnbound)
{
    SurfaceInstance instance;
    EXPECT_EQ(instance.GetName(), String("Surface Instance"));
    ASSERT_NE(instance.GetInstanceTarget(), nullptr);
    EXPECT_FALSE(*instance.GetInstanceTarget());
    float lo[3], hi[3];
    EXPECT_FALSE(instance.GetBoundingBox(lo, hi));
    EXPECT_EQ(instance.GetSelectionIndex(), -1);
    EXPECT_EQ(instance.FaceCount(), 0u);
    EXPECT_FALSE(instance.Subdivide(0, 1));
    StringArray names = instance.GetParameterNames(nullptr);
    ASSERT_EQ(names.Count(), 2u);
    EXPECT_EQ(names[0], String("Pivot"));
    EXPECT_EQ(names[1], String("Selected List"));
}

TEST_F(SurfaceInstanceTest, BindsTheFirstProxyByName)
{
    SurfaceInstance instance;
    instance.SetName(String("Cube"));
    EXPECT_EQ(instance.target.Get(), cube.Get());
    EXPECT_EQ(instance.GetName(), String("Cube"));
    EXPECT_EQ(instance.FaceCount(), 12u);
    EXPECT_EQ(log->lines, "");
    instance.SetName(String("Missing"));
    EXPECT_FALSE(instance.target);
    EXPECT_EQ(log->lines, "Warning: Surface \"Missing\" does not exist - can not create instance!\n");
}

TEST_F(SurfaceInstanceTest, SelectedListRestrictsTheFaces)
{
    SurfaceInstance instance;
    instance.SetName(String("Cube"));
    ASSERT_TRUE(instance.SetParameter("Selected List", Variant::FromInteger(1), nullptr));
    EXPECT_EQ(instance.FaceCount(), 5u);
    EXPECT_EQ(instance.MapFaceToTarget(0), 4u);
    EXPECT_EQ(instance.MapFaceFromTarget(6), 2u);
    EXPECT_EQ(instance.MapFaceFromTarget(0), 0xFFFFFFFFu);
    EXPECT_EQ(instance.GetSelectionIndex(), 1);
    EXPECT_EQ(instance.GetFaceSubset(), &Mesh(cube).selectionLists[1]);
    EXPECT_FALSE(instance.IsEmpty());
    // Rays still test the whole target.
    RaySegment ray;
    ray.origin[0] = 0.5, ray.origin[1] = 0.5, ray.origin[2] = 5;
    ray.end[0] = 0.5, ray.end[1] = 0.5, ray.end[2] = -5;
    EXPECT_TRUE(instance.Occluded(ray));
    for (int32_t index : {2, -7}) {
        instance.SetParameter("Selected List", Variant::FromInteger(index), nullptr);
        EXPECT_EQ(instance.FaceCount(), 12u);
        EXPECT_EQ(instance.GetSelectionIndex(), -1);
    }
    instance.SetParameter("Selected List", Variant::FromString(String("12")), nullptr);
    EXPECT_EQ(instance.selectionIndex, 12);
    instance.SetParameter("Selected List", Variant::FromReal(2.9f), nullptr);
    EXPECT_EQ(instance.selectionIndex, 2);
}

TEST_F(SurfaceInstanceTest, ClonesShareTheTarget)
{
    SurfaceInstance first;
    first.SetName(String("Cube"));
    ObjectRef copy;
    first.Clone(copy);
    SurfaceInstance& second = static_cast<SurfaceInstance&>(*copy);
    second.SetParameter("Selected List", Variant::FromInteger(0), nullptr);
    EXPECT_EQ(first.selectionIndex, -1);
    second.GetLabel() = String("Box");
    EXPECT_EQ(first.GetName(), String("Box"));
    // One subdivision of the shared mesh shows through every instance.
    EXPECT_TRUE(second.Subdivide(0, 1));
    EXPECT_EQ(first.FaceCount(), 48u);
    ObjectRef other;
    other.ResetNew(new Object());
    EXPECT_FALSE(second.SetInstanceTarget(other));
}

TEST_F(SurfaceInstanceTest, SphereTargetGivesItsBounds)
{
    SurfaceInstance instance;
    ObjectRef sphere;
    sphere.ResetNew(new Sphere());
    ASSERT_TRUE(instance.SetInstanceTarget(sphere));
    float lo[3], hi[3];
    ASSERT_TRUE(instance.GetBoundingBox(lo, hi));
    EXPECT_EQ(hi[0], 1.0f);
    // The selection bounds answer alike, though a sphere has no lists.
    ASSERT_TRUE(instance.GetSelectionBoundingBox(lo, hi, 0));
    EXPECT_EQ(hi[0], 1.0f);
}

// Face mapping, area, emptiness and bounds through each kind of selection
// on the cube (12 faces of area 2; faces 0 and 1 are the -z side).
TEST_F(SurfaceInstanceTest, SelectionNarrowsFacesAreaAndBounds)
{
    constexpr uint32_t kNone = 0xFFFFFFFFu;
    struct Case {
        int32_t selected;
        uint32_t faceCount;
        uint32_t unmap2, unmap4, unmap5;
        float area;
        bool empty, bounded;
        float maxZ;
    };
    const Case cases[] = {
        {-1, 12, 2, 4, 5, 24.0f, false, true, 1.0f},       // whole cube
        {0, 2, kNone, kNone, kNone, 4.0f, false, true, -1.0f},  // {0, 1}
        {2, 3, 2, 0, kNone, 6.0f, false, true, 1.0f},      // {4, 9, 2}
        {3, 0, kNone, kNone, kNone, 0.0f, true, false, 0.0f},   // empty list
        {9, 12, 2, 4, 5, 24.0f, false, true, 1.0f},        // no such list
    };
    TriangularMesh& mesh = Mesh(cube);
    Fill(mesh.selectionLists[0], {0u, 1u});
    mesh.selectionLists.Append(IndexList());
    mesh.selectionLists.Append(IndexList());
    Fill(mesh.selectionLists[2], {4u, 9u, 2u});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        SurfaceInstance instance;
        ASSERT_TRUE(instance.SetInstanceTarget(cube));
        instance.selectionIndex = c.selected;
        EXPECT_EQ(instance.FaceCount(), c.faceCount);
        if (c.faceCount > 1) {
            EXPECT_EQ(instance.MapFaceToTarget(1), c.selected == 2 ? 9u : 1u);
        }
        EXPECT_EQ(instance.MapFaceFromTarget(2), c.unmap2);
        EXPECT_EQ(instance.MapFaceFromTarget(4), c.unmap4);
        EXPECT_EQ(instance.MapFaceFromTarget(5), c.unmap5);
        EXPECT_FLOAT_EQ(instance.Area(Frame()), c.area);
        EXPECT_EQ(instance.IsEmpty(), c.empty);
        // The index given to the selection bounds is ignored.
        float lo[3], hi[3], lo2[3], hi2[3];
        ASSERT_EQ(instance.GetBoundingBox(lo, hi), c.bounded);
        ASSERT_EQ(instance.GetSelectionBoundingBox(lo2, hi2, 1), c.bounded);
        if (c.bounded) {
            EXPECT_EQ(hi[2], c.maxZ);
            EXPECT_EQ(hi2[2], c.maxZ);
            EXPECT_EQ(lo2[0], -1.0f);
        }
    }
}

TEST_F(SurfaceInstanceTest, UnboundReadsEmptyAndCreatesOnlyWhenWriting)
{
    SurfaceInstance instance;
    EXPECT_TRUE(instance.IsEmpty());
    EXPECT_TRUE(instance.HasName(String("Surface Instance")));
    EXPECT_FALSE(instance.HasName(String("surface instance")));
    EXPECT_FALSE(instance.FlipNormals());
    EXPECT_EQ(instance.Area(Frame()), 0.0f);
    EXPECT_EQ(instance.GetMark(), 0u);
    EXPECT_EQ(instance.GetFaceSubset(), nullptr);
    EXPECT_FALSE(instance.target);  // reads attach nothing
    EXPECT_EQ(instance.GetSelectionLists().Count(), 0u);
    ASSERT_TRUE(instance.target);
    EXPECT_EQ(instance.target->GetClassName(), SharedNullSurface().GetClassName());
    EXPECT_NE(instance.target.Get(), &SharedNullSurface());
    // A later binding replaces the surface of its own.
    instance.SetName(String("Cube"));
    EXPECT_EQ(instance.target.Get(), cube.Get());
}

// The shape index and use count belong to the target and so are shared by
// the target and all its instances.
TEST_F(SurfaceInstanceTest, ShapeIndexAndUseCountAreTheTargets)
{
    SurfaceInstance first, second;
    first.SetInstanceTarget(cube);
    second.SetInstanceTarget(cube);
    first.SetMark(7);
    second.SetCounter(3);
    EXPECT_EQ(Mesh(cube).GetMark(), 7u);
    EXPECT_EQ(Mesh(cube).GetCounter(), 3u);
    EXPECT_EQ(second.GetMark(), 7u);
    EXPECT_EQ(first.GetCounter(), 3u);
    EXPECT_EQ(first.mark, 0u);  // the instance's own fields stay unused
    SurfaceInstance unbound;
    unbound.SetCounter(2);
    ASSERT_TRUE(unbound.target);
    EXPECT_EQ(unbound.GetCounter(), 2u);
}

TEST_F(SurfaceInstanceTest, FlipThroughOneInstanceShowsInAll)
{
    SurfaceInstance first, second;
    first.SetInstanceTarget(cube);
    second.SetInstanceTarget(cube);
    const TriangleIndexList& indices = Mesh(cube).indexList;
    const uint32_t before[3] = {indices[0], indices[1], indices[2]};
    auto unchanged = [&] { return indices[0] == before[0] && indices[1] == before[1] && indices[2] == before[2]; };
    ASSERT_TRUE(first.FlipNormals());
    EXPECT_FALSE(unchanged());
    ASSERT_TRUE(second.FlipNormals());
    EXPECT_TRUE(unchanged());
}

}  // namespace
}  // namespace mireo
