// The COLIMO project: layer images through the image handlers, the project
// file, material pairs and their diffuse colours.

#include "kernel/ColimoProject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/Kernel.h"
#include "core/object/Appearance.h"
#include "scene/Scene.h"
#include "scene/Display.h"
#include "core/object/Film.h"
#include "shading/ConstantTexture.h"
#include "tests/core/foundation/TempFolder.h"
#include "tests/kernel/RecordingImageHandler.h"

namespace mireo {

namespace {

// A material whose only child is a texture under the given name.
class OneTextureMaterial : public Object {
public:
    OneTextureMaterial(const char* childName, const ObjectRef& texture) : childName_(childName), texture_(texture)
    {
    }
    ObjectKind GetKind() const override { return KindMaterial; }
    uint32_t GetChildCount() const override { return 1; }
    ObjectRef* GetChildSlot(uint32_t index) override { return index == 0 ? &texture_ : nullptr; }
    String GetChildName(uint32_t index) const override { return index == 0 ? String(childName_) : String(); }

private:
    const char* childName_;
    ObjectRef texture_;
};

FilmChannel Channel(const char* name, uint32_t subtype = 1)
{
    FilmChannel channel;
    channel.type = 1;
    channel.subtype = subtype;
    channel.name = name;
    EXPECT_TRUE(channel.Allocate(2, 2));
    return channel;
}

class ColimoProjectTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ObjectRef handler;
        handler.InitNew(new RecordingHandler());
        kernel.GetModuleList(ListImageHandlers).Append(handler);
        recorder = static_cast<RecordingHandler*>(handler.Get());
        film.mainChannel = Channel("");
        film.mainChannel.data.assign(12, 3.0f);
    }

    std::vector<std::string> LayerWrites() const
    {
        std::vector<std::string> names;
        for (const auto& write : recorder->films) {
            names.push_back(write.path.substr(write.path.rfind('/') + 1) + "@" + std::to_string(write.selection));
        }
        return names;
    }

    void AddAppearance(const char* name, const ObjectRef& material)
    {
        Scene& scene = static_cast<Scene&>(kernel.EnsureCurrentScene());
        ObjectRef appearance;
        appearance.InitNew(new Appearance());
        appearance->SetName(String(name));
        static_cast<Appearance&>(*appearance).material = material;
        scene.appearanceProxies.Append(appearance);
    }

    Kernel kernel;
    Film film;
    RecordingHandler* recorder = nullptr;
};

}  // namespace

TEST(SanitizeFileNameTest, ReplacesOnlyTheReservedCharacters)
{
    const struct {
        const char* source;
        const char* expected;
    } cases[] = {
        {"Key: light", "Key_ light"},
        {"a\\b/c:d*e?f\"g<h>i|j\nk", "a_b_c_d_e_f_g_h_i_j_k"},
        {"Wood (oak).1", "Wood (oak).1"},
        {"", ""},
    };
    for (const auto& c : cases) {
        String out;
        EXPECT_STREQ(SanitizeFileName(String(c.source), out, '_').GetText(), c.expected) << c.source;
    }
}

TEST_F(ColimoProjectTest, EmptyFilmGivesTheBaseImageAlone)
{
    ASSERT_TRUE(kernel.ExportColimo(String(At("shot.clm").c_str()), film, true, false));
    EXPECT_EQ(LayerWrites(), std::vector<std::string>{"Base Render.exr@0"});
    EXPECT_TRUE(FolderExists(At("shotLayers").c_str()));
    EXPECT_FALSE(FolderExists(At("shotTextures").c_str()));
    EXPECT_EQ(film.mainChannel.data[0], 3.0f);
    const std::string project = Read("shot.clm");
    EXPECT_EQ(project.find("<ColimoElement"), std::string::npos);
    EXPECT_EQ(project.find("realcamera"), std::string::npos);
    EXPECT_EQ(project.rfind("<?xml version=\"1.0\"?>\n<COLIMO_SCENE>\n\n\t<GeneralSettings>\n", 0), 0u);
    EXPECT_NE(project.find("\t\t<renderer>Mireo Render "), std::string::npos);
    EXPECT_NE(project.find("\t\t<layerbase>Base Render.exr</layerbase>\n\t</GeneralSettings>\n\n</COLIMO_SCENE>\n"),
              std::string::npos);
}

