#include "shading/BitmapParameters.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/object/Camera.h"
#include "core/object/Object.h"
#include "core/object/ObjectStack.h"
#include "core/object/Variant.h"
#include "core/object/SceneModelLists.h"
#include "shading/BitmapEvaluator.h"
#include "shading/BitmapSource.h"
#include "shading/CombinedEvaluator.h"
#include "shading/ConstantEvaluator.h"
#include "core/object/TextureCoordinates.h"
#include "shading/WeightedEvaluator.h"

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

// A kernel stand-in: every file but "missing.png" is found, and each name is
// loaded once.
class TestKernel : public Object, public BitmapSource {
public:
    Ref<BitmapEntry> RetrieveBitmap(const String& name, int32_t, int32_t) override
    {
        ++requests;
        if (name == "missing.png") {
            return Ref<BitmapEntry>();
        }
        for (const Ref<BitmapEntry>& entry : loaded) {
            if (entry->name == name) return entry;
        }
        Ref<BitmapEntry> entry = MakeRef<BitmapEntry>();
        entry->name = name;
        loaded.Append(entry);
        return entry;
    }
    Array<Ref<BitmapEntry>> loaded;
    int requests = 0;
};

class Root : public Object {
public:
    bool GetParameterAt(const String& path, Variant& value, ObjectStack*) override
    {
        if (path == "Scene" && scene != nullptr) {
            value = Variant::FromDataPointer(static_cast<Object*>(scene), false);
        } else if (path == "Kernel" && kernel != nullptr) {
            value = Variant::FromDataPointer(static_cast<Object*>(kernel), false);
        } else {
            return false;
        }
        return true;
    }
    TestScene* scene = nullptr;
    TestKernel* kernel = nullptr;
};

struct Context {
    Context()
    {
        root.scene = &scene;
        root.kernel = &kernel;
    }
    TestScene scene;
    TestKernel kernel;
    Root root;
    ObjectStack stack{&root};
};

float RealOf(TextureEvaluator& e, const char* name)
{
    Variant value;
    EXPECT_TRUE(BitmapParameters::Get(e, String(name), value, nullptr)) << name;
    float number = -1.0f;
    value.GetReal(number);
    return number;
}

String TextOf(TextureEvaluator& e, const char* name, ObjectStack* stack = nullptr)
{
    Variant value;
    EXPECT_TRUE(BitmapParameters::Get(e, String(name), value, stack)) << name;
    return value.GetKind() == VariantKind::File ? value.GetFileName() : value.GetString();
}

bool Set(TextureEvaluator& e, const char* name, const Variant& value, ObjectStack* stack = nullptr)
{
    return BitmapParameters::Set(e, String(name), value, stack);
}

TEST(BitmapParametersTest, NamesByEvaluatorType)
{
    StringArray names;
    BitmapParameters::AppendNames(ConstantEvaluator(), names);
    ASSERT_EQ(names.Count(), 1u);
    EXPECT_TRUE(names[0].EqualsExact("Color"));

    names = StringArray();
    BitmapParameters::AppendNames(BitmapEvaluator(), names);
    ASSERT_EQ(names.Count(), 15u);
    EXPECT_TRUE(names[0].EqualsExact("Filename"));
    EXPECT_TRUE(names[14].EqualsExact("UV Channel"));

    names = StringArray();
    BitmapParameters::AppendNames(TextureEvaluator(), names);
    EXPECT_EQ(names.Count(), 0u);

    WeightedEvaluator weighted;
    EvaluatorRef a, b;
    a.InitNew(new BitmapEvaluator());
    b.InitNew(new BitmapEvaluator());
    ASSERT_TRUE(weighted.AppendChild(a.Get(), 1.0f));
    ASSERT_TRUE(weighted.AppendChild(b.Get(), 1.0f));
    ASSERT_TRUE(weighted.AppendChild(nullptr, 1.0f));
    names = StringArray();
    BitmapParameters::AppendNames(weighted, names);
    ASSERT_EQ(names.Count(), 33u);
    EXPECT_TRUE(names[0].EqualsExact("Texture-0/Filename"));
    EXPECT_TRUE(names[14].EqualsExact("Texture-0/UV Channel"));
    EXPECT_TRUE(names[15].EqualsExact("Texture-0/Weight"));
    EXPECT_TRUE(names[16].EqualsExact("Texture-1/Filename"));
    EXPECT_TRUE(names[32].EqualsExact("Texture-2/Weight"));

    CombinedEvaluator combined;
    ASSERT_TRUE(combined.AppendChild(a.Get()));
    names = StringArray();
    BitmapParameters::AppendNames(combined, names);
    ASSERT_EQ(names.Count(), 15u);
    EXPECT_TRUE(names[14].EqualsExact("Texture-0/UV Channel"));
}

