#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object/Matrix.h"
#include "core/object/ObjectStack.h"
#include "core/object/SpectralCurve.h"
#include "core/runtime/BinarySceneFormat.h"
#include "core/runtime/KernelSettings.h"
#include "core/runtime/RenderModeller.h"
#include "tests/core/foundation/TempFolder.h"
#include "tests/core/runtime/SceneFileFixtures.h"

namespace mireo {
namespace {

using namespace scene_file_test;

template <typename T>
bool SameItems(const Array<T>& a, const Array<T>& b)
{
    if (a.Count() != b.Count()) return false;
    for (uint32_t i = 0; i < a.Count(); ++i) {
        if (!(a[i] == b[i])) return false;
    }
    return true;
}

Frame ScaledFrame()
{
    Frame frame;
    frame.axisX[0] = 2.0f;  // scaled: not orthonormal
    frame.origin[1] = 5.0f;
    return frame;
}

class RenderModellerTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        savedLevel_ = GetLogLevel();
        savedFolder_ = GetSceneFolder();
        modeller_.InitNew(RenderModeller::Create());
        RenderModeller::SetKernel(&kernel_);
    }
    void TearDown() override
    {
        RenderModeller::SetKernel(nullptr);
        SetLogLevel(savedLevel_);
        SetSceneFolder(savedFolder_);
        TempFolderTest::TearDown();
    }

    RenderModeller& Modeller() { return static_cast<RenderModeller&>(*modeller_); }
    String PathOf(const std::string& name) const { return String(At(name).c_str()); }

    bool Save(const std::string& name, ObjectRef& root, RgbPixelBuffer* preview = nullptr)
    {
        ObjectStack stack(&kernel_);
        return Modeller().Save(PathOf(name), root, preview, stack);
    }
    bool Load(const std::string& name, ObjectRef& target, RgbPixelBuffer* preview = nullptr)
    {
        ObjectStack stack(&kernel_);
        const bool loaded = Modeller().Load(PathOf(name), target, preview, stack);
        EXPECT_EQ(stack.GetHeldCount(), 1u) << "the root is popped again";
        return loaded;
    }
    // Writes the bytes as a file and loads it into a new reference.
    bool LoadBytes(const std::string& bytes, ObjectRef& target)
    {
        Write("input.scn.mireo", bytes);
        return Load("input.scn.mireo", target);
    }
    static Node& AsNode(const ObjectRef& slot) { return static_cast<Node&>(*slot); }

    TestKernel kernel_;
    ObjectRef modeller_;
    uint32_t savedLevel_ = 3;
    String savedFolder_;
};

TEST_F(RenderModellerTest, IdentityAndNames)
{
    EXPECT_EQ(Modeller().GetKind(), KindModeller);
    EXPECT_EQ(Modeller().GetClassName(), "Mireo Render Modeller");
    EXPECT_EQ(Modeller().GetLabelConst(), "Mireo Render Modeller");
    EXPECT_EQ(Modeller().GetRevision(), "$Revision: 1614 $");
    ASSERT_EQ(Modeller().Extensions().Count(), 1u);
    EXPECT_EQ(Modeller().Extensions()[0], "scn.mireo");
    ASSERT_EQ(Modeller().SaveExtensions().Count(), 1u);
    EXPECT_EQ(Modeller().SaveExtensions()[0], "scn.mireo");

    String stage("stale");
    EXPECT_EQ(Modeller().GetProgress(&stage), 0.0f);
    EXPECT_TRUE(stage.IsEmpty());
}

TEST_F(RenderModellerTest, AcceptsEveryObjectFileButMeshesLibrariesAndScripts)
{
    const struct {
        const char* path;
        bool accepted;
    } cases[] = {
        {"room.scn.mireo", true},       {"GOLD.MAT.MIREO", true},       {"sky.Sky.Mireo", true},
        {"settings.mireo", true},       {"body.mesh.mireo", false},     {"BODY.MESH.MIREO", false},
        {"pack.lib.mireo", false},      {"init.IPT.mireo", false},      {"room.scn", false},
        {"room.mireo.xml", false},      {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Modeller().AcceptsFile(String(c.path)), c.accepted) << c.path;
        EXPECT_EQ(Modeller().AcceptsFileForSave(String(c.path)), c.accepted) << c.path;
    }
}

