#include "scene/SurfaceInstance.h"

#include <gtest/gtest.h>

#include <string>

#include "core/kernel/Kernel.h"
#include "core/kernel/LogStream.h"
#include "core/kernel/ModuleRegistry.h"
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
}

}  // namespace
}  // namespace mireo