TEST(BitmapParametersTest, ConstantColour)
{
    ConstantEvaluator constant(0.1f, 0.2f, 0.3f);
    ASSERT_TRUE(Set(constant, "Color", Variant::FromRgb(0.5f, 0.5f, 1.0f)));
    EXPECT_EQ(constant.Rgb()[0], 0.5f);
    EXPECT_FLOAT_EQ(constant.LinearRgb()[0], std::pow(0.5f, 2.2f));
    Variant value;
    ASSERT_TRUE(BitmapParameters::Get(constant, String("Color"), value, nullptr));
    EXPECT_EQ(value.GetKind(), VariantKind::Rgb);
    EXPECT_EQ(value.GetRgb().blue, 1.0f);
    EXPECT_FALSE(Set(constant, "Color", Variant::FromText("1 1 1")));
    EXPECT_EQ(constant.Rgb()[2], 1.0f);
    EXPECT_FALSE(BitmapParameters::Get(constant, String("Filename"), value, nullptr));
}

TEST(BitmapParametersTest, ScalesFollowTheProjection)
{
    BitmapEvaluator e;
    ASSERT_TRUE(Set(e, "Projection", Variant::FromText("UV")));
    EXPECT_TRUE(TextOf(e, "Projection").EqualsExact("UV"));
    ASSERT_TRUE(Set(e, "Scale X", Variant::FromReal(3.0f)));
    EXPECT_EQ(e.coordinates.uvScale[0], 3.0f);
    EXPECT_EQ(RealOf(e, "Scale X"), 3.0f);
    EXPECT_TRUE(e.coordinates.IsChanged());
    ASSERT_TRUE(Set(e, "Projection", Variant::FromText("Flat")));
    EXPECT_EQ(RealOf(e, "Scale X"), 1.0f);
    EXPECT_TRUE(e.coordinates.IsChanged());  // the projection leaves the flag

    ASSERT_TRUE(Set(e, "Spatial Size X", Variant::FromReal(0.0f)));
    EXPECT_FLOAT_EQ(RealOf(e, "Spatial Scale X"), 1e7f);
    ASSERT_TRUE(Set(e, "Spatial Size X", Variant::FromReal(2.0f)));
    EXPECT_EQ(RealOf(e, "Spatial Size X"), 2.0f);
    EXPECT_EQ(RealOf(e, "Spatial Scale X"), 0.5f);

    BitmapEvaluator r;
    ASSERT_TRUE(Set(r, "Rotation", Variant::FromReal(90.0f)));
    EXPECT_FLOAT_EQ(r.coordinates.rotationSin, 1.0f);
    EXPECT_NEAR(r.coordinates.rotationCos, 0.0f, 1e-6f);
    EXPECT_TRUE(r.coordinates.IsChanged());
    ASSERT_TRUE(Set(r, "Rotation", Variant::FromReal(0.0f)));
    EXPECT_FALSE(r.coordinates.IsChanged());

    ASSERT_TRUE(Set(r, "Projection", Variant::FromText("Nowhere")));
    EXPECT_TRUE(TextOf(r, "Projection").EqualsExact("Default"));
    ASSERT_TRUE(Set(r, "Projection", Variant::FromText("Cubic (Centered)")));
    EXPECT_EQ(r.coordinates.GetProjectionCode(), 258u);
    EXPECT_FALSE(Set(r, "Projection", Variant::FromInteger(2)));
}