TEST_F(RenderModellerTest, NullModellerIsInert)
{
    mireo::Modeller base;
    ObjectRef target;
    ObjectStack stack;
    String className("kept"), label("kept");
    int32_t kind = -1;
    EXPECT_EQ(base.GetClassName(), "Null Modeller");
    EXPECT_FALSE(base.AcceptsFile(String("a.scn.mireo")));
    EXPECT_FALSE(base.AcceptsFileForSave(String("a.scn.mireo")));
    EXPECT_FALSE(base.Load(String("a.scn.mireo"), target, nullptr, stack));
    EXPECT_FALSE(base.Save(String("a.scn.mireo"), target, nullptr, stack));
    EXPECT_FALSE(base.ReadHeaderOnly(String("a.scn.mireo"), className, label, kind, nullptr));
    EXPECT_EQ(className, "kept");
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(base.Extensions().Count(), 0u);
    EXPECT_EQ(base.SaveExtensions().Count(), 0u);
    EXPECT_EQ(base.GetFileKind(String("anything")), KindScene);
    EXPECT_FALSE(target);
}

TEST_F(RenderModellerTest, BareRootIsExactlyItsHeaderAndDescription)
{
    ObjectRef root;
    root.InitNew(new Node(KindScene, "Test Scene"));
    root->SetName(String("Lobby"));
    ASSERT_TRUE(Save("bare.scn.mireo", root));
    const std::string expected = Bytes()
                                     .U32(2)
                                     .Str(At("bare.scn.mireo"))
                                     .U32(0)
                                     .Str("Test Scene")
                                     .Str("Lobby")
                                     .Str("Scene")
                                     .text;
    EXPECT_EQ(Read("bare.scn.mireo"), expected);
}

TEST_F(RenderModellerTest, RecordsAreWrittenAsTheFormatLaysThemOut)
{
    ObjectRef root;
    root.InitNew(new Node(KindScene, "Test Scene"));
    Node& node = AsNode(root);
    ObjectRef child;
    child.InitNew(new Node(KindModel, "Test Model"));
    child->SetName(String("Box"));
    node.SetChildByName(String("./Nodes/Box"), child, KindModel);
    node.Put("Half", Variant::FromReal(0.5f));
    node.Put("On", Variant::FromBoolean(true));
    node.Put("Empty", Variant::FromString(String()));
    node.Put("Vector", Variant::FromVector(1.0f, 2.0f, 3.0f));  // a type the format does not cover
    node.triangles = Array<uint32_t>();
    for (uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) node.triangles.Append(i);
    node.Put("Triangles", Variant::FromList(&node.triangles, 2002, true));
    ASSERT_TRUE(Save("records.scn.mireo", root));

    const std::string expected = Bytes()
                                     .U32(2)
                                     .Str(At("records.scn.mireo"))
                                     .U32(0)
                                     .Str("Test Scene")
                                     .Str("")
                                     .Str("Scene")
                                     .Child("Box")
                                     .U32(5)
                                     .Parameter("Half", 0x2002)
                                     .F32(0.5f)
                                     .Parameter("On", 0x2000)
                                     .Byte(1)
                                     .Parameter("Empty", 0x2003)
                                     .U32(0)
                                     .Parameter("Vector", 7)
                                     .Parameter("Triangles", 0x1002)
                                     .U32(6)
                                     .U32(0).U32(1).U32(2).U32(2).U32(3).U32(0)
                                     .text;
    EXPECT_EQ(Read("records.scn.mireo"), expected);
}

