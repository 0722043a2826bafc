#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/object/Camera.h"
#include "core/object/Model.h"
#include "core/object/Variant.h"
#include "tests/core/object/ModelTestScene.h"

namespace mireo {
namespace {

using testing_scene::SceneHolder;
using testing_scene::TestScene;

float Real(Model& model, const char* name)
{
    Variant value;
    EXPECT_TRUE(model.GetParameter(String(name), value, nullptr)) << name;
    float real = -99.0f;
    value.GetReal(real);
    return real;
}

String Text(Model& model, const char* name)
{
    Variant value;
    EXPECT_TRUE(model.GetParameter(String(name), value, nullptr)) << name;
    return value.GetString();
}

uint32_t Count(const Model& model) { return model.GetProjections() ? model.GetProjections()->Count() : 0; }

bool Set(Model& model, const char* name, const Variant& value, ObjectStack* stack = nullptr)
{
    return model.SetParameter(String(name), value, stack);
}

bool ListsProjectionEntries(Model& model)
{
    for (const String& name : model.GetParameterNames(nullptr)) {
        if (std::strncmp(name.GetText(), "./Projection #", 14) == 0) {
            return true;
        }
    }
    return false;
}

TEST(ModelProjectionsTest, WritesCreateProjectionsUpToTheIndex)
{
    Model plain;
    ASSERT_TRUE(Set(plain, "Offset X", Variant::FromReal(1.0f)));
    ASSERT_EQ(Count(plain), 1u);
    EXPECT_EQ((*plain.GetProjections())[0].offset[0], 1.0f);
    EXPECT_TRUE((*plain.GetProjections())[0].IsChanged());
    EXPECT_EQ(plain.GetRevisionCounter(), 1u);

    Model indexed;
    ASSERT_TRUE(Set(indexed, "./Projection #2/Offset X", Variant::FromReal(4.0f)));
    ASSERT_EQ(Count(indexed), 3u);
    EXPECT_FALSE((*indexed.GetProjections())[0].IsChanged());
    EXPECT_FALSE((*indexed.GetProjections())[1].IsChanged());
    EXPECT_EQ(Real(indexed, "./Projection #2/Offset X"), 4.0f);
    EXPECT_EQ(indexed.GetLinkCount(), 5u);

    // Without a prefix a write reaches every projection.
    ASSERT_TRUE(Set(indexed, "Rotation", Variant::FromReal(90.0f)));
    for (const TextureProjection& record : *indexed.GetProjections()) {
        EXPECT_EQ(record.rotationSin, 1.0f);
        EXPECT_NEAR(record.rotationCos, 0.0f, 1e-7f);
    }
}

TEST(ModelProjectionsTest, BadNamesAnswerFalse)
{
    Model model;
    EXPECT_FALSE(Set(model, "./Projection #x/Offset X", Variant::FromReal(1.0f)));
    EXPECT_EQ(model.GetProjections(), nullptr);  // nothing made
    EXPECT_FALSE(Set(model, "./Projection #1/Unknown", Variant::FromReal(1.0f)));
    EXPECT_EQ(Count(model), 2u);  // made and grown before the entry is examined
    EXPECT_FALSE(Set(model, "Offset W", Variant::FromReal(1.0f)));
    EXPECT_FALSE(Set(model, "Projection", Variant::FromReal(1.0f)));
    EXPECT_FALSE(Set(model, "./Projection #99999999999/Offset X", Variant::FromReal(1.0f)));
    EXPECT_FALSE(Set(model, "Projection Count", Variant::FromInteger(-1)));
    EXPECT_FALSE(Set(model, "Projection Count", Variant::FromInteger(1 << 30)));
    EXPECT_EQ(Count(model), 2u);
    EXPECT_EQ(model.GetRevisionCounter(), 0u);
}

TEST(ModelProjectionsTest, CountLoweredAndRaisedKeepsRecords)
{
    Model model;
    ASSERT_TRUE(Set(model, "Projection Count", Variant::FromInteger(3)));
    ASSERT_TRUE(Set(model, "./Projection #1/Scale Y", Variant::FromReal(2.0f)));
    ASSERT_TRUE(Set(model, "./Projection #2/Projection", Variant::FromText("Cubic (Centered)")));
    ASSERT_TRUE(Set(model, "Projection Count", Variant::FromInteger(1)));
    EXPECT_EQ(Real(model, "./Projection #1/Scale Y"), 1.0f);  // past the count: the default
    ASSERT_TRUE(Set(model, "Projection Count", Variant::FromInteger(3)));
    EXPECT_EQ(Real(model, "./Projection #1/Scale Y"), 2.0f);
    EXPECT_EQ((*model.GetProjections())[1].uvScale[1], 2.0f);
    EXPECT_TRUE(Text(model, "./Projection #2/Projection") == "Cubic (Centered)");

    ASSERT_TRUE(Set(model, "Projection Count", Variant::FromInteger(0)));
    EXPECT_EQ(model.GetProjections(), nullptr);
    EXPECT_EQ(Real(model, "Projection Count"), 0.0f);
    EXPECT_FALSE(ListsProjectionEntries(model));
}

TEST(ModelProjectionsTest, ReadsPastTheEndAnswerDefaults)
{
    Model model;
    ASSERT_TRUE(Set(model, "Projection Count", Variant::FromInteger(2)));
    EXPECT_EQ(Real(model, "./Projection #7/Scale Y"), 1.0f);
    EXPECT_TRUE(Text(model, "./Projection #7/Projection") == "Default");
    EXPECT_TRUE(Text(model, "./Projection #7/Camera").IsEmpty());
    Variant value;
    EXPECT_FALSE(model.GetParameter(String("./Projection #0/Nothing"), value, nullptr));
    ASSERT_TRUE(Set(model, "Projection", Variant::FromText("No Such Kind")));
    EXPECT_TRUE(Text(model, "Projection") == "Default");
    ASSERT_TRUE(Set(model, "Projection", Variant::FromText("Shrink Wrap")));
    EXPECT_EQ((*model.GetProjections())[1].GetProjectionCode(), 7);
}

TEST(ModelProjectionsTest, ParameterListAndIdentityFrames)
{
    Model model;
    ASSERT_TRUE(Set(model, "Texture Coordinates", Variant::FromBoolean(true)));
    ASSERT_EQ(Count(model), 1u);
    // A new record still has its identity frame of mode 1: it needs saving.
    EXPECT_TRUE(ListsProjectionEntries(model));
    ASSERT_TRUE(Set(model, "./Projection #0/Frame", Variant::FromTransform(Frame::Identity)));
    EXPECT_EQ((*model.GetProjections())[0].projectionFrame.mode, FrameMode::Identity);
    EXPECT_FALSE(ListsProjectionEntries(model));

    ASSERT_TRUE(Set(model, "Offset Z", Variant::FromReal(0.5f)));
    const StringArray names = model.GetParameterNames(nullptr);
    uint32_t at = 0;
    while (at < names.Count() && !(names[at] == "Light Buffer Index")) ++at;
    ASSERT_LT(at + 10, names.Count());
    EXPECT_TRUE(names[at + 1] == "./Projection #0/Offset X");
    EXPECT_TRUE(names[at + 10] == "./Projection #0/Frame");

    ASSERT_TRUE(Set(model, "Texture Coordinates", Variant::FromBoolean(false)));
    EXPECT_EQ(model.GetProjections(), nullptr);
}

TEST(ModelProjectionsTest, CamerasBindByNameAndResolvePlaceholders)
{
    ObjectRef sceneReference;
    auto* scene = new TestScene();
    sceneReference.InitNew(scene);
    SceneHolder holder;
    holder.scene = scene;
    ObjectStack stack(&holder);

    Model model;
    EXPECT_FALSE(Set(model, "Camera", Variant::FromText("Top")));  // no scene
    ASSERT_TRUE(Set(model, "./Projection #0/Camera", Variant::FromText("Top"), &stack));
    const ObjectRef placeholder = (*model.GetProjections())[0].camera;
    ASSERT_TRUE(placeholder);
    EXPECT_TRUE(placeholder->IsPlaceholder());
    EXPECT_TRUE(Text(model, "Camera") == "Top");
    EXPECT_EQ(model.GetLinkSlot(2), &(*model.GetProjections())[0].camera);

    // The scene's camera arrives; resolving binds it in place of the placeholder.
    ObjectRef top;
    top.InitNew(new Camera());
    top->SetName(String("Top"));
    scene->cameras.Append(top);
    model.Resolve(&stack);
    EXPECT_EQ((*model.GetProjections())[0].camera.Get(), top.Get());

    // A clone has its own records sharing the camera.
    ObjectRef copy;
    model.Clone(copy);
    Model& clone = *static_cast<Model*>(copy.Get());
    ASSERT_TRUE(Set(clone, "Offset X", Variant::FromReal(3.0f)));
    EXPECT_EQ((*model.GetProjections())[0].offset[0], 0.0f);
    EXPECT_EQ((*clone.GetProjections())[0].camera.Get(), top.Get());

    ASSERT_TRUE(Set(model, "Camera", Variant::FromText(""), &stack));
    EXPECT_TRUE((*model.GetProjections())[0].camera.IsEmpty());
}

TEST(ModelProjectionsTest, ProjectionNamesRoundTrip)
{
    const uint32_t codes[] = {1, 2, 3, 4, 5, 6, 7, 8, 258, 261};
    for (uint32_t code : codes) {
        EXPECT_EQ(ParseProjectionName(String(ProjectionName(code))), code);
    }
    EXPECT_STREQ(ProjectionName(0), "Default");
    EXPECT_STREQ(ProjectionName(9), "Default");
    EXPECT_EQ(ParseProjectionName(String("cubic")), 0u);
}

TEST(ModelProjectionsTest, ChangedMarkFollowsTheValues)
{
    TextureProjection record;
    record.offset[1] = std::nanf("");
    record.UpdateChanged();
    EXPECT_TRUE(record.IsChanged());
    record.offset[1] = 0.0f;
    record.SetProjectionCode(8);
    record.UpdateChanged();
    EXPECT_FALSE(record.IsChanged());
    EXPECT_EQ(record.GetProjectionCode(), 8);
    record.projectionIndex = 1;
    record.UpdateChanged();
    EXPECT_TRUE(record.IsChanged());
    EXPECT_EQ(record.GetProjectionCode(), 8);
}

}  // namespace
}  // namespace mireo
