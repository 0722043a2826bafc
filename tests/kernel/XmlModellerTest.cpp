// Scenes and objects saved to and loaded from scene XML (plain, zipped and
// with separate mesh files) through the kernel and the XML Modeller, and
// the reader's answers to damaged and hostile documents.

#include "kernel/XmlModeller.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <string>
#include <vector>

#include "core/object/Appearance.h"
#include "core/object/Model.h"
#include "core/object/ObjectStack.h"
#include "core/object/Point3DDouble.h"
#include "core/object/Variant.h"
#include "core/runtime/KernelSettings.h"
#include "core/runtime/ModuleRegistry.h"
#include "core/runtime/RenderModeller.h"
#include "kernel/BuiltinModuleTable.h"
#include "kernel/Kernel.h"
#include "kernel/RenderCoreSetup.h"
#include "scene/Light.h"
#include "scene/OmniLight.h"
#include "scene/RawModeller.h"
#include "scene/Scene.h"
#include "scene/Sphere.h"
#include "scene/StandardCamera.h"
#include "scene/TriangularMesh.h"
#include "shading/BasicMaterial.h"
#include "tests/kernel/ModellerKernelTest.h"
#include "tests/kernel/KernelTestModules.h"
#include "tests/scene/MeshTestMeshes.h"

namespace mireo {
namespace {

std::string Text(const String& text) { return text.GetText(); }

// An object of no registered kind whose list parameters of every written
// and read type are kept as they arrive.
class ListHolder : public Object {
public:
    String GetClassName() const override { return String("List Holder"); }
    StringArray GetParameterNames(ObjectStack*) override
    {
        StringArray names;
        for (const char* name : {"Shorts", "Reals", "Frames", "Doubles", "Indices", "Text"}) names.Append(String(name));
        return names;
    }
    int32_t GetParameterType(const String& name, ObjectStack*) override
    {
        if (name == "Shorts") return 2006;
        if (name == "Reals") return 2010;
        if (name == "Frames") return 2003;
        if (name == "Doubles") return 2008;
        if (name == "Indices") return 2011;
        if (name == "Text") return 4;
        return 0;
    }
    bool GetParameter(const String& name, Variant& value, ObjectStack*) override
    {
        if (name == "Shorts") value = Variant::FromList(&shorts, 2006, true);
        else if (name == "Reals") value = Variant::FromList(&reals, 2010, true);
        else if (name == "Frames") value = Variant::FromList(&frames, 2003, true);
        else if (name == "Doubles") value = Variant::FromList(&doubles, 2008, true);
        else if (name == "Indices") value = Variant::FromList(&indices, 2011, true);
        else if (name == "Text") value = Variant::FromString(text);
        else return false;
        return true;
    }
    bool SetParameter(const String& name, const Variant& value, ObjectStack*) override
    {
        if (name == "Text") {
            text = value.GetString();
            return true;
        }
        void* list = value.GetDataPointer();
        if (list == nullptr) return false;
        if (name == "Shorts") shorts = *static_cast<Array<uint16_t>*>(list);
        else if (name == "Reals") reals = *static_cast<Array<float>*>(list);
        else if (name == "Frames") frames = *static_cast<Array<Frame>*>(list);
        else if (name == "Doubles") doubles = *static_cast<Point3DDoubleList*>(list);
        else if (name == "Indices") indices = *static_cast<IndexList*>(list);
        else return false;
        return true;
    }

    Array<uint16_t> shorts;
    Array<float> reals;
    Array<Frame> frames;
    Point3DDoubleList doubles;
    IndexList indices;
    String text;
};

class XmlModellerTest : public ModellerKernelTest {
protected:
    XmlModeller& Modeller() { return modeller_; }

    // Loads the text as a document into the target through the modeller.
    bool LoadText(const std::string& text, ObjectRef& target, const char* name = "doc.xml")
    {
        Write(name, text);
        ObjectStack stack(kernel_.Get());
        return modeller_.Load(String(At(name).c_str()), target, nullptr, stack);
    }