TEST_F(RenderModellerTest, EveryValueKindRoundTrips)
{
    ObjectRef root;
    root.InitNew(new Node(KindScene, "Test Scene"));
    root->SetName(String("Hall"));
    Node& node = AsNode(root);
    Matrix matrix(2, 3);
    for (uint32_t i = 0; i < 6; ++i) matrix.At(i / 3, i % 3) = float(i) + 0.25f;
    SpectralCurve curve(400.0f, 700.0f);
    const float samples[4] = {0.1f, 0.2f, 0.4f, 0.8f};
    curve.SetSamples(samples, 4);
    Frame general = ScaledFrame();
    general.mode = FrameMode::General;
    node.Put("Flag", Variant::FromBoolean(false));
    node.Put("Count", Variant::FromInteger(-42));
    node.Put("Scale", Variant::FromReal(1.5f));
    node.Put("Text", Variant::FromString(String("Grüße")));
    node.Put("Grid", Variant::FromMatrix(matrix));
    node.Put("Texture", Variant::FromFile(String("maps/wood.png")));
    node.Put("Pivot", Variant::FromTransform(general));
    node.Put("Tint", Variant::FromRgb(0.25f, 0.5f, 1.0f));
    node.Put("Emission", Variant::FromSpectrum(curve));
    node.points2D.Append({0.5f, 0.25f});
    node.points3D.Append({1.0f, 2.0f, 3.0f});
    node.points3D.Append({-1.0f, 0.0f, 7.5f});
    node.frames.Append(general);
    node.frames.Append(Frame::Identity);
    node.shorts.Append(65535);
    node.doubles.Append({1e-12, 2.0, 3.0});
    node.reals.Append(0.75f);
    node.indices.Append(9);
    for (const ListName& entry : kListNames) {
        if (entry.type != 2004 && entry.type != 2005) {
            node.Put(entry.name, Variant::FromList(node.ListFor(entry.type), uint32_t(entry.type), true));
        }
    }
    RgbPixelBuffer picture;
    picture.pixels.Reserve(6);
    picture.pixels.SetCount(6);
    for (uint32_t i = 0; i < 6; ++i) picture.pixels[i] = {uint8_t(i), uint8_t(10 + i), uint8_t(20 + i)};
    picture.rows = 2;
    picture.columns = 3;
    node.Put("Picture", Variant::FromDataPointer(&picture, true));
    node.Put("Thumbnail", Variant::FromDataPointer(&picture, true));
    ASSERT_TRUE(Save("all.scn.mireo", root));

    ObjectRef loaded;
    ASSERT_TRUE(Load("all.scn.mireo", loaded));
    ASSERT_TRUE(loaded);
    Node& copy = AsNode(loaded);
    EXPECT_EQ(copy.GetClassName(), "Test Scene");
    EXPECT_EQ(copy.GetLabelConst(), "Hall");
    ASSERT_EQ(copy.order, node.order);
    for (size_t i = 0; i < node.order.size(); ++i) {
        if (Node::ListType(String(node.order[i].c_str())) != 0) continue;
        const Variant& expected = node.scalars[i];
        const Variant& actual = copy.scalars[i];
        if (expected.GetKind() == VariantKind::File) {
            // Files come back as text.
            EXPECT_EQ(actual.GetKind(), VariantKind::String);
            EXPECT_EQ(actual.GetString(), expected.GetFileName());
        } else {
            EXPECT_TRUE(actual == expected) << node.order[i];
        }
    }
    EXPECT_EQ(copy.scalars[6].GetTransform().mode, FrameMode::General);
    EXPECT_EQ(copy.scalars[8].GetSpectrum().SampleCount(), 4u);
    EXPECT_FLOAT_EQ(copy.scalars[8].GetSpectrum().MaxWavelength(), 700.0f);
    EXPECT_TRUE(SameItems(copy.points2D, node.points2D));
    EXPECT_TRUE(SameItems(copy.points3D, node.points3D));
    EXPECT_TRUE(SameItems(copy.shorts, node.shorts));
    EXPECT_TRUE(SameItems(copy.doubles, node.doubles));
    EXPECT_TRUE(SameItems(copy.reals, node.reals));
    EXPECT_TRUE(SameItems(copy.indices, node.indices));
    ASSERT_EQ(copy.frames.Count(), 2u);
    EXPECT_EQ(copy.frames[0].axisX[0], 2.0f);
    EXPECT_EQ(copy.frames[0].mode, FrameMode::General);
    ASSERT_EQ(copy.picture.rows, 2u);
    ASSERT_EQ(copy.picture.columns, 3u);
    EXPECT_EQ(copy.picture.At(1, 2).green, 15);
    ASSERT_NE(copy.thumbnail, nullptr);
    EXPECT_EQ(std::memcmp(copy.thumbnail, node.thumbnail, 8 + 18), 0);
}