TEST_F(ColimoProjectTest, LayersPairsLightsAndDepth)
{
    for (const char* name : {"Wood", "Metal", "Wood S", "Metal S", "Depth", "Norm"}) {
        film.outputChannels.push_back(Channel(name));
    }
    film.lightChannels.push_back(Channel("Key: light"));
    film.lightChannels.push_back(Channel("Fill"));
    film.lightChannels[0].data.assign(12, 1.0f);
    film.lightChannels[1].data.assign(12, 2.0f);
    film.supersamplingX = 2;
    film.supersamplingY = 3;

    ObjectRef texture;
    texture.InitNew(new ConstantTexture(0.25f, 0.5f, 1.0f));
    ObjectRef material;
    material.InitNew(new OneTextureMaterial("./Diffuse/Color", texture));
    AddAppearance("Wood", material);

    // "Metal" has no appearance: the export reports false but finishes.
    EXPECT_FALSE(kernel.ExportColimo(String(At("shot.clm").c_str()), film, true, false));
    const std::vector<std::string> expected = {
        "Base Render.exr@0",         "Wood.exr@33554432",   "Metal.exr@33554433", "Wood S.exr@33554434",
        "Metal S.exr@33554435",      "Depth.exr@33554436",  "Key_ light.exr@16777216",
        "Fill.exr@16777217"};
    EXPECT_EQ(LayerWrites(), expected);
    // Lights recomposed into the main image; supersampling put back.
    EXPECT_EQ(film.mainChannel.data[0], 3.0f);
    EXPECT_EQ(film.supersamplingX, 2u);
    EXPECT_EQ(film.supersamplingY, 3u);

    const std::string project = Read("shot.clm");
    EXPECT_NE(project.find("\t\t<supersampling x=\"2\" y=\"3\"></supersampling>\n"), std::string::npos);
    EXPECT_NE(project.find("\t\t<realcamera>\n\t\t\t<dof focus=\"0.1\" fstop=\"5.6\" length=\"25\" "
                           "scenesize=\"10\">Depth.exr</dof>\n\t\t</realcamera>\n"),
              std::string::npos);
    EXPECT_NE(project.find("\t<ColimoElement name=\"Key: light\" id=\"0\" class=\"4\">\n"
                           "\t\t<blackchannel>Key_ light.exr</blackchannel>\n"
                           "\t\t<shaderchannel></shaderchannel>\n"
                           "\t\t<hue>0</hue>\n\t\t<sat>0</sat>\n\t\t<gain>1</gain>\n\t\t<gamma>1</gamma>\n"
                           "\t\t<color r=\"0.5\" g=\"0.5\" b=\"0.5\">1</color>\n\t</ColimoElement>\n\n"),
              std::string::npos);
    EXPECT_NE(project.find("\t<ColimoElement name=\"Wood\" id=\"0\" class=\"0\">\n"
                           "\t\t<blackchannel>Wood.exr</blackchannel>\n"
                           "\t\t<shaderchannel>Wood S.exr</shaderchannel>\n"),
              std::string::npos);
    EXPECT_NE(project.find("\t\t<color r=\"0.25\" g=\"0.5\" b=\"1\">0</color>\n"), std::string::npos);
    EXPECT_NE(project.find("<ColimoElement name=\"Metal\" id=\"1\" class=\"0\">"), std::string::npos);
    EXPECT_NE(project.find("\t\t<color r=\"0.5\" g=\"0.5\" b=\"0.5\">0</color>\n"), std::string::npos);
}

TEST_F(ColimoProjectTest, ShaderBitMarksThePairsAndNoLightsLeaveTheBase)
{
    film.outputChannels.push_back(Channel("A"));
    film.outputChannels.push_back(Channel("A S", Film::kShaderChannelBit));
    film.outputChannels.push_back(Channel("Extra"));
    AddAppearance("A", ObjectRef());
    ObjectRef display;
    display.InitNew(new Display());
    static_cast<Scene&>(kernel.EnsureCurrentScene()).display = display;
    static_cast<Display&>(*display).focusDistance = 30.0f;

    EXPECT_TRUE(kernel.ExportColimo(String(At("sub/shot.v2.clm").c_str()), film, false, true));
    EXPECT_EQ(LayerWrites(), (std::vector<std::string>{"Base Render.exr@0", "A.exr@33554432", "A S.exr@33554433"}));
    EXPECT_TRUE(FolderExists(At("sub/shot.v2Textures").c_str()));
    const std::string project = Read("sub/shot.v2.clm");
    EXPECT_NE(project.find("<supersampling x=\"1\" y=\"1\">"), std::string::npos);
    EXPECT_EQ(project.find("realcamera"), std::string::npos);
    EXPECT_EQ(film.mainChannel.data[0], 3.0f);
}

TEST_F(ColimoProjectTest, DiffuseSearchSkipsOtherTexturesAndDescendsIntoMaterials)
{
    ObjectRef texture;
    texture.InitNew(new ConstantTexture(0.1f, 0.2f, 0.3f));
    ObjectRef bump;
    bump.InitNew(new OneTextureMaterial("./Bump/Color", texture));
    String file;
    ColimoTextureMapping mapping;
    float colour[3] = {0.5f, 0.5f, 0.5f};
    EXPECT_FALSE(FindDiffuseTexture(kernel, bump, String(), file, mapping, colour, false));
    EXPECT_FALSE(FindDiffuseTexture(kernel, ObjectRef(), String(), file, mapping, colour, false));

    ObjectRef inner;
    inner.InitNew(new OneTextureMaterial("./Diffuse/", texture));
    ObjectRef outer;
    outer.InitNew(new OneTextureMaterial("./Layer/", inner));
    ASSERT_TRUE(FindDiffuseTexture(kernel, outer, String(), file, mapping, colour, false));
    EXPECT_FLOAT_EQ(colour[2], 0.3f);
    EXPECT_TRUE(file.IsEmpty());
}

}  // namespace mireo