TEST(BitmapParametersTest, LookupSettingsAndRefusals)
{
    BitmapEvaluator e;
    ASSERT_TRUE(Set(e, "Interpolation", Variant::FromText("Bilinear")));
    EXPECT_TRUE(TextOf(e, "Interpolation").EqualsExact("Bilinear"));
    ASSERT_TRUE(Set(e, "Interpolation", Variant::FromText("None")));
    EXPECT_FALSE(Set(e, "Interpolation", Variant::FromInteger(1)));
    EXPECT_FALSE(Set(e, "Interpolation", Variant::FromText("Cubic")));
    EXPECT_TRUE(TextOf(e, "Interpolation").EqualsExact("None"));
    ASSERT_TRUE(Set(e, "Smooth", Variant::FromReal(0.0f)));
    EXPECT_TRUE(TextOf(e, "Interpolation").EqualsExact("Trilinear"));

    ASSERT_TRUE(Set(e, "Repeat", Variant::FromText("0")));
    ASSERT_TRUE(Set(e, "Alpha Channel", Variant::FromBoolean(true)));
    EXPECT_EQ(e.repeat, 0);
    EXPECT_EQ(e.useGrey, 1);

    struct Case { Variant value; bool accepted; uint16_t channel; };
    const Case channels[] = {
        {Variant::FromText("User #3"), true, 3}, {Variant::FromText("Diffuse"), true, 0},
        {Variant::FromText("12"), true, 0},      {Variant::FromText("  5th"), true, 5},
        {Variant::FromText("abc"), false, 5},    {Variant::FromReal(2.0f), false, 5},
        {Variant::FromInteger(9), true, 9},
    };
    for (const Case& c : channels) {
        EXPECT_EQ(Set(e, "UV Channel", c.value), c.accepted);
        EXPECT_EQ(e.coordinates.uvChannel, c.channel);
    }
    Variant value;
    ASSERT_TRUE(BitmapParameters::Get(e, String("UV Channel"), value, nullptr));
    EXPECT_EQ(value.GetKind(), VariantKind::Integer);

    ASSERT_TRUE(Set(e, "Projection Index", Variant::FromText("x")));
    EXPECT_EQ(e.coordinates.projectionIndex, 0);
    EXPECT_FALSE(Set(e, "Color", Variant::FromRgb(1, 1, 1)));
    EXPECT_FALSE(BitmapParameters::Get(e, String("Smooth"), value, nullptr));
    EXPECT_FALSE(Set(e, "Offset Z", Variant::FromReal(1.0f)));
}

TEST(BitmapParametersTest, FilesLoadThroughTheKernelAndAreShared)
{
    Context context;
    BitmapEvaluator a, b;
    EXPECT_TRUE(TextOf(a, "Filename").IsEmpty());
    EXPECT_FALSE(Set(a, "Filename", Variant::FromText("wood.png")));  // no stack
    ASSERT_TRUE(Set(a, "Filename", Variant::FromFile(String("wood.png")), &context.stack));
    ASSERT_TRUE(Set(b, "Filename", Variant::FromText("wood.png"), &context.stack));
    EXPECT_EQ(a.entry.Get(), b.entry.Get());
    EXPECT_EQ(a.entry->inUse, 0);
    EXPECT_TRUE(TextOf(a, "Filename").EqualsExact("wood.png"));
    EXPECT_EQ(a.entry->inUse, 1);

    // A file the kernel cannot provide keeps the previous image.
    EXPECT_FALSE(Set(a, "Filename", Variant::FromText("missing.png"), &context.stack));
    EXPECT_EQ(a.entry.Get(), b.entry.Get());
    ASSERT_TRUE(Set(a, "Filename", Variant::FromText("[No Bitmap]")));
    EXPECT_TRUE(a.entry.IsEmpty());
    EXPECT_TRUE(TextOf(a, "Filename").IsEmpty());
    ASSERT_TRUE(Set(b, "Filename", Variant::FromReal(3.0f)));  // not a name: empty
    EXPECT_TRUE(b.entry.IsEmpty());
    EXPECT_EQ(context.kernel.loaded[0]->GetCountWord(), RefCounted::kFirstReference);
}

