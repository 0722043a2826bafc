#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object/Variant.h"
#include "scene/Scene.h"
#include "tests/scene/SceneTestObjects.h"

namespace mireo {
namespace {

std::string Read(Scene& scene, const char* path)
{
    Variant value;
    if (!scene.GetParameter(String(path), value, nullptr)) {
        return "<refused>";
    }
    if (value.GetKind() == VariantKind::File) {
        return Text(value.GetFileName());
    }
    String text;
    value.ToString(text, true);
    return Text(text);
}

bool Write(Scene& scene, const char* path, const Variant& value)
{
    return scene.SetParameter(String(path), value, nullptr);
}

Variant S(const char* text) { return Variant::FromString(String(text)); }

struct ReadCase {
    const char* path;
    const char* text;
};

TEST(SceneParametersTest, NewSceneReadsItsDefaults)
{
    ObjectRef reference = NewScene();
    Scene& scene = AsScene(reference);
    for (const ReadCase& c : std::vector<ReadCase>{{"./Animation/End Frame", "200"},
                                                   {"./Animation/Frame Rate", "24"},
                                                   {"./Animation/Render Frames", "Current"},
                                                   {"./Animation/Selected Frames", ""},
                                                   {"./Animation/Network Cooperation", "Frame"},
                                                   {"./Animation/Output/Filename", "output.png"},
                                                   {"./Animation/Walkthrough/Prepass Level", "1/1"},
                                                   {"./Animation/Clock Start", "05:00:00"},
                                                   {"./Animation/Clock End", "20:00:00"},
                                                   {"Layer Mask", "-1"},
                                                   {"./Animation/Unknown", "<refused>"},
                                                   {"Nothing", "<refused>"}}) {
        EXPECT_EQ(Read(scene, c.path), c.text) << c.path;
    }
    Variant value;
    ASSERT_TRUE(scene.GetParameter(String("./Animation/Output/Filename"), value, nullptr));
    EXPECT_EQ(value.GetKind(), VariantKind::File);
    ASSERT_TRUE(scene.GetParameter(String("./Animation/Output/Alpha Channel"), value, nullptr));
    EXPECT_EQ(value.GetKind(), VariantKind::Boolean);
    EXPECT_TRUE(value.BooleanValue());
    ASSERT_TRUE(scene.GetParameter(String("Scene"), value, nullptr));
    EXPECT_EQ(value.GetDataPointer(), static_cast<Object*>(&scene));
    const StringArray names = scene.GetParameterNames(nullptr);
    ASSERT_GE(names.Count(), 21u);
    EXPECT_EQ(Text(names[0]), "./Proxies/Surface/Active");
    EXPECT_EQ(Text(names[20]), "Layer Mask");
}

struct WriteCase {
    const char* path;
    Variant value;
    bool result;
    const char* readBack;
};

TEST(SceneParametersTest, WritesConvertAndReadBack)
{
    const std::vector<WriteCase> cases = {
        {"./Animation/Render Frames", S("Selected"), true, "Selected"},
        {"./Animation/Render Frames", S("selected"), false, "Selected"},
        {"./Animation/Render Frames", Variant::FromInteger(1), false, "Selected"},
        {"./Animation/Network Cooperation", S("Bucket|Pixel"), true, "Bucket|Pixel"},
        {"./Animation/Walkthrough/Prepass Level", S("1/4"), true, "1/4"},
        {"./Animation/Walkthrough/Prepass Level", Variant::FromInteger(0), true, "1/1"},
        {"./Animation/Walkthrough/Prepass Level", Variant::FromInteger(3), true, "1/4"},
        {"./Animation/Walkthrough/Prepass Level", Variant::FromInteger(-1), true, "None"},
        {"./Animation/Walkthrough/Prepass Level", S("0/3"), true, "None"},
        {"./Animation/Walkthrough/Prepass Level", S("none"), true, "None"},
        {"./Animation/Walkthrough/Prepass Level", S("2/1"), true, "2/1"},
        {"./Animation/Clock Start", S("7:5"), true, "07:05:00"},
        {"./Animation/Clock Start", S("25:99:0"), true, "25:99:00"},
        {"./Animation/Clock End", Variant::FromInteger(3), false, "20:00:00"},
        {"./Animation/End Frame", S("many"), true, "0"},
        {"./Animation/End Frame", Variant::FromReal(12.7f), true, "12"},
        {"./Animation/Selected Frames", S("1,5;6"), false, "1"},
        {"./Animation/Selected Frames", S("3-8,15"), true, "3-8,15"},
        {"./Animation/Output/Filename", Variant::FromFile(String("frames/f.png")), true, "frames/f.png"},
        {"./Animation/Output/Filename", Variant::FromInteger(2), false, "frames/f.png"},
        {"Layer Mask", Variant::FromInteger(5), true, "5"},
    };
    ObjectRef reference = NewScene();
    Scene& scene = AsScene(reference);
    for (const WriteCase& c : cases) {
        EXPECT_EQ(Write(scene, c.path, c.value), c.result) << c.path;
        EXPECT_EQ(Read(scene, c.path), c.readBack) << c.path;
    }
    EXPECT_EQ(scene.walkthroughPrepassLevel, 0x20001u);
    const StringArray options = scene.GetParameterOptions(String("./Animation/Walkthrough/Prepass Level"), nullptr);
    ASSERT_EQ(options.Count(), 10u);
    EXPECT_EQ(Text(options[0]), "4/1");
    EXPECT_EQ(scene.GetParameterOptions(String("./Animation/End Frame"), nullptr).Count(), 0u);
}

TEST(SceneParametersTest, ActiveElementsByName)
{
    ObjectRef reference = NewScene();
    Scene& scene = AsScene(reference);
    // Reading an empty active model makes a detached default model.
    EXPECT_EQ(Read(scene, "./Models/Active"), "Model");
    const Object* made = scene.activeModel.Get();
    EXPECT_EQ(Read(scene, "./Models/Active"), "Model");
    EXPECT_EQ(scene.activeModel.Get(), made);
    EXPECT_EQ(scene.models.Count(), 0u);
    EXPECT_EQ(Read(scene, "./Proxies/Other/Active"), "<refused>");
    EXPECT_EQ(Read(scene, "./Instances/Surface/Active"), "<refused>");

    const ObjectRef first = MakeNamed<Light>("Lamp");
    scene.lights.Append(MakeNamed<Light>("Other"));
    scene.lights.Append(first);
    scene.lights.Append(MakeNamed<Light>("Lamp"));
    EXPECT_TRUE(Write(scene, "./Lights/Active", S("Lamp")));
    EXPECT_EQ(scene.activeLight, first);
    EXPECT_TRUE(Write(scene, "./Lights/Active", S("Nobody")));
    EXPECT_FALSE(scene.activeLight);
    EXPECT_EQ(scene.lights.Count(), 3u);

    const ObjectRef surface = MakeNamed<Surface>("S");
    scene.surfaceProxies.Append(surface);
    EXPECT_TRUE(Write(scene, "./Instances/Surface/Active", S("S")));
    EXPECT_EQ(scene.activeSurfaceProxy, surface);
    EXPECT_FALSE(Write(scene, "./Models/Active", Variant::FromInteger(1)));
    EXPECT_EQ(scene.activeModel.Get(), made);
}

TEST(SceneParametersTest, GroundPlaneIsTheFirstTopLevelPlaneModel)
{
    ObjectRef reference = NewScene();
    Scene& scene = AsScene(reference);
    const ObjectRef group = MakeNamed<Model>("Group");
    AsModel(group).ChildModels().Append(MakeNamed<Model>("Inner plane"));
    MakePlane(AsModel(AsModel(group).ChildModels()[0]).SurfaceSlot());
    scene.models.Append(group);
    scene.models.Append(ObjectRef());
    EXPECT_EQ(Read(scene, "./Ground Plane/Index"), "-1");
    EXPECT_EQ(Read(scene, "./Ground Plane/Level"), "<refused>");
    EXPECT_EQ(Read(scene, "./Ground Plane/Safe Index"), "2");
    EXPECT_EQ(Text(scene.models[2]->GetName()), "Ground Plane");
    EXPECT_EQ(Read(scene, "./Ground Plane/Index"), "2");
    EXPECT_EQ(Read(scene, "./Ground Plane/Safe Index"), "2");
    EXPECT_FALSE(Write(scene, "./Ground Plane/Add", Variant()));
    EXPECT_FALSE(Write(scene, "./Ground Plane/Index", Variant::FromInteger(0)));
    EXPECT_TRUE(scene.models[1]);  // a writing walk fills empty slots
    EXPECT_TRUE(Write(scene, "./Ground Plane/Level", Variant::FromReal(1.5f)));
    EXPECT_EQ(AsModel(scene.models[2]).GetFrame().origin[2], 1.5f);
    EXPECT_EQ(AsModel(scene.models[2]).GetFrame().axisX[0], 1.0f);
    EXPECT_EQ(Read(scene, "./Ground Plane/Level"), "1.5");
    EXPECT_FALSE(scene.activeModel);
}

}  // namespace
}  // namespace mireo