TEST_F(RenderModellerTest, PreviewAndSavedPathInTheHeader)
{
    ObjectRef root;
    root.InitNew(new Node(KindModel, "Test Model"));
    root->SetName(String("Chair"));
    RgbPixelBuffer preview;
    preview.pixels.Reserve(8);
    preview.pixels.SetCount(8);
    for (uint32_t i = 0; i < 8; ++i) preview.pixels[i] = {uint8_t(i), 0, 255};
    preview.rows = 2;
    preview.columns = 3;
    preview.rowPadding = 1;  // the padding pixel is not stored
    ASSERT_TRUE(Save("chair.scn.mireo", root, &preview));
    ASSERT_TRUE(Save("plain.scn.mireo", root));

    String className, label;
    int32_t kind = -1;
    RgbPixelBuffer read;
    ASSERT_TRUE(Modeller().ReadHeaderOnly(PathOf("chair.scn.mireo"), className, label, kind, &read));
    EXPECT_EQ(className, "Test Model");
    EXPECT_EQ(label, "Chair");
    EXPECT_EQ(kind, KindModel);
    ASSERT_EQ(read.rows, 2u);
    ASSERT_EQ(read.columns, 3u);
    EXPECT_EQ(read.At(1, 0).red, 4);
    EXPECT_EQ(read.At(1, 2).red, 6);

    ASSERT_TRUE(Modeller().ReadHeaderOnly(PathOf("plain.scn.mireo"), className, label, kind, &read));
    EXPECT_EQ(read.rows, 0u);
    EXPECT_EQ(read.columns, 0u);
    EXPECT_TRUE(read.IsEmpty());

    EXPECT_EQ(Modeller().GetFileKind(PathOf("chair.scn.mireo")), KindModel);
    EXPECT_EQ(Modeller().GetFileKind(PathOf("missing.scn.mireo")), 0);
    Write("unknown-kind.scn.mireo", Bytes().Header("Test Model", "", "No Such Kind").U32(0xFFFF).text);
    EXPECT_EQ(Modeller().GetFileKind(PathOf("unknown-kind.scn.mireo")), 0);
    Write("damaged-body.scn.mireo", Bytes().Header("Test Model", "", "Model").U32(6).U32(1000).text);
    EXPECT_EQ(Modeller().GetFileKind(PathOf("damaged-body.scn.mireo")), KindModel);

    ObjectRef loaded;
    ASSERT_TRUE(Load("chair.scn.mireo", loaded, &read));
    EXPECT_EQ(read.At(0, 1).red, 1);
    EXPECT_EQ(GetSceneFolder(), PathOf("chair.scn.mireo"));
}

