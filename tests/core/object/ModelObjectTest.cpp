#include <gtest/gtest.h>

#include <cstring>

#include "core/object/Model.h"
#include "core/object/ObjectStack.h"
#include "core/object/PositionModifier.h"
#include "core/object/Surface.h"
#include "core/object/Variant.h"
#include "core/object/SceneModelLists.h"
#include "tests/core/object/ModelTestScene.h"
#include "core/object/PixelImage.h"

namespace mireo {
namespace {

using testing_scene::SceneHolder;
using testing_scene::TestScene;

ObjectRef NewModel(const char* label = nullptr)
{
    ObjectRef reference;
    reference.InitNew(new Model());
    if (label != nullptr) {
        reference->SetName(String(label));
    }
    return reference;
}

Model& AsModel(const ObjectRef& reference) { return static_cast<Model&>(*reference); }

ObjectRef NewObject(ObjectKind kind, const char* label)
{
    class KindObject : public Object {
    public:
        explicit KindObject(ObjectKind kind) : kind_(kind) {}
        ObjectKind GetKind() const override { return kind_; }

    private:
        ObjectKind kind_;
    };
    ObjectRef reference;
    reference.InitNew(new KindObject(kind));
    reference->SetName(String(label));
    return reference;
}

// An appearance that keeps what it is given.
class Appearance : public Object {
public:
    ObjectKind GetKind() const override { return KindAppearance; }
    ObjectRef* SetChildByName(const String&, const ObjectRef& reference, ObjectKind) override
    {
        material = reference;
        return &material;
    }
    ObjectRef material;
};

Frame Translation(float x, float y, float z)
{
    Frame frame;
    frame.origin[0] = x, frame.origin[1] = y, frame.origin[2] = z;
    return frame;
}

int32_t IntegerParameter(Model& model, const char* name)
{
    Variant value;
    EXPECT_TRUE(model.GetParameter(String(name), value, nullptr)) << name;
    int32_t number = -99;
    value.GetInteger(number);
    return number;
}

TEST(ModelObjectTest, NewModelNamesChildrenAndLinks)
{
    Model model;
    const char* expected[] = {"Frame",           "Appearance",      "Interface Appearance", "Enabled",
                              "Visible",         "Shadow Tight",    "Shadow Caster",        "Shadow Receiver",
                              "Caustics Transmitter", "Caustics Receiver", "Swapped YZ",   "Layer",
                              "Level Of Detail", "Mask Index",      "Light Buffer Index"};
    const StringArray names = model.GetParameterNames(nullptr);
    ASSERT_EQ(names.Count(), 15u);
    for (uint32_t i = 0; i < 15; ++i) {
        EXPECT_TRUE(names[i] == expected[i]) << expected[i];
    }
    EXPECT_EQ(model.GetChildCount(), 2u);
    EXPECT_EQ(model.GetLinkCount(), 2u);
    EXPECT_TRUE(model.GetChildName(0) == "Surface");
    EXPECT_TRUE(model.GetChildName(1) == "Null Position Modifier");
    EXPECT_TRUE(model.GetChildName(2).IsEmpty());
    EXPECT_EQ(model.GetChildSlot(0), &model.SurfaceSlot());
    EXPECT_EQ(model.GetChildSlot(1), &model.MotionSlot());
    EXPECT_EQ(model.GetChildSlot(2), nullptr);

    model.ChildModels().Append(ObjectRef());
    model.ChildModels().Append(NewModel("Tree"));
    EXPECT_EQ(model.GetChildCount(), 4u);
    EXPECT_TRUE(model.GetChildName(2) == "Model");
    EXPECT_TRUE(model.GetChildName(3) == "Tree");
}

TEST(ModelObjectTest, NumberParametersKeepTheirLowBits)
{
    struct Case {
        const char* name;
        int32_t value;
        int32_t readBack;
    };
    const Case cases[] = {
        {"Level Of Detail", -1, -1}, {"Level Of Detail", 9, 1}, {"Level Of Detail", 7, -1},
        {"Level Of Detail", 3, 3},   {"Layer", 17, 1},          {"Layer", 15, 15},
        {"Mask Index", 70000, 4464}, {"Light Buffer Index", 65537, 1},
    };
    for (const Case& c : cases) {
        Model model;
        Model::layersChanged = 0;
        Model::levelOfDetailChanged = 0;
        ASSERT_TRUE(model.SetParameter(String(c.name), Variant::FromInteger(c.value), nullptr));
        EXPECT_EQ(IntegerParameter(model, c.name), c.readBack) << c.name << " " << c.value;
        EXPECT_EQ(model.GetRevisionCounter(), 1u);
        EXPECT_EQ(Model::layersChanged, std::strcmp(c.name, "Layer") == 0 ? 1 : 0);
        EXPECT_EQ(Model::levelOfDetailChanged, std::strcmp(c.name, "Level Of Detail") == 0 ? 1 : 0);
        EXPECT_EQ(model.GetFlags() & 0x00FFFFFFu, Model::kNewFlags);
    }
}

TEST(ModelObjectTest, FlagSwitchesAndFrames)
{
    Model model;
    struct Case {
        const char* name;
        uint32_t bit;
    };
    const Case cases[] = {{"Enabled", 0x1},          {"Visible", 0x2},           {"Shadow Tight", 0x20000},
                          {"Shadow Caster", 0x4},    {"Shadow Receiver", 0x8},   {"Caustics Transmitter", 0x10},
                          {"Caustics Receiver", 0x20}, {"Swapped YZ", 0x80000}};
    for (const Case& c : cases) {
        const bool wasOn = (model.GetFlags() & c.bit) != 0;
        ASSERT_TRUE(model.SetParameter(String(c.name), Variant::FromString(String(wasOn ? "0" : "1")), nullptr));
        EXPECT_EQ((model.GetFlags() & c.bit) != 0, !wasOn) << c.name;
        Variant value;
        ASSERT_TRUE(model.GetParameter(String(c.name), value, nullptr));
        EXPECT_EQ(value.GetTypeCode(), uint32_t(VariantKind::Boolean));
        EXPECT_EQ(model.GetParameterType(String(c.name), nullptr), 1);
    }
    EXPECT_EQ(model.GetRevisionCounter(), 8u);

    // Frames from twelve numbers; "Group Frame" cannot be read.
    ASSERT_TRUE(model.SetParameter(String("Frame"), Variant::FromText("1 0 0 4 0 1 0 5 0 0 1 6"), nullptr));
    EXPECT_EQ(model.GetFrame().origin[1], 5.0f);
    EXPECT_EQ(model.GetFrame().mode, FrameMode::General);
    EXPECT_EQ(model.GetParameterType(String("Frame"), nullptr), 1001);
    Variant untouched = Variant::FromInteger(7);
    for (const char* name : {"Group Frame", "Map Channel", "Texture Coordinates", "Volume File", "Nothing"}) {
        EXPECT_FALSE(model.GetParameter(String(name), untouched, nullptr)) << name;
        EXPECT_EQ(untouched.IntegerValue(), 7);
    }
    EXPECT_FALSE(model.SetParameter(String("Nothing"), Variant::FromInteger(1), nullptr));
    EXPECT_FALSE(model.SetParameter(String("frame"), Variant::FromInteger(1), nullptr));
    EXPECT_EQ(model.GetRevisionCounter(), 9u);
    EXPECT_EQ(model.GetParameterType(String("Nothing"), nullptr), 0);
    EXPECT_EQ(model.GetParameterType(String("Preview"), nullptr), 2005);
}

TEST(ModelObjectTest, HelpTexts)
{
    Model model;
    EXPECT_TRUE(model.GetParameterHelp(String("Frame"), nullptr) == "The position and orientation of the surface.");
    EXPECT_TRUE(model.GetParameterHelp(String("Group Frame"), nullptr) ==
                "The position and orientation of the whole group.");
    EXPECT_TRUE(model.GetParameterHelp(String("Visible"), nullptr) ==
                "If false, the object will not be visible. Tip: an invisible model can still cast light.");
    EXPECT_TRUE(model.GetParameterHelp(String("Shadow Caster"), nullptr) ==
                "If true, then this surface casts shadows. (biased)");
    EXPECT_TRUE(model.GetParameterHelp(String("Layer"), nullptr).IsEmpty());
    EXPECT_TRUE(model.GetParameterHelp(String("Appearance"), nullptr).IsEmpty());
}

TEST(ModelObjectTest, AppearancesAreBoundByNameInTheScene)
{
    ObjectRef sceneReference;
    auto* scene = new TestScene();
    sceneReference.InitNew(scene);
    scene->appearances.Append(NewObject(KindAppearance, "Wood"));
    scene->appearances.Append(NewObject(KindAppearance, "Glass"));
    SceneHolder holder;
    holder.scene = scene;
    ObjectStack stack(&holder);

    Model model;
    const Variant glass = Variant::FromText("Glass");
    EXPECT_FALSE(model.SetParameter(String("Appearance"), glass, nullptr));  // no stack
    ASSERT_TRUE(model.SetParameter(String("Appearance"), glass, &stack));
    EXPECT_EQ(model.AppearanceSlot().Get(), scene->appearances[1].Get());
    EXPECT_FALSE(model.SetParameter(String("Appearance"), Variant::FromText("Stone"), &stack));
    EXPECT_EQ(model.AppearanceSlot().Get(), scene->appearances[1].Get());
    // An empty name keeps the appearance, but clears the interface one.
    EXPECT_TRUE(model.SetParameter(String("Appearance"), Variant::FromText(""), &stack));
    EXPECT_TRUE(model.AppearanceSlot());
    ASSERT_TRUE(model.SetParameter(String("Interface Appearance"), Variant::FromText("Wood"), &stack));
    Variant value;
    ASSERT_TRUE(model.GetParameter(String("Interface Appearance"), value, nullptr));
    EXPECT_TRUE(value.GetString() == "Wood");
    EXPECT_TRUE(model.SetParameter(String("Interface Appearance"), Variant::FromText(""), &stack));
    EXPECT_FALSE(model.InterfaceAppearanceSlot());
    ASSERT_TRUE(model.GetParameter(String("Interface Appearance"), value, nullptr));
    EXPECT_TRUE(value.GetString().IsEmpty());
    EXPECT_EQ(model.GetRevisionCounter(), 4u);

    // A stack whose "Scene" is no scene binds nothing.
    holder.scene = &holder;
    EXPECT_FALSE(model.SetParameter(String("Appearance"), glass, &stack));
}

TEST(ModelObjectTest, SurfaceParametersMakeASurfaceFirst)
{
    Model model;
    // The base surface does not know "Map Channel", but it stays.
    EXPECT_FALSE(model.SetParameter(String("Map Channel"), Variant::FromInteger(1), nullptr));
    ASSERT_TRUE(model.SurfaceSlot());
    EXPECT_EQ(model.SurfaceSlot()->GetKind(), KindSurface);
    EXPECT_EQ(model.GetRevisionCounter(), 0u);
}

TEST(ModelObjectTest, GroupFrameMovesTheChildren)
{
    Model group;
    ObjectRef child = NewModel();
    AsModel(child).SetFrame(Translation(0, 2, 0));
    ObjectRef grandchild = NewModel();
    AsModel(child).ChildModels().Append(grandchild);
    group.ChildModels().Append(child);

    const Variant moved = Variant::FromTransform(Translation(1, 0, 0));
    ASSERT_TRUE(group.SetParameter(String("Frame"), moved, nullptr));
    EXPECT_EQ(AsModel(child).GetFrame().origin[0], 0.0f);

    group.SetFrame(Frame::Identity);
    ASSERT_TRUE(group.SetParameter(String("Group Frame"), moved, nullptr));
    EXPECT_EQ(group.GetFrame().origin[0], 1.0f);
    EXPECT_EQ(AsModel(child).GetFrame().origin[0], 1.0f);
    EXPECT_EQ(AsModel(child).GetFrame().origin[1], 2.0f);
    EXPECT_EQ(AsModel(grandchild).GetFrame().origin[0], 1.0f);

    // A mode-0 transform changes nothing; on a mode-0 frame it is stored.
    Frame none = Translation(9, 9, 9);
    none.mode = FrameMode::Identity;
    group.TransformFrame(none, true);
    EXPECT_EQ(group.GetFrame().origin[0], 1.0f);
    Model plain;
    plain.SetFrame(none);
    plain.TransformFrame(Translation(3, 0, 0), false);
    EXPECT_EQ(plain.GetFrame().origin[0], 3.0f);
    EXPECT_EQ(plain.GetFrame().mode, FrameMode::Orthonormal);
}

TEST(ModelObjectTest, CloneIsDeepButSharesAppearances)
{
    ObjectRef source = NewModel("Group");
    Model& group = AsModel(source);
    group.SurfaceSlot().InitNew(new Surface());
    group.MotionSlot().InitNew(new PositionModifier());
    group.AppearanceSlot() = NewObject(KindAppearance, "Wood");
    group.ChildModels().Append(NewModel("Leaf"));
    group.ChildModels().Append(ObjectRef());
    group.SetMaskChannel(3);
    ASSERT_TRUE(group.MakePreview(0, 5));
    group.RaiseRevision();

    ObjectRef clone;
    group.Clone(clone);
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->GetCountWord(), 6u);
    Model& copy = AsModel(clone);
    EXPECT_TRUE(copy.GetLabelConst() == "Group");
    EXPECT_EQ(copy.GetRevisionCounter(), 1u);
    EXPECT_EQ(copy.GetMaskChannel(), 3u);
    EXPECT_NE(copy.SurfaceSlot().Get(), group.SurfaceSlot().Get());
    EXPECT_NE(copy.MotionSlot().Get(), group.MotionSlot().Get());
    EXPECT_EQ(copy.AppearanceSlot().Get(), group.AppearanceSlot().Get());
    ASSERT_EQ(copy.ChildModels().Count(), 2u);
    EXPECT_NE(copy.ChildModels()[0].Get(), group.ChildModels()[0].Get());
    EXPECT_TRUE(copy.ChildModels()[0]->GetLabelConst() == "Leaf");
    ASSERT_TRUE(copy.ChildModels()[1]);  // a default model for the empty slot
    EXPECT_TRUE(group.ChildModels()[1].IsEmpty());
    ASSERT_NE(*copy.PreviewSlot(), nullptr);
}

TEST(ModelObjectTest, ResetAndAssign)
{
    Model model;
    model.SetName(String("Kept"));
    model.SurfaceSlot().InitNew(new Surface());
    model.SetFlags(0);
    model.SetMaskIndex(4);
    model.ChildModels().Append(NewModel());
    ASSERT_TRUE(model.MakePreview(0, 3));
    uint8_t* emptyPreview = *model.PreviewSlot();
    model.Reset();
    EXPECT_EQ(model.GetFlags(), Model::kNewFlags);
    EXPECT_EQ(model.GetMaskIndex(), 0u);
    EXPECT_FALSE(model.SurfaceSlot());
    EXPECT_EQ(model.ChildModels().Count(), 0u);
    EXPECT_EQ(*model.PreviewSlot(), emptyPreview);  // zero area: kept
    EXPECT_TRUE(model.GetLabelConst() == "Kept");
    EXPECT_EQ(model.GetRevisionCounter(), 1u);
    ASSERT_TRUE(model.MakePreview(2, 2));
    model.Reset();
    EXPECT_EQ(*model.PreviewSlot(), nullptr);

    ObjectRef source = NewModel("Source");
    AsModel(source).SurfaceSlot().InitNew(new Surface());
    AsModel(source).ChildModels().Append(NewModel());
    AsModel(source).SetLightBufferIndex(6);
    model.Assign(AsModel(source));
    EXPECT_TRUE(model.GetLabelConst() == "Source");
    EXPECT_EQ(model.GetRevisionCounter(), 3u);
    EXPECT_EQ(model.SurfaceSlot().Get(), AsModel(source).SurfaceSlot().Get());
    EXPECT_EQ(model.ChildModels()[0].Get(), AsModel(source).ChildModels()[0].Get());
    EXPECT_EQ(model.GetLightBufferIndex(), 6u);
}

TEST(ModelObjectTest, SetChildByNamePlacesByKind)
{
    Model model;
    const String anyName("ignored");
    ObjectRef surface;
    surface.InitNew(new Surface());
    EXPECT_EQ(model.SetChildByName(anyName, surface, AnyKind), &model.SurfaceSlot());
    EXPECT_EQ(model.SurfaceSlot().Get(), surface.Get());
    ObjectRef motion;
    motion.InitNew(new PositionModifier());
    EXPECT_EQ(model.SetChildByName(anyName, motion, AnyKind), &model.MotionSlot());
    EXPECT_EQ(model.SetChildByName(anyName, NewObject(KindCamera, "Camera"), AnyKind), nullptr);
    EXPECT_EQ(model.GetRevisionCounter(), 2u);

    // A scene gives all of its models.
    ObjectRef sceneReference;
    auto* scene = new TestScene();
    sceneReference.InitNew(scene);
    scene->models.Append(NewModel("A"));
    scene->models.Append(NewModel("B"));
    ObjectRef* last = model.SetChildByName(anyName, sceneReference, AnyKind);
    ASSERT_EQ(model.ChildModels().Count(), 2u);
    EXPECT_EQ(last, &model.ChildModels()[1]);
    EXPECT_EQ(model.ChildModels()[1].Get(), scene->models[1].Get());

    // A material without appearance: none can be made until a maker is set.
    const ObjectRef material = NewObject(KindMaterial, "Oak");
    EXPECT_EQ(model.SetChildByName(anyName, material, AnyKind), nullptr);
    Model::appearanceFactory = []() -> Object* { return new Appearance(); };
    ObjectRef* slot = model.SetChildByName(anyName, material, AnyKind);
    Model::appearanceFactory = nullptr;
    ASSERT_TRUE(model.AppearanceSlot());
    EXPECT_EQ(model.AppearanceSlot()->GetCountWord(), 6u);
    EXPECT_EQ(slot, &static_cast<Appearance&>(*model.AppearanceSlot()).material);
    EXPECT_EQ(slot->Get(), material.Get());
}

TEST(ModelObjectTest, EditorLayoutFollowsTheAdvancedSwitch)
{
    Model model;
    EXPECT_EQ(model.GetUiGroupCount(), 1u);
    EXPECT_TRUE(model.GetUiGroupName(0) == "General");
    EXPECT_TRUE(model.GetUiGroupName(1).IsEmpty());
    EXPECT_EQ(model.GetUiGroupSize(0), 8u);
    EXPECT_TRUE(model.GetUiItemName(0, 2) == "Shadow Caster");
    EXPECT_EQ(model.GetUiItemFlags(0, 4).first, 0x401u);
    EXPECT_TRUE(model.GetUiItemName(0, 8).IsEmpty());

    Model::advancedUserModeQuery = []() { return true; };
    EXPECT_EQ(model.GetUiGroupSize(0), 9u);
    EXPECT_TRUE(model.GetUiItemName(0, 2) == "Shadow Tight");
    EXPECT_EQ(model.GetUiItemFlags(0, 2).second, 0x3000u);
    EXPECT_EQ(model.GetUiItemFlags(0, 4).first, 0x401u);
    EXPECT_TRUE(model.GetUiItemName(0, 8) == "Light Buffer Index");
    EXPECT_EQ(model.GetUiItemFlags(0, 9).first, 0u);
    Model::advancedUserModeQuery = nullptr;
}

TEST(ModelObjectTest, PreviewFromAnImageRecord)
{
    Model model;
    RgbPixelBuffer image;
    image.rows = 2;
    image.columns = 1;
    ASSERT_TRUE(image.pixels.Grow(2));
    image.pixels[0] = Rgb8Pixel{1, 2, 3};
    image.pixels[1] = Rgb8Pixel{4, 5, 6};
    ASSERT_TRUE(model.SetParameter(String("Preview"), Variant::FromDataPointer(&image, false), nullptr));
    const uint8_t* block = *model.PreviewSlot();
    ASSERT_NE(block, nullptr);
    uint32_t size[2];
    std::memcpy(size, block, sizeof(size));
    EXPECT_EQ(size[0], 2u);
    EXPECT_EQ(size[1], 1u);
    EXPECT_EQ(block[8 + 5], 6u);
    EXPECT_TRUE(model.GetParameterNames(nullptr)[15] == "Preview");
    Variant value;
    ASSERT_TRUE(model.GetParameter(String("Preview"), value, nullptr));
    EXPECT_EQ(value.GetDataPointer(), model.PreviewSlot());

    // Not a pointer, or an image whose pixels are missing: refused.
    EXPECT_FALSE(model.SetParameter(String("Preview"), Variant::FromInteger(3), nullptr));
    image.rows = 3;
    EXPECT_FALSE(model.SetParameter(String("Preview"), Variant::FromDataPointer(&image, false), nullptr));
    EXPECT_EQ(*model.PreviewSlot(), block);
}

}  // namespace
}  // namespace mireo