TEST(BitmapParametersTest, CamerasByNameWithPlaceholders)
{
    Context context;
    context.scene.AddCamera("Front");
    BitmapEvaluator e;
    EXPECT_FALSE(Set(e, "Camera", Variant::FromText("Front")));  // no scene
    ASSERT_TRUE(Set(e, "Camera", Variant::FromText("Front"), &context.stack));
    EXPECT_EQ(e.coordinates.camera.Get(), context.scene.cameras[0].Get());
    ASSERT_TRUE(Set(e, "Camera", Variant::FromText("Later"), &context.stack));
    EXPECT_TRUE(e.coordinates.camera->IsPlaceholder());
    EXPECT_TRUE(TextOf(e, "Camera").EqualsExact("Later"));
    EXPECT_FALSE(BitmapParameters::ResolveCamera(e, &context.stack));
    context.scene.AddCamera("Later");
    EXPECT_TRUE(BitmapParameters::ResolveCamera(e, &context.stack));
    EXPECT_EQ(e.coordinates.camera.Get(), context.scene.cameras[1].Get());
    EXPECT_FALSE(BitmapParameters::ResolveCamera(e, &context.stack));
    EXPECT_FALSE(Set(e, "Camera", Variant::FromInteger(1), &context.stack));
    ASSERT_TRUE(Set(e, "Camera", Variant::FromText("")));
    EXPECT_TRUE(e.coordinates.camera.IsEmpty());

    StringArray options = TextureCoordinates::CameraOptions(&context.stack);
    ASSERT_EQ(options.Count(), 2u);
    EXPECT_TRUE(options[1].EqualsExact("Later"));
    EXPECT_EQ(context.scene.FindCameraIndex(String("Later")), 1);
    EXPECT_EQ(context.scene.FindCameraIndex(String("later")), -1);
    EXPECT_EQ(TextureCoordinates::CameraOptions(nullptr).Count(), 0u);
}

TEST(BitmapParametersTest, CopyFromSharesImageAndCamera)
{
    Context context;
    context.scene.AddCamera("Front");
    BitmapEvaluator source;
    ASSERT_TRUE(Set(source, "Filename", Variant::FromText("a.png"), &context.stack));
    ASSERT_TRUE(Set(source, "Camera", Variant::FromText("Front"), &context.stack));
    ASSERT_TRUE(Set(source, "Offset X", Variant::FromReal(0.25f)));
    source.adjustments.invert = 1;
    BitmapEvaluator target;
    ASSERT_TRUE(Set(target, "Bitmap", Variant::FromDataPointer(static_cast<TextureEvaluator*>(&source), true)));
    EXPECT_EQ(target.entry.Get(), source.entry.Get());
    EXPECT_EQ(target.coordinates.camera.Get(), source.coordinates.camera.Get());
    EXPECT_EQ(target.coordinates.offset[0], 0.25f);
    EXPECT_TRUE(target.coordinates.IsChanged());
    EXPECT_EQ(target.adjustments.invert, 1);
    EXPECT_EQ(source.entry->GetCountWord(), RefCounted::kFirstReference + 2 * RefCounted::kOneReference);
    ConstantEvaluator constant;
    EXPECT_FALSE(Set(target, "Bitmap", Variant::FromDataPointer(static_cast<TextureEvaluator*>(&constant), true)));
    EXPECT_FALSE(Set(target, "Bitmap", Variant::FromText("a.png")));

    // Duplicate shares the image and the camera as well.
    EvaluatorRef copy;
    copy.InitNew(static_cast<TextureEvaluator*>(source.Duplicate()));
    EXPECT_EQ(static_cast<BitmapEvaluator*>(copy.Get())->entry.Get(), source.entry.Get());
}

