#include "core/object/ModelPackage.h"

#include <gtest/gtest.h>

#include "core/object/Surface.h"
#include "core/object/Variant.h"
#include "tests/core/object/ModelTestScene.h"

namespace mireo {
namespace {

using testing_scene::SceneHolder;
using testing_scene::TestScene;

// A surface with the unit box [0, 1]^3.
class UnitBox : public Surface {
public:
    bool GetBoundingBox(float minimum[3], float maximum[3]) const override
    {
        for (int k = 0; k < 3; ++k) minimum[k] = 0.0f, maximum[k] = 1.0f;
        return true;
    }
};

ObjectRef NewBoxModel(const char* label)
{
    auto* model = new Model();
    model->SetName(String(label));
    model->SurfaceSlot().ResetNew(new UnitBox());
    ObjectRef reference;
    reference.ResetNew(model);
    return reference;
}

Frame Translation(float x, float y, float z)
{
    Frame frame;
    frame.origin[0] = x, frame.origin[1] = y, frame.origin[2] = z;
    return frame;
}

TEST(ModelPackageTest, InstancesGrowByTheModelRule)
{
    ModelPackage package;
    float lo[3], hi[3];
    EXPECT_EQ(package.GetInstanceCount(), 0u);
    EXPECT_FALSE(package.GetBounds(lo, hi));
    ASSERT_TRUE(package.Message(String("Add Instance"), nullptr));
    EXPECT_EQ(package.InstanceTransforms().Capacity(), 1u);
    ASSERT_TRUE(package.Message(String("Add Instance"), nullptr));
    EXPECT_EQ(package.InstanceTransforms().Capacity(), 3u);
    const Frame* items = package.InstanceTransforms().Items();
    ASSERT_TRUE(package.Message(String("Add Instance"), nullptr));
    EXPECT_EQ(package.InstanceTransforms().Items(), items);
    EXPECT_FALSE(package.Message(String("Subdivide"), nullptr));
    ASSERT_TRUE(package.Message(String("Remove All"), nullptr));
    EXPECT_EQ(package.GetInstanceCount(), 0u);
    EXPECT_EQ(package.InstanceTransforms().Capacity(), 0u);
    EXPECT_EQ(package.GetRevisionCounter(), 0u);
}

TEST(ModelPackageTest, InstanceParameters)
{
    ModelPackage package;
    package.Message(String("Add Instance"), nullptr);
    package.Message(String("Add Instance"), nullptr);
    ASSERT_TRUE(package.SetParameter(String("#5"), Variant::FromTransform(Translation(5, 0, 0)), nullptr));
    ASSERT_EQ(package.GetInstanceCount(), 6u);
    for (uint32_t i = 2; i < 5; ++i) {
        EXPECT_EQ(package.GetInstanceTransform(i)->origin[0], 0.0f);
        EXPECT_EQ(package.GetInstanceTransform(i)->mode, FrameMode::Orthonormal);
    }
    Variant value;
    ASSERT_TRUE(package.GetParameter(String("#5"), value, nullptr));
    EXPECT_EQ(value.GetTransform().origin[0], 5.0f);
    EXPECT_FALSE(package.GetParameter(String("#6"), value, nullptr));
    EXPECT_FALSE(package.SetParameter(String("#x"), Variant::FromTransform(Frame::Identity), nullptr));
    EXPECT_FALSE(package.SetParameter(String("Frame"), Variant::FromTransform(Frame::Identity), nullptr));
    EXPECT_EQ(package.GetParameterType(String("Position"), nullptr), 2003);
    EXPECT_EQ(package.GetParameterType(String("#1"), nullptr), int32_t(VariantKind::Transform));

    // "Position" read from one package and set on another copies the list.
    ModelPackage other;
    ASSERT_TRUE(package.GetParameter(String("Position"), value, nullptr));
    ASSERT_TRUE(other.SetParameter(String("Position"), value, nullptr));
    ASSERT_EQ(other.GetInstanceCount(), 6u);
    EXPECT_NE(other.InstanceTransforms().Items(), package.InstanceTransforms().Items());
    EXPECT_FALSE(other.SetParameter(String("Position"), Variant::FromInteger(3), nullptr));

    // A reader's list (copy flag clear) is exchanged.
    FrameArray read;
    read.Append(Translation(7, 0, 0));
    ASSERT_TRUE(other.SetParameter(String("Position"), Variant::FromList(&read, 2003, false), nullptr));
    EXPECT_EQ(other.GetInstanceCount(), 1u);
    EXPECT_EQ(read.Count(), 6u);

    // Addresses of anything but a transform list are refused, the list kept.
    Array<float> floats;
    floats.Append(1.0f);
    for (const Variant& wrong : {Variant::FromList(&floats, 2001, true), Variant::FromDataPointer(&floats, true)}) {
        EXPECT_FALSE(other.SetParameter(String("Position"), wrong, nullptr));
        EXPECT_EQ(other.GetInstanceCount(), 1u);
    }
}

TEST(ModelPackageTest, LayerConversions)
{
    struct Case {
        Variant value;
        uint32_t layer;
    };
    const Case cases[] = {
        {Variant::FromInteger(17), 1},
        {Variant::FromText("3"), 3},
        {Variant::FromReal(2.9f), 2},
        {Variant::FromTransform(Frame::Identity), 0},
    };
    for (const Case& c : cases) {
        ModelPackage package;
        package.SetParameter(String("Layer"), Variant::FromInteger(5), nullptr);
        ASSERT_TRUE(package.SetParameter(String("Layer"), c.value, nullptr));
        EXPECT_EQ(package.GetLayer(), c.layer);
    }
}

TEST(ModelPackageTest, AliasBindsAModelProxyOfTheScene)
{
    ObjectRef sceneReference;
    auto* scene = new TestScene();
    sceneReference.InitNew(scene);
    scene->modelProxies.Append(NewBoxModel("Pine"));
    scene->models.Append(NewBoxModel("Oak"));
    SceneHolder holder;
    holder.scene = scene;
    ObjectStack stack(&holder);

    ModelPackage package;
    EXPECT_FALSE(package.SetParameter(String("Alias"), Variant::FromText("Pine"), nullptr));
    ASSERT_TRUE(package.SetParameter(String("Alias"), Variant::FromText("Pine"), &stack));
    EXPECT_EQ(package.GetPackagedModel()->Get(), scene->modelProxies[0].Get());
    EXPECT_TRUE(package.SetParameter(String("Alias"), Variant::FromText(""), &stack));
    EXPECT_FALSE(package.SetParameter(String("Alias"), Variant::FromText("Oak"), &stack));
    EXPECT_EQ(package.GetPackagedModel()->Get(), scene->modelProxies[0].Get());
    EXPECT_TRUE(package.GetName() == "Model Package (Pine)");
    package.SetName(String("Trees"));
    EXPECT_TRUE(package.GetName() == "Trees (Pine)");
}

TEST(ModelPackageTest, BoundsTransformsAndClone)
{
    ModelPackage package;
    ObjectRef pine = NewBoxModel("Pine");
    static_cast<Model&>(*pine).SetFrame(Translation(0, 0, 1));
    package.SetPackagedModel(pine);
    package.SetFrame(Translation(100, 0, 0));  // takes no part
    package.Message(String("Add Instance"), nullptr);
    package.SetParameter(String("#1"), Variant::FromTransform(Translation(3, 0, 0)), nullptr);
    float lo[3], hi[3];
    ASSERT_TRUE(package.GetBounds(lo, hi));
    EXPECT_EQ(lo[0], 0.0f);
    EXPECT_EQ(hi[0], 4.0f);
    EXPECT_EQ(lo[2], 1.0f);

    package.TransformFrame(Translation(10, 0, 0), true);
    EXPECT_EQ(package.GetInstanceTransform(0)->origin[0], 10.0f);
    EXPECT_EQ(package.GetInstanceTransform(1)->origin[0], 13.0f);
    EXPECT_EQ(package.GetFrame().origin[0], 100.0f);

    package.SetParameter(String("#0"), Variant::FromTransform(Translation(1, 2, 3)), nullptr);
    package.SwapYZ(false, false);
    const Frame& swapped = *package.GetInstanceTransform(0);
    EXPECT_EQ(swapped.origin[1], -3.0f);
    EXPECT_EQ(swapped.origin[2], 2.0f);
    EXPECT_EQ(swapped.axisY[2], 1.0f);
    EXPECT_EQ(swapped.axisZ[1], -1.0f);

    const uint32_t countBefore = pine->GetCountWord();
    ObjectRef copy;
    package.Clone(copy);
    auto& clone = static_cast<ModelPackage&>(*copy);
    EXPECT_EQ(pine->GetCountWord(), countBefore + 4);
    EXPECT_EQ(clone.GetInstanceCount(), 2u);
    EXPECT_EQ(clone.InstanceTransforms().Capacity(), 2u);
    EXPECT_NE(clone.InstanceTransforms().Items(), package.InstanceTransforms().Items());
    EXPECT_EQ(clone.GetChildCount(), 0u);
}

}  // namespace
}  // namespace mireo
