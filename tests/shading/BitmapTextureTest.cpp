#include "shading/BitmapTexture.h"

#include <gtest/gtest.h>

#include "core/object/Camera.h"
#include "core/object/ObjectStack.h"
#include "core/object/SceneModelLists.h"
#include "core/object/Variant.h"
#include "shading/CheckerTexture.h"
#include "shading/ConstantTexture.h"

namespace mireo {
namespace {

class TestScene : public Object, public SceneModelLists {
public:
    const ObjectRefArray& GetCameras() const override { return cameras; }
    ObjectRef FindCameraByName(const String& name) const override
    {
        const int32_t index = FindCameraIndex(name);
        return index >= 0 ? cameras[uint32_t(index)] : ObjectRef();
    }
    void AddCamera(const char* name)
    {
        ObjectRef camera;
        camera.InitNew(new Camera());
        camera->SetName(String(name));
        cameras.Append(camera);
    }
    ObjectRefArray cameras;
};

class Root : public Object {
public:
    bool GetParameterAt(const String& path, Variant& value, ObjectStack*) override
    {
        if (path == "Scene") {
            value = Variant::FromDataPointer(static_cast<Object*>(&scene), false);
            return true;
        }
        return false;
    }
    TestScene scene;
};

ObjectRef NewBitmapTexture()
{
    ObjectRef texture;
    texture.InitNew(new BitmapTexture());
    return texture;
}

BitmapEvaluator& EvaluatorOf(const ObjectRef& texture)
{
    return *static_cast<BitmapEvaluator*>(static_cast<TextureObject*>(texture.Get())->GetEvaluator());
}

Variant Get(const ObjectRef& texture, const char* name)
{
    Variant value;
    EXPECT_TRUE(texture->GetParameter(String(name), value, nullptr)) << name;
    return value;
}

bool Set(const ObjectRef& texture, const char* name, const Variant& value)
{
    return texture->SetParameter(String(name), value, nullptr);
}

// An entry with a one-pixel grey (alpha) plane.
Ref<BitmapEntry> EntryWithAlpha()
{
    Ref<BitmapEntry> entry = MakeRef<BitmapEntry>();
    entry->name = String("leaf.png");
    entry->grey = MakeRef<BitmapGray8>();
    entry->grey->image.pixels.Reserve(1);
    entry->grey->image.pixels.SetCount(1);
    entry->grey->image.pixels[0] = 200;
    entry->grey->image.rows = entry->grey->image.columns = 1;
    return entry;
}

TEST(BitmapTextureTest, DefaultsAndTheListedNames)
{
    ObjectRef texture = NewBitmapTexture();
    EXPECT_TRUE(texture->GetClassName().EqualsExact("Bitmap Texture"));
    EXPECT_TRUE(texture->GetRevision().EqualsExact("$Revision: 1340 $"));
    EXPECT_TRUE(Get(texture, "Channel").GetString().EqualsExact("RGB"));
    EXPECT_FALSE(Get(texture, "Alpha Access").BooleanValue());
    EXPECT_TRUE(Get(texture, "Interpolation").GetString().EqualsExact("Trilinear"));
    EXPECT_TRUE(Get(texture, "Repeat").BooleanValue());
    EXPECT_TRUE(Get(texture, "Projection").GetString().EqualsExact("UV"));
    EXPECT_TRUE(Get(texture, "Filename").GetFileName().IsEmpty());

    const StringArray names = texture->GetParameterNames(nullptr);
    const char* expected[] = {"Filename",   "Projection",      "Camera",     "Offset X",        "Offset Y",
                              "Spatial Scale X", "Spatial Scale Y", "UV Scale X", "UV Scale Y", "Rotation",
                              "Projection Index", "Interpolation", "Alpha Channel", "Repeat", "UV Channel"};
    ASSERT_EQ(names.Count(), 26u);
    for (uint32_t i = 0; i < 15; ++i) EXPECT_TRUE(names[i].EqualsExact(expected[i])) << i;
    EXPECT_TRUE(names[15].EqualsExact(TextureAdjustments::NameAt(0).GetText()));

    // No pixels: uniform, black unless inverted.
    const BitmapEvaluator& e = EvaluatorOf(texture);
    EXPECT_EQ(e.GetEvaluatorType(), 4u);
    EXPECT_TRUE(e.IsConstant());
    EXPECT_TRUE(e.IsZero());
    ASSERT_TRUE(Set(texture, "Invert", Variant::FromBoolean(true)));
    EXPECT_FALSE(e.IsZero());
    EvaluatorOf(texture).entry = EntryWithAlpha();
    EXPECT_FALSE(e.IsConstant());
}

TEST(BitmapTextureTest, ChannelAlphaAccessAndShorthandScales)
{
    ObjectRef texture = NewBitmapTexture();
    ASSERT_TRUE(Set(texture, "Channel", Variant::FromText("Alpha")));
    EXPECT_TRUE(Get(texture, "Alpha Channel").BooleanValue());
    ASSERT_TRUE(Set(texture, "Alpha Channel", Variant::FromBoolean(false)));
    EXPECT_TRUE(Get(texture, "Channel").GetString().EqualsExact("RGB"));
    for (const char* refused : {"alpha", "A", ""}) {
        EXPECT_FALSE(Set(texture, "Channel", Variant::FromText(refused))) << refused;
    }
    EXPECT_FALSE(Set(texture, "Channel", Variant::FromInteger(1)));
    EXPECT_TRUE(Get(texture, "Channel").GetString().EqualsExact("RGB"));

    EXPECT_FALSE(Set(texture, "Alpha Access", Variant::FromBoolean(true)));
    EvaluatorOf(texture).entry = EntryWithAlpha();
    EXPECT_TRUE(Get(texture, "Alpha Access").BooleanValue());

    struct Case {
        const char* shorthand;
        const char* x;
        const char* y;
        float set, read;
    };
    const Case cases[] = {
        {"UV Scale", "UV Scale X", "UV Scale Y", 2.0f, 2.0f},
        {"Spatial Scale", "Spatial Scale X", "Spatial Scale Y", 4.0f, 4.0f},
        {"Spatial Size", "Spatial Size X", "Spatial Size Y", 0.5f, 0.5f},
        {"Scale", "Scale X", "Scale Y", 3.0f, 3.0f},  // the UV pair with the "UV" projection
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Set(texture, c.shorthand, Variant::FromReal(c.set))) << c.shorthand;
        EXPECT_FLOAT_EQ(Get(texture, c.x).RealValue(), c.read) << c.x;
        EXPECT_FLOAT_EQ(Get(texture, c.y).RealValue(), c.read) << c.y;
        EXPECT_FLOAT_EQ(Get(texture, c.shorthand).RealValue(), c.read) << c.shorthand;
    }
    EXPECT_FLOAT_EQ(EvaluatorOf(texture).coordinates.uvScale[1], 3.0f);
    for (const char* hidden : {"Scale", "Channel", "Alpha Access", "UV Scale"}) {
        for (const String& name : texture->GetParameterNames(nullptr)) EXPECT_FALSE(name.EqualsExact(hidden));
    }
    Variant value;
    EXPECT_FALSE(texture->GetParameter(String("uv scale"), value, nullptr));
    EXPECT_FALSE(Set(texture, "Nonsense", Variant::FromReal(1)));
}

TEST(BitmapTextureTest, EditorEntriesFollowTheProjection)
{
    ObjectRef texture = NewBitmapTexture();
    ASSERT_EQ(texture->GetUiGroupCount(), 3u);
    const char* groups[] = {"Bitmap Options", "Coordinates", "Tone Mapping"};
    const uint32_t sizes[] = {7, 9, 11};
    for (uint32_t g = 0; g < 3; ++g) {
        EXPECT_TRUE(texture->GetUiGroupName(g).EqualsExact(groups[g]));
        EXPECT_EQ(texture->GetUiGroupSize(g), sizes[g]);
    }
    EXPECT_TRUE(texture->GetUiGroupName(3).IsEmpty());
    EXPECT_EQ(texture->GetUiGroupSize(3), 0u);
    EXPECT_TRUE(texture->GetUiItemName(0, 4).EqualsExact("Channel"));
    EXPECT_TRUE(texture->GetUiItemName(1, 2).EqualsExact("Spatial Size"));
    EXPECT_EQ(texture->GetUiItemFlags(1, 2).first, 65u);
    EXPECT_EQ(texture->GetUiItemFlags(1, 8).first, 1u);  // "Rotation"
    EXPECT_EQ(texture->GetUiItemFlags(1, 8).second, 0x4000u);
    EXPECT_EQ(texture->GetUiItemFlags(0, 7).first, 0u);
    EXPECT_EQ(texture->GetUiItemFlags(2, 9).first, TextureAdjustments::DisplayFlags(9));

    struct Case {
        const char* projection;
        uint32_t uvChannel, camera;
    };
    const Case cases[] = {{"UV", 1, 5}, {"Cubic", 5, 5}, {"Camera Map", 5, 1}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Set(texture, "Projection", Variant::FromText(c.projection))) << c.projection;
        EXPECT_EQ(texture->GetUiItemFlags(0, 2).first, c.uvChannel) << c.projection;
        EXPECT_EQ(texture->GetUiItemFlags(0, 3).first, c.camera) << c.projection;
        EXPECT_EQ(texture->GetUiItemFlags(0, 3).second, c.camera == 1 ? 0x4000u : 0u);
    }