TEST_F(RenderModellerTest, HeaderReadingRules)
{
    const std::string description = Bytes().Str("Test Model").Str("Seat").Str("Model").text;
    const struct {
        const char* what;
        std::string bytes;
        bool readable;
        const char* label;
    } cases[] = {
        {"empty file", "", false, ""},
        {"ends inside the header", Bytes().U32(2).Str("x").text, false, ""},
        {"ends inside a tag", Bytes().U32(2).Str("x").text + std::string(2, '\0'), false, ""},
        {"end tag 4", Bytes().U32(4).text + description, true, "Seat"},
        {"unknown header tags ignored", Bytes().U32(9).U32(1).U32(0).text + description, true, "Seat"},
        {"reserved word set", Bytes().U32(3).U32(0).U32(0).U32(1).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).text +
                                  description,
         false, ""},
        {"preview larger than the file", Bytes().U32(3).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(100000).U32(100000).U32(0).text,
         false, ""},
        {"negative preview size", Bytes().U32(3).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0xFFFFFFFFu).U32(1).U32(0).text,
         false, ""},
        {"description cut short", Bytes().U32(0).Str("Test Model").Str("Seat").text, true, "Seat"},
        {"description label cut inside", Bytes().U32(0).Str("Test Model").U32(50).text + "Se", true, ""},
    };
    for (const auto& c : cases) {
        Write("header.mat.mireo", c.bytes);
        String className, label;
        int32_t kind = -1;
        EXPECT_EQ(Modeller().ReadHeaderOnly(PathOf("header.mat.mireo"), className, label, kind, nullptr), c.readable)
            << c.what;
        if (c.readable) {
            EXPECT_EQ(label, c.label) << c.what;
        }
    }
}

TEST_F(RenderModellerTest, RootIsChosenByStoredKindAndClass)
{
    Write("model.scn.mireo", Bytes().Header("Test Model", "Stored", "Model").Parameter("Size", 0x2001).U32(7).text);
    Write("plain.scn.mireo", Bytes().Header("Object", "Plain", "Object").text);

    // Into an empty reference: a new object of the stored class.
    ObjectRef empty;
    ASSERT_TRUE(Load("model.scn.mireo", empty));
    EXPECT_EQ(empty->GetClassName(), "Test Model");
    EXPECT_EQ(empty->GetLabelConst(), "Stored");

    // Into an object of the same kind and class: kept, label replaced, only
    // the stored parameters set.
    ObjectRef same;
    same.InitNew(new Node(KindModel, "Test Model"));
    Object* sameObject = same.Get();
    same->SetName(String("Before"));
    AsNode(same).Put("Kept", Variant::FromInteger(1));
    ASSERT_TRUE(Load("model.scn.mireo", same));
    EXPECT_EQ(same.Get(), sameObject);
    EXPECT_EQ(same->GetLabelConst(), "Stored");
    EXPECT_EQ(AsNode(same).order, (std::vector<std::string>{"Kept", "Size"}));

    // Same kind, another class: replaced by the stored class.
    ObjectRef other;
    other.InitNew(new Node(KindModel, "Other Model"));
    ASSERT_TRUE(Load("model.scn.mireo", other));
    EXPECT_EQ(other->GetClassName(), "Test Model");

    // Another kind: refused, the object untouched.
    ObjectRef scene;
    scene.InitNew(new Node(KindScene, "Test Scene"));
    Object* sceneObject = scene.Get();
    scene->SetName(String("Mine"));
    EXPECT_FALSE(Load("model.scn.mireo", scene));
    EXPECT_EQ(scene.Get(), sceneObject);
    EXPECT_EQ(scene->GetLabelConst(), "Mine");

    // An unknown kind loads only into an object of the stored class.
    ObjectRef none;
    EXPECT_FALSE(Load("plain.scn.mireo", none));
    EXPECT_FALSE(none);
    ObjectRef plain;
    plain.InitNew(new Object());
    ASSERT_TRUE(Load("plain.scn.mireo", plain));
    EXPECT_EQ(plain->GetLabelConst(), "Plain");

    // A stored class the registry does not have cannot be made.
    Write("unknown.scn.mireo", Bytes().Header("Vanished Model", "", "Model").text);
    ObjectRef missing;
    EXPECT_FALSE(Load("unknown.scn.mireo", missing));
    EXPECT_FALSE(missing);
}