    // Models with a mesh, a sphere and a second mesh, a light with its
    // emittance, a camera and an appearance with a material.
    void BuildScene()
    {
        Scene& scene = CurrentScene();
        scene.SetName(String("Studio"));
        ObjectStack stack(kernel_.Get());
        ObjectStack::Scope inScene(&stack, &scene);

        AddOakAppearance(scene);

        const char* names[] = {"Body", nullptr, "Wheel"};
        for (const char* name : names) {
            ObjectRef model;
            model.InitNew(new Model());
            model->SetName(String(name != nullptr ? name : "Ball"));
            if (name != nullptr) {
                auto* mesh = new TriangularMesh();
                MakeCube(*mesh);
                mesh->SetName(String(name));
                mesh->mapChannels.Grow(2);
                for (uint32_t i = 0; i < mesh->vertexList.Count(); ++i) {
                    mesh->mapChannels[0].Append({float(i), 0.5f});
                    mesh->mapChannels[1].Append({0.25f, float(i) / 8});
                }
                mesh->selectionLists.Grow(1);
                mesh->selectionLists[0].Append(3);
                static_cast<Model&>(*model).SurfaceSlot().ResetNew(mesh);
                model->SetParameter(String("Appearance"), Variant::FromText("Oak"), &stack);
            } else {
                static_cast<Model&>(*model).SurfaceSlot().ResetNew(new Sphere());
            }
            Frame moved;
            moved.origin[0] = 2.5f;
            model->SetParameter(String("Frame"), Variant::FromTransform(moved), &stack);
            scene.models.Append(model);
        }

        AddLamp(scene);

        ObjectRef camera;
        camera.InitNew(new StandardCamera());
        camera->SetName(String("Front"));
        camera->SetParameter(String("Shutter Speed"), Variant::FromReal(125.0f), &stack);
        scene.cameras.Append(camera);
        scene.EnsureCurrentModel();
    }

    // The loaded scene holds what BuildScene made.
    void ExpectStudio(const ObjectRef& loaded)
    {
        ASSERT_TRUE(loaded);
        ASSERT_EQ(loaded->GetKind(), KindScene);
        const Scene& scene = static_cast<const Scene&>(*loaded);
        EXPECT_EQ(Text(scene.GetLabelConst()), "Studio");
        ASSERT_EQ(scene.models.Count(), 3u);
        const Model& body = static_cast<const Model&>(*scene.models[0]);
        ASSERT_TRUE(body.SurfaceSlot());
        ASSERT_TRUE(body.AppearanceSlot());
        EXPECT_EQ(body.AppearanceSlot().Get(), scene.appearanceProxies[0].Get());
        const auto& mesh = static_cast<const TriangularMesh&>(*body.SurfaceSlot());
        EXPECT_EQ(Text(mesh.GetLabelConst()), "Body");
        EXPECT_EQ(mesh.vertexList.Count(), 8u);
        EXPECT_EQ(mesh.indexList.Count(), 36u);
        ASSERT_EQ(mesh.mapChannels.Count(), 2u);
        EXPECT_EQ(mesh.mapChannels[0][7].u, 7.0f);
        EXPECT_EQ(mesh.mapChannels[1][2].v, 0.25f);
        ASSERT_EQ(mesh.selectionLists.Count(), 1u);
        EXPECT_EQ(mesh.selectionLists[0][0], 3u);
        EXPECT_TRUE(static_cast<const Model&>(*scene.models[1]).SurfaceSlot()->GetClassName() == "Sphere");
        Variant frame;
        ASSERT_TRUE(scene.models[2]->GetParameter(String("Frame"), frame, nullptr));
        EXPECT_EQ(frame.GetTransform().origin[0], 2.5f);
        ASSERT_EQ(scene.lights.Count(), 1u);
        Variant power;
        const auto& lamp = static_cast<const Light&>(*scene.lights[0]);
        ASSERT_TRUE(lamp.emittance);
        ASSERT_TRUE(lamp.emittance->GetParameter(String("Power"), power, nullptr));
        EXPECT_EQ(power.RealValue(), 250.0f);
        EXPECT_EQ(lamp.frame.origin[2], 4.0f);
        ASSERT_EQ(scene.cameras.Count(), 1u);
        EXPECT_EQ(Text(scene.cameras[0]->GetLabelConst()), "Front");
        Variant shutter;
        ASSERT_TRUE(scene.cameras[0]->GetParameter(String("Shutter Speed"), shutter, nullptr));
        EXPECT_EQ(shutter.RealValue(), 125.0f);
        ASSERT_EQ(scene.appearanceProxies.Count(), 1u);
        const ObjectRefArray parts = scene.appearanceProxies[0]->GetChildren();
        bool material = false;
        for (const ObjectRef& part : parts) material = material || (part && part->GetClassName() == "Basic Material");
        EXPECT_TRUE(material);
    }

