#include <gtest/gtest.h>

#include "kernel/BuiltinModuleClasses.h"
#include "core/object/Model.h"
#include "core/object/ObjectStack.h"
#include "core/object/Variant.h"
#include "scene/TriangularMesh.h"
#include "tests/scene/MeshTestMeshes.h"

namespace mireo {
namespace {

// The root of a stack: answers "Linker" with a registry of the built-in classes.
class LinkerHolder : public Object {
public:
    LinkerHolder()
    {
        InstallBuiltinModuleClasses();
        BuiltinModuleTable::RegisterAll(registry);
    }
    bool GetParameterAt(const String& path, Variant& value, ObjectStack*) override
    {
        if (!(path == "Linker")) {
            return false;
        }
        value = Variant::FromDataPointer(&registry, false);
        return true;
    }
    ModuleRegistry registry{true};
};

ObjectRef NewCubeModel(const char* modelName, const char* meshLabel)
{
    auto* mesh = new TriangularMesh();
    MakeCube(*mesh);
    if (meshLabel != nullptr) mesh->SetName(String(meshLabel));
    auto* model = new Model();
    model->SetName(String(modelName));
    model->SurfaceSlot().ResetNew(mesh);
    ObjectRef reference;
    reference.ResetNew(model);
    return reference;
}

Model& AsModel(const ObjectRef& reference) { return *static_cast<Model*>(reference.Get()); }

uint32_t Faces(const Model& model) { return static_cast<const Surface&>(*model.SurfaceSlot()).FaceCount(); }

bool Lists(const StringArray& names, const char* name)
{
    for (const String& entry : names) {
        if (entry == name) return true;
    }
    return false;
}

TEST(ModelCommandsTest, SurfaceCommandsGoToTheSurfaceName)
{
    ObjectRef reference = NewCubeModel("Box", "Body");
    Model& model = AsModel(reference);
    EXPECT_FALSE(model.Message(String("./Triangular Mesh/Subdivide"), nullptr));  // S is the label
    EXPECT_EQ(Faces(model), 12u);
    EXPECT_TRUE(model.Message(String("./Body/Subdivide"), nullptr));
    EXPECT_EQ(Faces(model), 48u);
    EXPECT_TRUE(model.Message(String("Subdivide"), nullptr));
    EXPECT_EQ(Faces(model), 192u);
    EXPECT_EQ(model.GetRevisionCounter(), 2u);
    EXPECT_FALSE(model.Message(String("./Body/Unknown"), nullptr));
    EXPECT_FALSE(model.Message(String("./Null Position Modifier/Subdivide"), nullptr));
}

TEST(ModelCommandsTest, SetAndResetByClassName)
{
    LinkerHolder holder;
    ObjectStack stack(&holder);
    ObjectRef reference = NewCubeModel("Box", nullptr);
    Model& model = AsModel(reference);

    const StringArray names = model.GetMessageNames(&stack);
    EXPECT_TRUE(Lists(names, "./Triangular Mesh/Set Sphere"));
    EXPECT_FALSE(Lists(names, "./Triangular Mesh/Set Triangular Mesh"));
    EXPECT_TRUE(names[names.Count() - 1] == "./Null Position Modifier/Reset");
    EXPECT_FALSE(Lists(model.GetMessageNames(nullptr), "./Triangular Mesh/Set Sphere"));

    EXPECT_FALSE(model.Message(String("./Triangular Mesh/Set Sphere"), nullptr));  // no registry
    EXPECT_FALSE(model.Message(String("./Triangular Mesh/Set No Such Class"), &stack));
    ASSERT_TRUE(model.Message(String("./Triangular Mesh/Set Sphere"), &stack));
    EXPECT_TRUE(model.SurfaceSlot()->GetClassName() == "Sphere");
    EXPECT_EQ(model.GetRevisionCounter(), 1u);

    ASSERT_TRUE(model.Message(String("./Sphere/Reset"), &stack));
    EXPECT_TRUE(model.SurfaceSlot().IsEmpty());
    ASSERT_TRUE(model.Message(String("./Surface/Set Plane"), &stack));
    EXPECT_TRUE(model.SurfaceSlot()->GetClassName() == "Plane");
    EXPECT_FALSE(model.Message(String("./Somebody/Reset"), &stack));
    EXPECT_TRUE(model.Message(String("./Null Position Modifier/Reset"), &stack));
}

TEST(ModelCommandsTest, GroupAndUngroupChildren)
{
    Model root;
    ObjectRefArray& list = root.ChildModels();
    for (const char* name : {"X", "A", "Y", "B"}) {
        list.Append(NewCubeModel(name, nullptr));
    }
    AsModel(list[3]).SetFrame([] {
        Frame frame;
        frame.origin[0] = 4.0f;
        return frame;
    }());
    EXPECT_FALSE(root.Message(String("Group $G$A$Nobody"), nullptr));
    EXPECT_EQ(list.Count(), 4u);

    ASSERT_TRUE(root.Message(String("Group $G$A$B"), nullptr));
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_TRUE(list[1]->HasName(String("G")));
    EXPECT_EQ(AsModel(list[1]).ChildModels().Count(), 2u);
    EXPECT_EQ(AsModel(list[1]).GetFrame().origin[0], 2.0f);  // centre of [-1, 5]
    EXPECT_TRUE(list[2]->HasName(String("Y")));

    EXPECT_FALSE(root.Message(String("Ungroup G"), nullptr));  // one field
    ASSERT_TRUE(root.Message(String("Ungroup $G"), nullptr));
    const char* order[] = {"X", "A", "B", "Y"};
    ASSERT_EQ(list.Count(), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(list[i]->HasName(String(order[i]))) << i;
    }
    ASSERT_TRUE(root.Message(String("Group $Empty"), nullptr));
    EXPECT_TRUE(list[4]->HasName(String("Empty")));
    EXPECT_EQ(AsModel(list[4]).GetFrame().origin[0], 0.0f);
}

TEST(ModelCommandsTest, RecursiveSurfaceCommandsWalkTheTree)
{
    ObjectRef reference = NewCubeModel("Top", nullptr);
    Model& top = AsModel(reference);
    top.ChildModels().Append(NewCubeModel("Child", nullptr));
    top.ChildModels().Append(ObjectRef());
    top.Subdivide(0, 1, 0);
    EXPECT_EQ(Faces(top), 48u);
    EXPECT_EQ(Faces(AsModel(top.ChildModels()[0])), 12u);
    top.Subdivide(0, 1, 0xFFFFFFFFu);
    EXPECT_EQ(Faces(AsModel(top.ChildModels()[0])), 48u);
    EXPECT_FALSE(top.ChildModels()[1].IsEmpty());                  // filled with a default model
    EXPECT_TRUE(AsModel(top.ChildModels()[1]).SurfaceSlot().IsEmpty());  // no surface made
    EXPECT_EQ(top.GetRevisionCounter(), 0u);
}

}  // namespace
}  // namespace mireo