TEST_F(RenderModellerTest, ChildrenAreAttachedBeforeTheirParametersAndNestToAnyDepth)
{
    const std::string bytes = Bytes()
                                  .Header("Test Scene", "Root", "Scene")
                                  .Parameter("Before", 0x2001).U32(1)
                                  .Child("Outer")
                                  .Parameter("Width", 0x2002).F32(2.0f)
                                  .Child("Inner")
                                  .Parameter("Depth", 0x2001).U32(3)
                                  .U32(5)
                                  .U32(5)
                                  .U32(77)  // an unknown tag: one word skipped
                                  .Child("Open")  // closed by the end of the file
                                  .Child("Deeper")
                                  .text;
    ObjectRef root;
    ASSERT_TRUE(LoadBytes(bytes, root));
    Node& node = AsNode(root);
    EXPECT_EQ(node.journal, (std::vector<std::string>{"set Before", "child Outer", "child Open"}));
    ASSERT_EQ(node.children.Count(), 2u);
    Node& outer = AsNode(node.children[0]);
    EXPECT_EQ(outer.journal, (std::vector<std::string>{"set Width", "child Inner"}));
    EXPECT_EQ(AsNode(outer.children[0]).journal, (std::vector<std::string>{"set Depth"}));
    EXPECT_EQ(AsNode(node.children[1]).children.Count(), 1u);
}

TEST_F(RenderModellerTest, UnknownObjectsAndValuesAreReportedByLogLevel)
{
    const std::string bytes = Bytes()
                                  .Header("Test Scene", "Root", "Scene")
                                  .Child("Ghost", "Vanished Class", "Model")
                                  .Parameter("Colour", 0x2001).U32(1)
                                  .Child("Below")
                                  .U32(5)
                                  .U32(5)
                                  .Child("Odd", "Test Model", "No Such Kind")
                                  .U32(5)
                                  .Parameter("Nested", 7)
                                  .Parameter("Future", 0x3000)
                                  .Parameter("Refused", 0x2002).F32(1.0f)
                                  .Parameter("Refused Points", 0x1001).U32(0)
                                  .Parameter("Kept", 0x2000).Byte(2)
                                  .text;
    const struct {
        uint32_t level;
        std::string log;
    } cases[] = {
        {2, ""},
        {3,
         "Warning: Unknown object \"Vanished Class\" of type \"Model\"\n"
         "Warning: Unknown object \"Test Model\" of type \"No Such Kind\"\n"
         "Warning: Unknown parameter Nested of object Root\n"
         "Warning: Unknown parameter Future of object Root\n"},
        {4,
         "Warning: Unknown object \"Vanished Class\" of type \"Model\"\n"
         "Warning: Can not set parameter Colour of object Ghost\n"
         "Warning: Unknown object \"Test Model\" of type \"No Such Kind\"\n"
         "Warning: Unknown parameter Nested of object Root\n"
         "Warning: Unknown parameter Future of object Root\n"
         "Warning: Can not set parameter Refused of object Root\n"
         "Warning: Can not set point 3d list Refused Points of object Root\n"},
    };
    for (const auto& c : cases) {
        SetLogLevel(c.level);
        kernel_.log.lines.clear();
        ObjectRef root;
        ASSERT_TRUE(LoadBytes(bytes, root)) << c.level;
        EXPECT_EQ(kernel_.log.lines, c.log) << c.level;
        Node& node = AsNode(root);
        EXPECT_EQ(node.children.Count(), 0u) << "unknown objects are dropped with what they hold";
        ASSERT_EQ(node.order.size(), 1u);
        EXPECT_TRUE(node.scalars[0] == Variant::FromBoolean(true)) << "any non-zero byte is true";
    }
}

TEST_F(RenderModellerTest, PointListsFollowThePrecisionOfTheParameter)
{
    const std::string bytes = Bytes()
                                  .Header("Test Scene", "", "Scene")
                                  .Parameter("Doubles", 0x1001).U32(1).F32(1.5f).F32(-2.0f).F32(0.25f)
                                  .Parameter("Points3D", 0x1201).U32(1)
                                  .text;
    std::string withDoubles = bytes;
    for (double d : {3.5, 4.0, -0.5}) {
        withDoubles.append(reinterpret_cast<const char*>(&d), sizeof d);
    }
    ObjectRef root;
    ASSERT_TRUE(LoadBytes(withDoubles, root));
    Node& node = AsNode(root);
    ASSERT_EQ(node.doubles.Count(), 1u);
    EXPECT_EQ(node.doubles[0], (Point3DDouble{1.5, -2.0, 0.25}));
    ASSERT_EQ(node.points3D.Count(), 1u);
    EXPECT_EQ(node.points3D[0], (Point3D{3.5f, 4.0f, -0.5f}));
}