    EXPECT_EQ(texture->GetParameterOptions(String("Projection"), nullptr).Count(), 10u);
    const StringArray channel = texture->GetParameterOptions(String("Channel"), nullptr);
    ASSERT_EQ(channel.Count(), 2u);
    EXPECT_TRUE(channel[1].EqualsExact("Alpha"));
    EXPECT_EQ(texture->GetParameterOptions(String("Interpolation"), nullptr).Count(), 3u);
    EXPECT_EQ(texture->GetParameterOptions(String("UV Channel"), nullptr).Count(), 8u);
    EXPECT_EQ(texture->GetParameterOptions(String("Complement"), nullptr).Count(), 8u);
}

TEST(BitmapTextureTest, CopiesShareTheImageAndTheCamera)
{
    Root root;
    ObjectStack stack(&root);
    root.scene.AddCamera("Top");
    ObjectRef texture = NewBitmapTexture();
    Ref<BitmapEntry> image = EntryWithAlpha();
    EvaluatorOf(texture).entry = image;
    ASSERT_TRUE(texture->SetParameter(String("Camera"), Variant::FromText("Later"), &stack));
    ASSERT_TRUE(Set(texture, "Offset X", Variant::FromReal(0.25f)));

    ObjectRef copy;
    texture->Clone(copy);
    ASSERT_TRUE(copy);
    EXPECT_EQ(EvaluatorOf(copy).entry.Get(), image.Get());
    EXPECT_EQ(EvaluatorOf(copy).coordinates.camera.Get(), EvaluatorOf(texture).coordinates.camera.Get());
    EXPECT_FLOAT_EQ(Get(copy, "Offset X").RealValue(), 0.25f);
    texture.Release();  // the copy keeps the image
    EXPECT_TRUE(EvaluatorOf(copy).entry->grey->image.HasPixels());

    // The link is the camera; resolving binds the placeholder by name.
    EXPECT_EQ(copy->GetLinkCount(), 1u);
    EXPECT_TRUE(copy->GetLinkName(0).EqualsExact("Camera"));
    ASSERT_NE(copy->GetLinkSlot(0), nullptr);
    EXPECT_TRUE((*copy->GetLinkSlot(0))->IsPlaceholder());
    root.scene.AddCamera("Later");
    copy->Resolve(&stack);
    EXPECT_EQ(copy->GetLinkSlot(0)->Get(), root.scene.cameras[1].Get());

    // Standalone evaluators and evaluators of other types.
    auto* bitmap = static_cast<BitmapTexture*>(copy.Get());
    TextureEvaluator* standalone = bitmap->CreateEvaluator();
    ASSERT_NE(standalone, nullptr);
    EXPECT_EQ(standalone->GetCountWord(), RefCounted::kFirstReference);
    EXPECT_EQ(static_cast<BitmapEvaluator*>(standalone)->entry.Get(), image.Get());
    ObjectRef fresh = NewBitmapTexture();
    EXPECT_TRUE(static_cast<BitmapTexture*>(fresh.Get())->SetFromEvaluator(*standalone));
    EXPECT_EQ(EvaluatorOf(fresh).entry.Get(), image.Get());
    standalone->ReleaseReference();
    ConstantTexture constant(0.5f, 0.5f, 0.5f);
    CheckerTexture checker;
    EXPECT_FALSE(bitmap->SetFromEvaluator(*constant.GetEvaluatorConst()));
    EXPECT_FALSE(bitmap->SetFromEvaluator(*checker.GetEvaluatorConst()));
    EXPECT_EQ(EvaluatorOf(copy).entry.Get(), image.Get());
    EXPECT_FLOAT_EQ(Get(copy, "Offset X").RealValue(), 0.25f);
}

}  // namespace
}  // namespace mireo
