#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/object/ObjectStack.h"
#include "core/object/PositionModifier.h"
#include "core/object/ValueModifier.h"
#include "core/object/Variant.h"
#include "scene/InterpolatedValue.h"
#include "scene/ResolutionPresets.h"
#include "scene/StandardCamera.h"
#include "tests/CaseText.h"

namespace mireo {
namespace {

std::vector<std::string> Texts(const StringArray& list)
{
    std::vector<std::string> texts;
    for (const String& text : list) texts.emplace_back(text.GetText());
    return texts;
}

bool Write(StandardCamera& camera, const char* name, const Variant& value, ObjectStack* stack = nullptr)
{
    return camera.SetParameter(String(name), value, stack);
}

Variant Read(StandardCamera& camera, const char* name)
{
    Variant value;
    EXPECT_TRUE(camera.GetParameter(String(name), value, nullptr)) << name;
    return value;
}

float ReadReal(StandardCamera& camera, const char* name)
{
    float real = -1.0f;
    EXPECT_TRUE(Read(camera, name).GetReal(real)) << name;
    return real;
}

std::string ReadText(StandardCamera& camera, const char* name) { return Read(camera, name).GetString().GetText(); }

TEST(StandardCameraParametersTest, NameListOfANewCamera)
{
    StandardCamera camera;
    const std::vector<std::string> expected = {
        "Focal Length (mm)", "Film Height (mm)", "Shift X (mm)", "Shift Y (mm)", "Resolution", "Frame",
        "Focus Distance", "Shutter Speed", "f-number", "Depth of Field", "Blades", "Diaphragm", "Projection",
        "Auto-Focus", "DOF Lock", "Current View", "Locked", "Roll Lock", "Upwards", "Region", "Render Region",
        "Interface Appearance", "Z-Clipping Near", "Z-Clipping Far", "Z-Clipping Near Distance",
        "Z-Clipping Far Distance"};
    EXPECT_EQ(Texts(camera.GetParameterNames(nullptr)), expected);
    EXPECT_FALSE(camera.HasParameter(String("View Area"), nullptr));
    EXPECT_FALSE(camera.HasParameter(String("Shutter Time"), nullptr));
    EXPECT_TRUE(camera.HasParameter(String("Render Region"), nullptr));
    Variant value;
    EXPECT_FALSE(camera.GetParameter(String("No Such"), value, nullptr));
    EXPECT_FALSE(camera.SetParameter(String("No Such"), Variant::FromReal(1), nullptr));
}

TEST(StandardCameraParametersTest, FNumberWrites)
{
    StandardCamera camera;
    EXPECT_EQ(ReadText(camera, "f-number"), "Pinhole");
    ASSERT_TRUE(Write(camera, "f-number", Variant::FromReal(8.0f)));
    EXPECT_FLOAT_EQ(ReadReal(camera, "f-number"), 8.0f);
    EXPECT_FLOAT_EQ(camera.GetApertureRadius(), 0.0015f);
    EXPECT_TRUE(Write(camera, "f-number", Variant::FromText("Infinite")));
    EXPECT_EQ(camera.GetStoredFNumber(), 0.0f);
    EXPECT_EQ(camera.GetApertureRadius(), 0.0f);
    EXPECT_TRUE(Write(camera, "f-number", Variant::FromText("5.6")));
    EXPECT_FLOAT_EQ(camera.GetStoredFNumber(), 5.6f);
    EXPECT_FALSE(Write(camera, "f-number", Variant::FromText("wide open")));
    EXPECT_FLOAT_EQ(camera.GetStoredFNumber(), 5.6f);
    // Under the lock the stored value is still what reads back.
    Write(camera, "DOF Lock", Variant::FromBoolean(true));
    EXPECT_FLOAT_EQ(ReadReal(camera, "f-number"), 5.6f);
}

TEST(StandardCameraParametersTest, FilmAndResolution)
{
    StandardCamera camera;
    EXPECT_EQ(ReadText(camera, "Resolution"), "640x480");
    ASSERT_TRUE(Write(camera, "Resolution", Variant::FromText("800x600")));
    EXPECT_EQ(camera.ImageWidth(), 800);
    EXPECT_EQ(camera.ImageHeight(), 600);
    float width, height, focal;
    camera.GetFilmSize(width, height, focal);
    EXPECT_FLOAT_EQ(width, 0.032f);
    EXPECT_FALSE(Write(camera, "Resolution", Variant::FromText("800 600")));
    EXPECT_FALSE(Write(camera, "Resolution", Variant::FromReal(800)));
    EXPECT_TRUE(Write(camera, "Resolution", Variant::FromText("640x480 pixels")));
    EXPECT_EQ(camera.ResolutionWidth(), 640);

    ASSERT_TRUE(Write(camera, "Film Height (mm)", Variant::FromReal(36.0f)));
    camera.GetFilmSize(width, height, focal);
    EXPECT_FLOAT_EQ(height, 0.036f);
    EXPECT_FLOAT_EQ(width, 0.048f);
    EXPECT_FLOAT_EQ(ReadReal(camera, "Film Height (mm)"), 36.0f);

    ASSERT_TRUE(Write(camera, "View Area", Variant::FromReal(2.0f)));
    camera.GetFilmSize(width, height, focal);
    EXPECT_FLOAT_EQ(height, 2.0f);
    EXPECT_FLOAT_EQ(focal, 2.0f);
    EXPECT_NEAR(width, 2.6667f, 1e-4f);
    EXPECT_FLOAT_EQ(ReadReal(camera, "View Area"), 2.0f);
    EXPECT_FLOAT_EQ(ReadReal(camera, "Focal Length (mm)"), 2000.0f);

    ASSERT_TRUE(Write(camera, "Focal Length", Variant::FromReal(2.0f)));
    camera.GetFilmSize(width, height, focal);
    EXPECT_FLOAT_EQ(height, 0.025f);
    EXPECT_FLOAT_EQ(focal, 0.05f);
    Variant value;
    EXPECT_FALSE(camera.GetParameter(String("Focal Length"), value, nullptr));
    EXPECT_FALSE(camera.GetParameter(String("Far Plane"), value, nullptr));
}

struct RealWriteCase {
    const char* name;
    Variant value;
    const char* readName;
    float expected;
};
void PrintTo(const RealWriteCase& c, std::ostream* os) { *os << CaseText(c.name, "->", c.readName, c.expected); }

class RealWriteTest : public testing::TestWithParam<RealWriteCase> {};

TEST_P(RealWriteTest, StoresTheConvertedValue)
{
    const RealWriteCase& c = GetParam();
    StandardCamera camera;
    ASSERT_TRUE(Write(camera, c.name, c.value));
    EXPECT_FLOAT_EQ(ReadReal(camera, c.readName), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RealWriteTest,
    testing::Values(RealWriteCase{"Depth of Field", Variant::FromReal(1.5f), "Depth of Field", 1.0f},
                    RealWriteCase{"Depth of Field", Variant::FromReal(-0.2f), "Depth of Field", 0.0f},
                    RealWriteCase{"Depth of Field", Variant::FromBoolean(true), "Depth of Field", 0.2f},
                    RealWriteCase{"Shutter Time", Variant::FromReal(0.01f), "Shutter Speed", 100.0f},
                    RealWriteCase{"Shutter Time", Variant::FromReal(0.0f), "Shutter Speed", 250.0f},
                    RealWriteCase{"Shutter Speed", Variant::FromReal(0.0f), "Shutter Speed", 0.0f},
                    RealWriteCase{"Far Plane", Variant::FromReal(0.5f), "Depth of Field", 0.5f},
                    RealWriteCase{"Near Distance", Variant::FromReal(3.0f), "Z-Clipping Near Distance", 3.0f},
                    RealWriteCase{"Far Distance", Variant::FromReal(30.0f), "Far Distance", 30.0f},
                    // A value that does not convert stores 0.
                    RealWriteCase{"Focus Distance", Variant::FromText("far"), "Focus Distance", 0.0f},
                    RealWriteCase{"Shift X (mm)", Variant::FromReal(5.0f), "Shift X (mm)", 5.0f}));

TEST(StandardCameraParametersTest, ChoicesAndFlags)
{
    StandardCamera camera;
    EXPECT_TRUE(Write(camera, "Depth of Field", Variant::FromBoolean(true)));
    EXPECT_TRUE(camera.IsDofLocked());
    for (auto [written, stored] : std::vector<std::pair<int32_t, uint32_t>>{{2, 3}, {40000, 32768}, {8, 8}, {-1, 32768}}) {
        Write(camera, "Blades", Variant::FromInteger(written));
        EXPECT_EQ(camera.GetBladeCount(), stored) << written;
    }
    EXPECT_TRUE(Write(camera, "Diaphragm", Variant::FromText("Polygonal")));
    EXPECT_EQ(ReadText(camera, "Diaphragm"), "Polygonal");
    EXPECT_FALSE(Write(camera, "Diaphragm", Variant::FromText("Square")));
    EXPECT_FALSE(Write(camera, "Diaphragm", Variant::FromInteger(0)));
    EXPECT_EQ(camera.GetDiaphragm(), 1u);

    EXPECT_TRUE(Write(camera, "Projection", Variant::FromInteger(1)));
    EXPECT_EQ(ReadText(camera, "Projection"), "Cylindrical");
    EXPECT_TRUE(Write(camera, "Projection", Variant::FromInteger(7)));
    EXPECT_EQ(ReadText(camera, "Projection"), "Parallel");
    EXPECT_TRUE(Write(camera, "Projection", Variant::FromText("Non-Parallel")));
    EXPECT_EQ(ReadText(camera, "Projection"), "Perspective");
    Write(camera, "Projection", Variant::FromText("Spherical"));
    EXPECT_TRUE(Write(camera, "Projection", Variant::FromText("Non-Parallel")));
    EXPECT_EQ(ReadText(camera, "Projection"), "Spherical");
    EXPECT_TRUE(Write(camera, "Projection", Variant::FromText("Planar")));
    EXPECT_EQ(camera.GetProjection(), 0u);
    EXPECT_FALSE(Write(camera, "Projection", Variant::FromText("Fisheye")));
    EXPECT_FALSE(Write(camera, "Projection", Variant::FromReal(1.0f)));
    EXPECT_TRUE(Write(camera, "Projection", Variant::FromInteger(-2)));
    Variant value;
    EXPECT_FALSE(camera.GetParameter(String("Projection"), value, nullptr));

    // The shift flag follows the projection.
    StandardCamera shifted;
    Write(shifted, "Shift X (mm)", Variant::FromReal(5.0f));
    EXPECT_TRUE(shifted.IsShiftActive());
    Write(shifted, "Projection", Variant::FromText("Cylindrical"));
    EXPECT_FALSE(shifted.IsShiftActive());
    Write(shifted, "Projection", Variant::FromText("Perspective"));
    EXPECT_TRUE(shifted.IsShiftActive());

    EXPECT_TRUE(Write(shifted, "Near Distance", Variant::FromBoolean(true)));
    EXPECT_TRUE(shifted.IsNearClipEnabled());
    EXPECT_EQ(shifted.NearClipDistance(), 1.0f);
    EXPECT_FALSE(Write(shifted, "Render Width", Variant::FromInteger(5)));
    int32_t width = 0;
    Read(shifted, "Render Width").GetInteger(width);
    EXPECT_EQ(width, 640);
}

TEST(StandardCameraParametersTest, UpwardsAndRegionTexts)
{
    StandardCamera camera;
    EXPECT_EQ(ReadText(camera, "Upwards"), "0 0 1");
    EXPECT_TRUE(Write(camera, "Upwards", Variant::FromText("0 1 0")));
    EXPECT_EQ(ReadText(camera, "Upwards"), "0 1 0");
    EXPECT_TRUE(Write(camera, "Upwards", Variant::FromText("2.5")));
    EXPECT_FLOAT_EQ(camera.UpVector()[0], 2.5f);
    EXPECT_FALSE(Write(camera, "Upwards", Variant::FromReal(1.0f)));
    EXPECT_TRUE(Write(camera, "Region", Variant::FromText("Part (1,1):(3,3)")));
    EXPECT_EQ(ReadText(camera, "Region"), "Part (1,1):(3,3)");
    EXPECT_FALSE(Write(camera, "Region", Variant::FromInteger(3)));
    Frame frame{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {1, 2, 3}, FrameMode::Orthogonal};
    EXPECT_TRUE(Write(camera, "Frame", Variant::FromTransform(frame)));
    EXPECT_EQ(camera.GetFrame().mode, FrameMode::Orthonormal);
    EXPECT_FLOAT_EQ(Read(camera, "Frame").GetTransform().axisX[0], 1.0f);
}

// A scene whose appearance list is the child "./Proxies/Appearance".
class ListObject : public Object {
public:
    uint32_t GetChildCount() const override { return children.Count(); }
    ObjectRef* GetChildSlot(uint32_t index) override { return index < children.Count() ? &children[index] : nullptr; }
    void Add(Object* object, const char* label)
    {
        ObjectRef reference;
        reference.InitNew(object);
        object->GetLabel().AssignText(label);
        children.Append(reference);
    }
    ObjectRefArray children;
};

class ContextObject : public Object {
public:
    bool GetParameter(const String& name, Variant& value, ObjectStack*) override
    {
        if (!name.EqualsExact("Scene")) return false;
        value = Variant::FromDataPointer(scene, false);
        return true;
    }
    Object* scene = nullptr;
};

TEST(StandardCameraParametersTest, InterfaceAppearanceIsLookedUpInTheScene)
{
    ObjectRef scene;
    auto* root = new ListObject();
    scene.InitNew(root);
    auto* proxies = new ListObject();
    root->Add(proxies, "Proxies");
    auto* appearances = new ListObject();
    proxies->Add(appearances, "Appearance");
    appearances->Add(new Object(), "Glass");
    appearances->Add(new Object(), "Steel");

    ContextObject context;
    context.scene = root;
    ObjectStack stack(&context);
    StandardCamera camera;
    EXPECT_FALSE(Write(camera, "Interface Appearance", Variant::FromText("Steel")));
    EXPECT_TRUE(Write(camera, "Interface Appearance", Variant::FromText("Steel"), &stack));
    EXPECT_EQ(camera.InterfaceAppearanceSlot().Get(), appearances->children[1].Get());
    EXPECT_EQ(ReadText(camera, "Interface Appearance"), "Steel");
    EXPECT_FALSE(Write(camera, "Interface Appearance", Variant::FromText("steel"), &stack));
    EXPECT_EQ(camera.InterfaceAppearanceSlot().Get(), appearances->children[1].Get());
    EXPECT_TRUE(Write(camera, "Interface Appearance", Variant::FromText(""), &stack));
    EXPECT_FALSE(camera.InterfaceAppearanceSlot());
    EXPECT_EQ(ReadText(camera, "Interface Appearance"), "");

    context.scene = nullptr;
    EXPECT_FALSE(Write(camera, "Interface Appearance", Variant::FromText("Glass"), &stack));
}

TEST(StandardCameraParametersTest, SectionParameters)
{
    StandardCamera camera;
    Frame frame = Frame::Identity;
    frame.origin[2] = 4.0f;
    ASSERT_TRUE(Write(camera, "./Section #0/Frame", Variant::FromTransform(frame)));
    ASSERT_EQ(camera.GetSections()->Count(), 1u);
    std::vector<std::string> names = Texts(camera.GetParameterNames(nullptr));
    ASSERT_EQ(names.size(), 27u);
    EXPECT_EQ(names.back(), "./Section #0/Frame");
    ASSERT_TRUE(Write(camera, "./Section #0/Enabled", Variant::FromBoolean(false)));
    names = Texts(camera.GetParameterNames(nullptr));
    EXPECT_EQ(names.back(), "./Section #0/Enabled");
    EXPECT_EQ(Read(camera, "./Section #0/Frame").GetTransform().origin[2], 4.0f);

    // Growing past the capacity appends defaults with the old count spare.
    ASSERT_TRUE(Write(camera, "./Section #3/Enabled", Variant::FromBoolean(false)));
    ASSERT_EQ(camera.GetSections()->Count(), 4u);
    EXPECT_EQ(camera.GetSections()->Capacity(), 5u);
    EXPECT_TRUE((*camera.GetSections())[2].enabled);
    EXPECT_FALSE((*camera.GetSections())[3].enabled);

    // Section names always answer; out of range they do nothing.
    EXPECT_TRUE(Write(camera, "./Section #200/Frame", Variant::FromTransform(frame)));
    EXPECT_TRUE(Write(camera, "./Section #5/Frame", Variant::FromReal(1.0f)));
    EXPECT_TRUE(Write(camera, "./Section #1/Colour", Variant::FromReal(1.0f)));
    EXPECT_EQ(camera.GetSections()->Count(), 4u);
    Variant untouched = Variant::FromInteger(42);
    EXPECT_TRUE(camera.GetParameter(String("./Section #5/Frame"), untouched, nullptr));
    int32_t kept = 0;
    untouched.GetInteger(kept);
    EXPECT_EQ(kept, 42);

    // Section Count keeps what the storage held.
    EXPECT_TRUE(Write(camera, "Section Count", Variant::FromInteger(2)));
    EXPECT_EQ(camera.GetSections()->Count(), 2u);
    EXPECT_TRUE(Write(camera, "Section Count", Variant::FromInteger(4)));
    EXPECT_FALSE((*camera.GetSections())[3].enabled);
    EXPECT_FALSE(Write(camera, "Section Count", Variant::FromInteger(-1)));
    EXPECT_FALSE(Write(camera, "Section Count", Variant::FromInteger(2000000000)));
    EXPECT_EQ(camera.GetSections()->Count(), 4u);
    EXPECT_TRUE(Write(camera, "Section Count", Variant::FromInteger(0)));
    EXPECT_EQ(camera.GetSections()->Capacity(), 0u);
}

TEST(StandardCameraParametersTest, HelpOptionsAndRanges)
{
    StandardCamera camera;
    EXPECT_TRUE(camera.GetParameterHelp(String("Projection"), nullptr) ==
                "Describes the kind of lens projection on the film");
    EXPECT_TRUE(camera.GetParameterHelp(String("Region"), nullptr).IsEmpty());
    const std::vector<std::string> fNumbers = {"Pinhole", "1", "1.4", "2", "2.8", "4", "5.6", "8", "16", "22"};
    EXPECT_EQ(Texts(camera.GetParameterOptions(String("f-number"), nullptr)), fNumbers);
    EXPECT_TRUE(camera.GetParameterOptions(String("Blades"), nullptr).IsEmpty());
    EXPECT_EQ(Texts(camera.GetParameterOptions(String("Diaphragm"), nullptr)),
              (std::vector<std::string>{"Circular", "Polygonal"}));
    float minimum = 7, maximum = 7, step = 7;
    ASSERT_TRUE(camera.GetParameterRange(String("Shift Y (mm)"), minimum, maximum, step, nullptr));
    EXPECT_EQ(minimum, -10000.0f);
    EXPECT_EQ(maximum, 10000.0f);
    EXPECT_FLOAT_EQ(step, 0.1f);
    minimum = 7;
    EXPECT_FALSE(camera.GetParameterRange(String("Blades"), minimum, maximum, step, nullptr));
    EXPECT_EQ(minimum, 7.0f);
}

TEST(StandardCameraParametersTest, ResolutionPresets)
{
    std::vector<std::string> builtIn = Texts(GetResolutionPresets());
    ASSERT_EQ(builtIn.size(), 14u);
    EXPECT_EQ(builtIn.front(), "200x200");
    EXPECT_EQ(builtIn.back(), "4000x3000");

    StringArray two;
    two.Append(String("1x1"));
    two.Append(String("2x2"));
    SetResolutionPresets(two);
    StringArray copy = GetResolutionPresets();
    EXPECT_EQ(Texts(copy), (std::vector<std::string>{"1x1", "2x2"}));
    copy[0].AssignText("9x9");
    StandardCamera camera;
    EXPECT_EQ(Texts(camera.GetParameterOptions(String("Resolution"), nullptr)),
              (std::vector<std::string>{"1x1", "2x2"}));
    SetResolutionPresets(StringArray());
    EXPECT_EQ(Texts(GetResolutionPresets()), builtIn);
}

TEST(StandardCameraParametersTest, ChildrenByName)
{
    StandardCamera camera;
    EXPECT_EQ(camera.GetChildCount(), 4u);
    EXPECT_TRUE(camera.GetChildName(2) == "Focus Distance");
    EXPECT_TRUE(camera.GetChildName(4).IsEmpty());
    EXPECT_EQ(camera.GetChildSlot(4), nullptr);
    EXPECT_EQ(camera.GetChildSlot(1), &camera.TargetMotionSlot());

    ObjectRef motion;
    motion.InitNew(new PositionModifier());
    EXPECT_EQ(camera.SetChildByName(String("Anything"), motion, AnyKind), &camera.MotionSlot());
    EXPECT_EQ(camera.MotionSlot().Get(), motion.Get());
    EXPECT_EQ(camera.SetChildByName(String("Target Position Modifier"), motion, AnyKind),
              &camera.TargetMotionSlot());

    ObjectRef value;
    value.InitNew(new InterpolatedValue());
    EXPECT_EQ(camera.SetChildByName(String("Target Position Modifier"), value, AnyKind), nullptr);
    EXPECT_EQ(camera.SetChildByName(String("Focus Distance"), value, AnyKind),
              &camera.FocusDistanceModifierSlot());
    EXPECT_EQ(camera.FindChild(String("Focus Distance"), AnyKind), value.Get());

    ObjectRef camera2;
    camera2.InitNew(new StandardCamera());
    EXPECT_EQ(camera.SetChildByName(String("Depth of Field"), camera2, AnyKind), nullptr);

    EXPECT_EQ(camera.SetChildByName(String("Focus Distance"), ObjectRef(), AnyKind),
              &camera.FocusDistanceModifierSlot());
    EXPECT_FALSE(camera.FocusDistanceModifierSlot());
    EXPECT_EQ(camera.SetChildByName(String("Other"), ObjectRef(), AnyKind), nullptr);
    EXPECT_EQ(value->GetCountWord(), 6u);
}

TEST(StandardCameraParametersTest, InterfaceGroups)
{
    StandardCamera camera;
    EXPECT_EQ(camera.GetUiGroupCount(), 4u);
    EXPECT_TRUE(camera.GetUiGroupName(3) == "Z-Clipping");
    EXPECT_EQ(camera.GetUiGroupSize(1), 6u);
    EXPECT_EQ(camera.GetUiGroupSize(4), 0u);
    EXPECT_TRUE(camera.GetUiItemName(0, 1) == "Film Height (mm)");
    EXPECT_TRUE(camera.GetUiItemName(1, 5) == "Blades");
    EXPECT_TRUE(camera.GetUiItemName(1, 6).IsEmpty());
    auto first = [&](uint32_t group, uint32_t entry) {
        const Object::UiItemFlags flags = camera.GetUiItemFlags(group, entry);
        EXPECT_EQ(flags.second, 8192u);
        return flags.first;
    };
    EXPECT_EQ(first(0, 0), 33u);
    EXPECT_EQ(first(0, 2), 1u);
    EXPECT_EQ(first(1, 5), 5u);
    EXPECT_EQ(first(2, 0), 33u);
    EXPECT_EQ(first(2, 1), 193u);
    EXPECT_EQ(first(2, 2), 237u);
    EXPECT_EQ(first(3, 0), 13u);
    EXPECT_EQ(first(7, 0), 1u);
    EXPECT_EQ(first(1, 9), 1u);
    Write(camera, "DOF Lock", Variant::FromBoolean(true));
    Write(camera, "Projection", Variant::FromText("Parallel"));
    Write(camera, "Diaphragm", Variant::FromText("Polygonal"));
    Write(camera, "Z-Clipping Near", Variant::FromBoolean(true));
    EXPECT_EQ(first(2, 0), 37u);
    EXPECT_EQ(first(2, 2), 233u);
    EXPECT_EQ(first(0, 2), 5u);
    EXPECT_EQ(first(1, 3), 5u);
    EXPECT_EQ(first(1, 5), 1u);
    EXPECT_EQ(first(3, 0), 9u);
    EXPECT_TRUE(camera.GetUiItemName(0, 1) == "View Area");
}

}  // namespace
}  // namespace mireo