TEST_F(RenderModellerTest, StoredOrthonormalFramesAreChecked)
{
    Frame mirror;
    mirror.axisZ[2] = -1.0f;  // left-handed
    Frame sheared;
    sheared.axisY[0] = 0.5f;
    const struct {
        const char* what;
        Frame frame;
        FrameMode stored;
        FrameMode read;
    } cases[] = {
        {"rigid", Frame::Identity, FrameMode::Orthonormal, FrameMode::Orthonormal},
        {"scaled", ScaledFrame(), FrameMode::Orthonormal, FrameMode::General},
        {"mirror", mirror, FrameMode::Orthonormal, FrameMode::General},
        {"sheared", sheared, FrameMode::Orthonormal, FrameMode::General},
        {"scaled as general", ScaledFrame(), FrameMode::General, FrameMode::General},
        {"scaled as orthogonal", ScaledFrame(), FrameMode::Orthogonal, FrameMode::Orthogonal},
    };
    for (const auto& c : cases) {
        Frame stored = c.frame;
        stored.mode = c.stored;
        const std::string bytes = Bytes()
                                      .Header("Test Scene", "", "Scene")
                                      .Parameter("Pivot", 0x2006)
                                      .FrameRecord(stored)
                                      .Parameter("Transforms", 0x1003)
                                      .U32(1)
                                      .FrameRecord(stored)
                                      .text;
        ObjectRef root;
        ASSERT_TRUE(LoadBytes(bytes, root)) << c.what;
        Node& node = AsNode(root);
        EXPECT_EQ(node.scalars[0].GetTransform().mode, c.read) << c.what;
        ASSERT_EQ(node.frames.Count(), 1u);
        EXPECT_EQ(node.frames[0].mode, c.read) << c.what;
        EXPECT_EQ(node.frames[0].axisY[0], stored.axisY[0]) << c.what;
    }
}

// Damaged files: each is refused with an error line (or read as far as it
// is sound), never read past its end, never allocated beyond its size.
TEST_F(RenderModellerTest, DamagedFilesAreRefusedWithAnError)
{
    const Bytes header = Bytes().Header("Test Scene", "Root", "Scene");
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"tag cut short", header.text + std::string("\x06\x00", 2)},
        {"parameter name longer than the file", header.text + Bytes().U32(6).U32(0x7FFFFFFF).text},
        {"value cut off", header.text + Bytes().Parameter("Scale", 0x2002).text + "\x01"},
        {"list count beyond the file", header.text + Bytes().Parameter("Points3D", 0x1001).U32(0xFFFFFFFF).text},
        {"double list beyond the file", header.text + Bytes().Parameter("Doubles", 0x1201).U32(0x10000000).text},
        {"transform list beyond the file", header.text + Bytes().Parameter("Transforms", 0x1003).U32(1000).text},
        {"matrix beyond the file",
         header.text + Bytes().Parameter("Grid", 0x2004).U32(0xFFFFFFFF).U32(0xFFFFFFFF).text},
        {"spectrum beyond the file", header.text + Bytes().Parameter("Emission", 0x2008).F32(1).F32(2).U32(99).text},
        {"picture beyond the file",
         header.text + Bytes().Parameter("Picture", 0x1004).U32(0x10000).U32(0x10000).text},
        {"child names cut off", header.text + Bytes().U32(4).Str("./Nodes/A").U32(400).text},
        {"damage inside a child", header.text + Bytes().Child("A").Parameter("Count", 0x2001).text},
    };
    for (const auto& c : cases) {
        kernel_.log.lines.clear();
        ObjectRef root;
        EXPECT_FALSE(LoadBytes(c.bytes, root)) << c.what;
        EXPECT_NE(kernel_.log.lines.find("Error: Damaged scene file "), std::string::npos) << c.what;
        EXPECT_EQ(Modeller().GetLoadState(), 0) << c.what;
        EXPECT_EQ(Modeller().GetProgress(nullptr), 0.0f) << c.what;
    }

    kernel_.log.lines.clear();
    ObjectRef root;
    EXPECT_FALSE(LoadBytes(Bytes().U32(2).Str("cut").text, root));
    EXPECT_EQ(kernel_.log.lines, "Error: Wrong version of preview data.\n");
}