    XmlModeller modeller_;
};

TEST_F(XmlModellerTest, ModellersAreBuiltInInOrder)
{
    const ObjectRefArray& modellers = kernel_->GetModuleList(ListModellers);
    ASSERT_GE(modellers.Count(), 3u);
    EXPECT_EQ(Text(modellers[0]->GetClassName()), "Mireo Raw Modeller");
    EXPECT_EQ(Text(modellers[1]->GetClassName()), "Mireo Render Modeller");
    EXPECT_EQ(Text(modellers[2]->GetClassName()), "XML Modeller");
    EXPECT_EQ(Text(modellers[2]->GetLabelConst()), "XML Modeller");
    EXPECT_EQ(Text(modellers[2]->GetRevision()), "$Revision: 1614 $");

    XmlModeller& xml = Modeller();
    const std::pair<const char*, bool> names[] = {{"a.xml", true},      {"a.XML", true},   {"car.bin.xml", true},
                                                  {"a.Ozx", true},      {"a.mzx", true},   {"a.scn.mireo", false},
                                                  {"a.xml.bak", false}, {"xml", false}};
    for (const auto& [name, accepted] : names) {
        EXPECT_EQ(xml.AcceptsFile(String(name)), accepted) << name;
        EXPECT_EQ(xml.AcceptsFileForSave(String(name)), accepted) << name;
    }
    const StringArray extensions = xml.Extensions();
    ASSERT_EQ(extensions.Count(), 3u);
    EXPECT_EQ(Text(extensions[0]), "ozx");
    EXPECT_EQ(Text(extensions[1]), "mzx");
    EXPECT_EQ(Text(extensions[2]), "xml");
    String stage("x");
    EXPECT_EQ(xml.GetProgress(&stage), 0.0f);
    EXPECT_TRUE(stage.IsEmpty());
}

TEST_F(XmlModellerTest, SceneRoundTripsInEveryContainer)
{
    BuildScene();
    for (const char* name : {"studio.xml", "studio.mzx", "studio.ozx", "car.bin.xml"}) {
        SCOPED_TRACE(name);
        const String path(At(name).c_str());
        log_->lines.clear();
        ASSERT_TRUE(kernel_->Save(path, 1, nullptr)) << log_->lines;
        const ObjectRef saved = kernel_->GetActiveModule(ListScenes);

        String className, label;
        int32_t kind = 0;
        ASSERT_TRUE(kernel_->ReadFileHeader(path, className, label, kind, nullptr));
        EXPECT_EQ(Text(className), "Scene");
        EXPECT_EQ(Text(label), "Studio");
        EXPECT_EQ(kind, KindScene);

        ASSERT_TRUE(kernel_->Load(path, false, nullptr));
        EXPECT_EQ(log_->lines.find("Error"), std::string::npos) << log_->lines;
        EXPECT_EQ(log_->lines.find("Unknown"), std::string::npos) << log_->lines;
        const ObjectRef loaded = kernel_->GetActiveModule(ListScenes);
        ASSERT_NE(loaded.Get(), saved.Get());
        ExpectStudio(loaded);
        // The next save starts from the loaded scene.
    }
}

TEST_F(XmlModellerTest, ZippedDocumentIsOneEntryNamedAfterTheArchive)
{
    BuildScene();
    ASSERT_TRUE(kernel_->Save(String(At("scene.mzx").c_str()), 1, nullptr));
    EXPECT_FALSE(FileExists(At("scene_tmp.xml").c_str()));
    int error = 0;
    zip_t* archive = zip_open(At("scene.mzx").c_str(), ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(zip_get_num_entries(archive, 0), 1);
    EXPECT_STREQ(zip_get_name(archive, 0, 0), "scene.xml");
    zip_discard(archive);

    // An upper-case ending is written as plain text and then read as zipped.
    ASSERT_TRUE(kernel_->Save(String(At("plain.MZX").c_str()), 1, nullptr));
    EXPECT_EQ(Read("plain.MZX").rfind("<!-- \"", 0), 0u);
    log_->lines.clear();
    ObjectRef target;
    ObjectStack stack(kernel_.Get());
    EXPECT_FALSE(Modeller().Load(String(At("plain.MZX").c_str()), target, nullptr, stack));
    EXPECT_EQ(log_->lines, "Error: Early end of file encountered.\n");
}

TEST_F(XmlModellerTest, WriteErrorsFailTheSave)
{
    if (!FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    BuildScene();
    ObjectRef scene(&CurrentScene());
    ObjectStack stack(kernel_.Get());
    EXPECT_FALSE(Modeller().Save(String("/dev/full"), scene, nullptr, stack));
    EXPECT_FALSE(Modeller().Save(String(At("no/folder/x.xml").c_str()), scene, nullptr, stack));
}

TEST_F(XmlModellerTest, BinaryXmlKeepsMeshesInNumberedFiles)
{
    BuildScene();
    // A label that would name a file outside the mesh folder.
    static_cast<Model&>(*CurrentScene().models[2]).SurfaceSlot()->SetName(String("../../Wheel"));
    ASSERT_TRUE(kernel_->Save(String(At("car.bin.xml").c_str()), 1, nullptr));
    EXPECT_TRUE(FileExists(At("car_meshes/0.Body.mesh.mireo").c_str()));
    EXPECT_TRUE(FileExists(At("car_meshes/2..._.._Wheel.mesh.mireo").c_str()));
    const std::string text = Read("car.bin.xml");
    EXPECT_NE(text.find("<Link Identifier=\"Body\" Name=\"Body\" File=\"./car_meshes/0.Body.mesh.mireo\"/>"),
              std::string::npos)
        << text;
    // The sphere is written inline and uses up number 1.
    EXPECT_NE(text.find("Label=\"Sphere\""), std::string::npos);
    EXPECT_FALSE(FileExists(At("car_meshes/1.mesh.mireo").c_str()));

    ASSERT_TRUE(kernel_->Load(String(At("car.bin.xml").c_str()), false, nullptr));
    const Scene& scene = static_cast<const Scene&>(*kernel_->GetActiveModule(ListScenes));
    ASSERT_EQ(scene.models.Count(), 3u);
    const auto& wheel = static_cast<const TriangularMesh&>(*static_cast<const Model&>(*scene.models[2]).SurfaceSlot());
    EXPECT_EQ(Text(wheel.GetLabelConst()), "../../Wheel");
    EXPECT_EQ(wheel.indexList.Count(), 36u);
}

TEST_F(XmlModellerTest, ListsOfEveryTypeRoundTrip)
{
    ObjectRef holder;
    holder.InitNew(new ListHolder());
    auto& lists = static_cast<ListHolder&>(*holder);
    for (uint16_t v : {uint16_t(0), uint16_t(65535), uint16_t(7)}) lists.shorts.Append(v);
    for (float v : {0.5f, -1e-7f, 3.14159274f}) lists.reals.Append(v);
    Frame rotated;
    rotated.axisX[0] = 0.0f, rotated.axisX[1] = 1.0f;
    rotated.axisY[0] = -1.0f, rotated.axisY[1] = 0.0f;
    rotated.origin[2] = 9.0f;
    Frame scaled;
    scaled.axisX[0] = scaled.axisY[1] = scaled.axisZ[2] = 2.0f;
    lists.frames.Append(rotated);
    lists.frames.Append(scaled);
    for (uint32_t v : {0u, 4000000000u}) lists.indices.Append(v);
    lists.doubles.Append({1.0, 2.0, 3.0});
    lists.text = String("two\nlines and \"quotes\"");
    lists.SetName(String("Lists"));
    ObjectStack stack(kernel_.Get());
    ASSERT_TRUE(Modeller().Save(String(At("lists.xml").c_str()), holder, nullptr, stack));
    const std::string text = Read("lists.xml");
    EXPECT_NE(text.find("<Parameter Name=\"Shorts\" Type=\"Fixed 2-Byte List\" Value=\"3\">\n<F x=\"0\"/>\n"
                        "<F x=\"65535\"/>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<R x=\"3.14159\"/>"), std::string::npos);
    EXPECT_EQ(text.find("Doubles"), std::string::npos) << "2008 lists are not written";

    ObjectRef back;
    back.InitNew(new ListHolder());
    ASSERT_TRUE(Modeller().Load(String(At("lists.xml").c_str()), back, nullptr, stack)) << log_->lines;
    const auto& read = static_cast<const ListHolder&>(*back);
    EXPECT_EQ(Text(read.GetLabelConst()), "Lists");
    ASSERT_EQ(read.shorts.Count(), 3u);
    EXPECT_EQ(read.shorts[1], 65535);
    ASSERT_EQ(read.reals.Count(), 3u);
    EXPECT_EQ(read.reals[2], 3.14159f) << "six significant digits";
    ASSERT_EQ(read.frames.Count(), 2u);
    EXPECT_EQ(read.frames[0].mode, FrameMode::Orthonormal);
    EXPECT_EQ(read.frames[0].axisY[0], -1.0f);
    EXPECT_EQ(read.frames[0].origin[2], 9.0f);
    EXPECT_EQ(read.frames[1].mode, FrameMode::General);
    ASSERT_EQ(read.indices.Count(), 2u);
    EXPECT_EQ(read.indices[1], 4000000000u);
    // A value with a double quote is saved between single quotes.
    EXPECT_EQ(Text(read.text), "two\nlines and \"quotes\"");
}

TEST_F(XmlModellerTest, ReaderToleratesWhatOtherWritersProduce)
{
    const std::string header = "<?xml version=\"1.0\"?>\n<!-- \"/old/place/doc.xml\" -->\n";
    const std::string text =
        header +
        "<Object Identifier=\"x\" Label=\"List Holder\" Name=\"Top\" Type=\"No Such Kind\">\n"
        "<Parameter Name=\"Text\" Value='single quoted'/>\n"
        "<!-- a comment line -->\n"
        "<Object Identifier=\"A\" Label=\"No Such Class\" Name=\"Gone\" Type=\"Surface\">\n"
        "<Parameter Name=\"Radius\" Type=\"Real\" Value=\"2\"/>\n"
        "</Whatever>\n"
        "<Parameter Name=\"Shorts\" Type=\"Fixed 2-Byte List\" Value=\"3\">\n"
        "<F x=\"-1\"/>\n<F x=\"70000\"/>\n<F x=\"junk\"/>\n"
        "< / Parameter >\n"
        "<Parameter\n  Name=\"Doubles\"\tType=\"Point3D List\" Value=\"1\">\n"
        "<P xyz=\"0.1 1e300 -2\"/>\n"
        "</Parameter>\n"
        "<Parameter Name=\"Reals\" Type=\"Real List\" Value=\"2\">\r\n<R x=\"1e99\"/>\r\n<R x=\"nan\"/>\r\n</Parameter>\r\n"
        "</Object>\n";
    ObjectRef target;
    target.InitNew(new ListHolder());
    ASSERT_TRUE(LoadText(text, target)) << log_->lines;
    EXPECT_EQ(Text(GetSceneFolder()), "/old/place/doc.xml");
    const auto& read = static_cast<const ListHolder&>(*target);
    EXPECT_EQ(Text(read.GetLabelConst()), "Top");
    EXPECT_EQ(Text(read.text), "single quoted");
    ASSERT_EQ(read.shorts.Count(), 3u);
    EXPECT_EQ(read.shorts[0], 65535);
    EXPECT_EQ(read.shorts[1], 0);
    EXPECT_EQ(read.shorts[2], 0);
    ASSERT_EQ(read.doubles.Count(), 1u);
    EXPECT_EQ(read.doubles[0].x, 0.1);
    EXPECT_EQ(read.doubles[0].y, 1e300);
    ASSERT_EQ(read.reals.Count(), 2u);
    EXPECT_EQ(read.reals[0], 0.0f) << "out of range";
    EXPECT_EQ(read.reals[1], 0.0f) << "not a number";
    EXPECT_EQ(log_->lines, "Warning: Unknown object \"No Such Class\" of type \"Surface\"\n");
}

TEST_F(XmlModellerTest, DamagedDocumentsFailCleanly)
{
    const std::string root = "<Root Label=\"List Holder\" Name=\"R\" Type=\"None\">\n";
    std::string deep = root;
    for (int i = 0; i < 5000; ++i) deep += "<Object Identifier=\"c\" Label=\"Object\" Name=\"\" Type=\"Object\">\n";
    struct Case {
        const char* name;
        std::string text;
        bool loaded;
        const char* logged;  // a part of the log, or "" for none
    };
    const Case cases[] = {
        {"empty", "", false, "Error: Early end of file encountered.\n"},
        {"no root", "<?xml version=\"1.0\"?>\nhello\n<Other/>\n", false, "Error: Early end of file encountered.\n"},
        {"cut in root line", "<Root Label=\"List Holder\" Na", false, "Error: Early end of file"},
        {"missing end lines", root + "<Parameter Name=\"Text\" Type=\"String\" Value=\"kept\"/>\n", true, ""},
        {"cut in a value", root + "<Parameter Name=\"Text\" Type=\"String\" Value=\"no end", true, ""},
        {"huge count, one item",
         root + "<Parameter Name=\"Reals\" Type=\"Real List\" Value=\"4294967295\">\n<R x=\"1\"/>\n</Parameter>\n", true,
         ""},
        {"negative count", root + "<Parameter Name=\"Indices\" Type=\"Index List\" Value=\"-5\">\n<I i=\"1\"/>\n", true,
         ""},
        {"huge triangle count",
         root + "<Parameter Name=\"Indices\" Type=\"Triangle Index List\" Value=\"2000000000\">\n</Parameter>\n", true,
         ""},
        {"unknown list type", root + "<Parameter Name=\"Text\" Type=\"Color List\" Value=\"1\">\n</Parameter>\n", false,
         "Warning: Unknown type \"Color List\" of parameter \"Text\"\n"},
        {"quote in a typed value", root + "<Parameter Name=\"Text\" Type=\"String\" Value=\"a\"b\"/>\n", false,
         "Warning: Unknown type \"String\" of parameter \"Text\"\n"},
        {"too deep", deep, false, "Error: Objects are nested too deeply.\n"},
        {"binary garbage", std::string("<Root Label=\"\x01\xff\" Name=\0\0\0 Type=\x80>\n<<<<\x00\x01", 40), false, ""},
        {"unknown kind, other class", "<Root Label=\"Camera\" Name=\"\" Type=\"Nothing\">\n</Root>\n", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_->lines.clear();
        ObjectRef target;
        target.InitNew(new ListHolder());
        EXPECT_EQ(LoadText(c.text, target), c.loaded);
        if (*c.logged == 0) EXPECT_EQ(log_->lines.find("Error"), std::string::npos) << log_->lines;
        else EXPECT_NE(log_->lines.find(c.logged), std::string::npos) << log_->lines;
        String stage("x");
        EXPECT_EQ(Modeller().GetProgress(&stage), 0.0f);
        EXPECT_TRUE(stage.IsEmpty());
    }
    // A zipped name whose file is no archive.
    log_->lines.clear();
    ObjectRef target;
    EXPECT_FALSE(LoadText(root, target, "fake.mzx"));
    EXPECT_EQ(log_->lines, "Error: Early end of file encountered.\n");
    ObjectStack stack(kernel_.Get());
    EXPECT_FALSE(Modeller().Load(String(At("missing.xml").c_str()), target, nullptr, stack));
    String className, label;
    int32_t kind = 5;
    EXPECT_FALSE(Modeller().ReadHeaderOnly(String(At("fake.mzx").c_str()), className, label, kind, nullptr));
    EXPECT_EQ(Modeller().GetFileKind(String(At("fake.mzx").c_str())), 0);
}

TEST_F(XmlModellerTest, LinksStayInsideTheDocumentsFolder)
{
    ObjectRef mesh;
    mesh.InitNew(new TriangularMesh());
    MakeCube(static_cast<TriangularMesh&>(*mesh));
    ASSERT_TRUE(kernel_->SaveObjectFile(String(At("parts/cube.mesh.mireo").c_str()), mesh, nullptr) ||
                (CreateFolder(At("parts").c_str(), true) &&
                 kernel_->SaveObjectFile(String(At("parts/cube.mesh.mireo").c_str()), mesh, nullptr)));
    ASSERT_TRUE(kernel_->SaveObjectFile(String(At("outside.mesh.mireo").c_str()), mesh, nullptr));
    CreateFolder(At("docs").c_str(), true);
    Write("docs/loop.xml", "<Root Label=\"Model\" Name=\"\" Type=\"Model\">\n"
                           "<Link Identifier=\"Surface\" File=\"./loop.xml\"/>\n</Root>\n");

    const std::string begin = "<Root Label=\"Model\" Name=\"M\" Type=\"Model\">\n";
    struct Case {
        const char* name;
        std::string link;
        bool attached;
    };
    const Case cases[] = {
        {"relative inside", "<Link Identifier=\"Surface\" Name=\"Cube\" File=\"./../parts/cube.mesh.mireo\"/>\n", false},
        {"absolute", "<Link Identifier=\"Surface\" File=\"" + At("outside.mesh.mireo") + "\"/>\n", false},
        {"parent folder", "<Link Identifier=\"Surface\" File=\"../outside.mesh.mireo\"/>\n", false},
        {"missing with content",
         "<Link Identifier=\"Surface\" File=\"./none.mesh.mireo\">\n<Parameter Name=\"X\" Value=\"1\"/>\n</Link>\n",
         false},
        {"self link", "<Link Identifier=\"Surface\" File=\"./loop.xml\"/>\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_->lines.clear();
        ObjectRef target;
        Write("docs/doc.xml", begin + c.link + "</Root>\n");
        ObjectStack stack(kernel_.Get());
        ASSERT_TRUE(Modeller().Load(String(At("docs/doc.xml").c_str()), target, nullptr, stack)) << log_->lines;
        const Model& model = static_cast<const Model&>(*target);
        EXPECT_EQ(bool(model.SurfaceSlot()), c.attached);
        EXPECT_NE(log_->lines.find("Warning: Unable to link file"), std::string::npos) << log_->lines;
    }

    // Inside the folder the link is followed and named.
    Write("parts/doc.xml", begin + "<Link Identifier=\"Surface\" Name=\"Cube\" File=\"cube.mesh.mireo\"/>\n</Root>\n");
    ObjectRef target;
    ObjectStack stack(kernel_.Get());
    ASSERT_TRUE(Modeller().Load(String(At("parts/doc.xml").c_str()), target, nullptr, stack)) << log_->lines;
    const Model& model = static_cast<const Model&>(*target);
    ASSERT_TRUE(model.SurfaceSlot());
    EXPECT_EQ(Text(model.SurfaceSlot()->GetLabelConst()), "Cube");
    EXPECT_EQ(static_cast<const TriangularMesh&>(*model.SurfaceSlot()).FaceCount(), 12u);
}

TEST_F(XmlModellerTest, DocumentMessagesAreUntrusted)
{
    const std::string written = At("written.scn.mireo");
    const std::string text = "<Root Label=\"" + Text(kernel_->GetClassName()) +
                             "\" Name=\"\" Type=\"Kernel\">\n"
                             "<Message Name=\"Save " + written + "\"/>\n"
                             "<Message Name=\"LoadPlugin " + At("evil.so") + "\"/>\n"
                             "</Root>\n";
    Write("kernel.xml", text);
    ObjectRef target(kernel_.Get());
    log_->lines.clear();
    ASSERT_TRUE(kernel_->LoadFile(String(At("kernel.xml").c_str()), target, nullptr)) << log_->lines;
    EXPECT_EQ(target.Get(), kernel_.Get());
    EXPECT_FALSE(FileExists(written.c_str()));
    EXPECT_NE(log_->lines.find("Warning: Message \"Save " + written + "\" failed."), std::string::npos)
        << log_->lines;
    EXPECT_NE(log_->lines.find("Warning: Message \"LoadPlugin"), std::string::npos) << log_->lines;
}

TEST_F(XmlModellerTest, LogLevelsGateTheWarnings)
{
    const std::string text = "<Root Label=\"List Holder\" Name=\"R\" Type=\"None\">\n"
                             "<Parameter Name=\"Nope\" Type=\"Real\" Value=\"1\"/>\n"
                             "<Parameter Name=\"Text\" Type=\"Weird\" Value=\"1\"/>\n"
                             "<Object Identifier=\"A\" Label=\"Nothing\" Name=\"\" Type=\"Surface\">\n</Object>\n"
                             "</Root>\n";
    struct Case {
        uint32_t level;
        std::vector<std::string> present, absent;
    };
    const Case cases[] = {
        {3, {"Warning: Unknown object"}, {"Can not set", "Can not create"}},
        {4,
         {"Warning: Can not set parameter Nope of object R with value 1\n",
          "Warning: Can not create parameter Text of object R with value 1\n", "Unknown object"},
         {}},
        {2, {}, {"Unknown object", "Can not"}},
    };
    for (const Case& c : cases) {
        SetLogLevel(c.level);
        log_->lines.clear();
        ObjectRef target;
        target.InitNew(new ListHolder());
        ASSERT_TRUE(LoadText(text, target));
        for (const std::string& part : c.present) EXPECT_NE(log_->lines.find(part), std::string::npos) << part;
        for (const std::string& part : c.absent) EXPECT_EQ(log_->lines.find(part), std::string::npos) << part;
    }
}

}  // namespace
}  // namespace mireo