TEST(BitmapParametersTest, LayerPaths)
{
    WeightedEvaluator weighted;
    EvaluatorRef a, b;
    a.InitNew(new BitmapEvaluator());
    b.InitNew(new BitmapEvaluator());
    ASSERT_TRUE(weighted.AppendChild(a.Get(), 1.0f));
    ASSERT_TRUE(weighted.AppendChild(b.Get(), 1.0f));
    ASSERT_TRUE(Set(weighted, "./Texture-1/Weight", Variant::FromReal(0.25f)));
    EXPECT_EQ(weighted.weights[1], 0.25f);
    EXPECT_EQ(RealOf(weighted, "./Texture-1/Weight"), 0.25f);
    EXPECT_FALSE(Set(weighted, "./Texture-2/Weight", Variant::FromReal(0.5f)));
    EXPECT_FALSE(Set(weighted, "./Layer-1/Weight", Variant::FromReal(0.5f)));
    EXPECT_FALSE(Set(weighted, "Texture-1/Weight", Variant::FromReal(0.5f)));
    ASSERT_TRUE(Set(weighted, "./Texture-1/Offset X", Variant::FromReal(0.5f)));
    EXPECT_EQ(static_cast<BitmapEvaluator*>(b.Get())->coordinates.offset[0], 0.5f);
    EXPECT_EQ(RealOf(weighted, "./Texture-1/Offset X"), 0.5f);

    // An empty layer answers false to Get; Set gives it an empty evaluator
    // first, which has no parameters.
    CombinedEvaluator combined;
    ASSERT_TRUE(combined.AppendChild(nullptr));
    Variant value;
    EXPECT_FALSE(BitmapParameters::Get(combined, String("./Texture-0/Offset X"), value, nullptr));
    EXPECT_FALSE(Set(combined, "./Texture-0/Offset X", Variant::FromReal(1.0f)));
    ASSERT_TRUE(combined.children[0]);
    EXPECT_EQ(combined.children[0]->GetEvaluatorType(), 0u);
    EXPECT_EQ(combined.children[0]->GetCountWord(), RefCounted::kFirstReference);
    EXPECT_FALSE(Set(combined, "./Texture-0/Weight", Variant::FromReal(1.0f)));
}

TEST(TextureCoordinateOptionsTest, OptionListsAndProjectionNames)
{
    const StringArray withDefault = ProjectionOptions(true);
    const StringArray without = ProjectionOptions(false);
    ASSERT_EQ(withDefault.Count(), 11u);
    ASSERT_EQ(without.Count(), 10u);
    EXPECT_TRUE(withDefault[0].EqualsExact("Default"));
    EXPECT_TRUE(without[0].EqualsExact("UV"));
    EXPECT_TRUE(without[9].EqualsExact("Flat (Centered)"));
    EXPECT_STREQ(ProjectionName(0), "Default");
    EXPECT_STREQ(ProjectionName(9), "Default");
    EXPECT_EQ(ParseProjectionName(String("Default")), 0u);
    EXPECT_EQ(ParseProjectionName(String("Cubic (Centered)")), 258u);
    EXPECT_EQ(TextureCoordinates::GetOptions(String("Complement")).Count(), 8u);
    EXPECT_EQ(TextureCoordinates::GetOptions(String("Projection")).Count(), 3u);
    EXPECT_EQ(TextureCoordinates::GetOptions(String("Interpolation")).Count(), 0u);
    EXPECT_EQ(TextureCoordinates::ParseUVChannelName(String("User #7")), 7);
    EXPECT_EQ(TextureCoordinates::ParseUVChannelName(String("User #0")), 0);
    EXPECT_EQ(TextureCoordinates::ParseUVChannelName(String("Emitter")), 0);
    EXPECT_EQ(TextureCoordinates::ParseUVChannelName(String("7")), 7);
    EXPECT_EQ(TextureCoordinates::ParseUVChannelName(String("8")), 0);
    EXPECT_EQ(TextureCoordinates::ParseUVChannelName(String("-1")), -1);
}

}  // namespace
}  // namespace mireo