TEST_F(RenderModellerTest, EveryPrefixOfAFileReadsSafely)
{
    ObjectRef source;
    source.InitNew(new Node(KindScene, "Test Scene"));
    Node& node = AsNode(source);
    ObjectRef child;
    child.InitNew(new Node(KindModel, "Test Model"));
    child->SetName(String("Leg"));
    AsNode(child).Put("Height", Variant::FromReal(0.7f));
    node.SetChildByName(String("./Nodes/Leg"), child, KindModel);
    node.points3D.Append({1.0f, 2.0f, 3.0f});
    node.Put("Points3D", Variant::FromList(&node.points3D, 2001, true));
    node.Put("Name", Variant::FromString(String("table")));
    RgbPixelBuffer preview;
    preview.pixels.Reserve(1);
    preview.pixels.SetCount(1);
    preview.rows = preview.columns = 1;
    ASSERT_TRUE(Save("whole.scn.mireo", source, &preview));
    const std::string whole = Read("whole.scn.mireo");
    SetLogLevel(0);
    for (size_t size = 0; size <= whole.size(); ++size) {
        ObjectRef root;
        RgbPixelBuffer read;
        Write("prefix.scn.mireo", whole.substr(0, size));
        ObjectStack stack(&kernel_);
        Modeller().Load(PathOf("prefix.scn.mireo"), root, &read, stack);
    }
    ObjectRef root;
    EXPECT_TRUE(LoadBytes(whole, root));
}

TEST_F(RenderModellerTest, NestingDepthIsBounded)
{
    Bytes deep = Bytes().Header("Test Scene", "", "Scene");
    for (uint32_t i = 0; i < RenderModeller::kMaxNestingDepth + 10; ++i) {
        deep.Child("n");
    }
    ObjectRef root;
    EXPECT_FALSE(LoadBytes(deep.text, root));
    EXPECT_NE(kernel_.log.lines.find("nested too deeply"), std::string::npos);

    // A cycle of children is refused on saving and leaves no file.
    ObjectRef a;
    a.InitNew(new Node(KindScene, "Test Scene"));
    AsNode(a).children.Append(a);
    EXPECT_FALSE(Save("cycle.scn.mireo", a));
    EXPECT_FALSE(FileExists(At("cycle.scn.mireo").c_str()));
    AsNode(a).children.Destroy();
}

TEST_F(RenderModellerTest, FailedSaveKeepsThePreviousFile)
{
    ObjectRef root;
    root.InitNew(new Node(KindScene, "Test Scene"));
    Write("kept.scn.mireo", "previous");
    ObjectRef cycle;
    cycle.InitNew(new Node(KindModel, "Test Model"));
    AsNode(root).children.Append(cycle);
    AsNode(cycle).children.Append(cycle);
    EXPECT_FALSE(Save("kept.scn.mireo", root));
    EXPECT_EQ(Read("kept.scn.mireo"), "previous");
    AsNode(cycle).children.Destroy();

    EXPECT_FALSE(Save("missing-folder/room.scn.mireo", root));
    ASSERT_TRUE(Save("kept.scn.mireo", root));
    EXPECT_NE(Read("kept.scn.mireo"), "previous");
    EXPECT_EQ(ListFilesPatterns(At("").c_str(), "*.part*").Count(), 0u);
}

}  // namespace
}  // namespace mireo
