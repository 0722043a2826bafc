// Saving the kernel's document, model files and sky presets through the
// modellers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/Kernel.h"
#include "core/object/Modeller.h"
#include "core/object/Model.h"
#include "core/object/ObjectStack.h"
#include "core/object/Appearance.h"
#include "scene/Light.h"
#include "scene/Scene.h"
#include "scene/SkySettings.h"
#include "scene/RenderSettings.h"
#include "tests/CaseText.h"

namespace mireo {

namespace {

// Writes the names ending with its suffix and records what it was given.
class SavingModeller : public Modeller {
public:
    SavingModeller(const char* suffix, bool succeeds) : suffix_(suffix), succeeds_(succeeds) {}

    bool AcceptsFileForSave(const String& path) override { return path.EndsWith(suffix_); }
    bool Save(const String& path, ObjectRef& object, RgbPixelBuffer* preview, ObjectStack& stack) override
    {
        Kernel& kernel = static_cast<Kernel&>(*stack.GetRoot());
        paths.emplace_back(path.GetText());
        written = object;
        slot = &object;
        this->preview = preview;
        previewRows = preview != nullptr ? preview->rows : 0;
        librariesWhileSaving = kernel.GetModuleList(ListLibraries).Count();
        activeLibraryWhileSaving = bool(kernel.GetActiveModule(ListLibraries));
        return succeeds_;
    }

    std::vector<std::string> paths;
    ObjectRef written;
    ObjectRef* slot = nullptr;
    RgbPixelBuffer* preview = nullptr;
    uint32_t previewRows = 0;
    uint32_t librariesWhileSaving = 99;
    bool activeLibraryWhileSaving = true;

private:
    const char* suffix_;
    bool succeeds_;
};

class KernelSavingTest : public testing::Test {
protected:
    void SetUp() override
    {
        ObjectRef library;
        library.InitNew(new Object());
        kernel.GetModuleList(ListLibraries).Append(library);
        kernel.GetActiveModule(ListLibraries) = library;
    }

    SavingModeller& AddModeller(const char* suffix, bool succeeds = true)
    {
        ObjectRef modeller;
        modeller.InitNew(new SavingModeller(suffix, succeeds));
        kernel.GetModuleList(ListModellers).Append(modeller);
        return static_cast<SavingModeller&>(*modeller);
    }

    Scene& AddScene()
    {
        ObjectRef scene;
        scene.InitNew(new Scene());
        kernel.PushScene(scene);
        return static_cast<Scene&>(*scene);
    }

    Kernel kernel;
};

}  // namespace

struct SaveModeCase {
    uint32_t mode;
    ObjectKind kind;
};
void PrintTo(const SaveModeCase& c, std::ostream* os) { *os << CaseText("mode", c.mode); }

class KernelSaveModeTest : public KernelSavingTest, public testing::WithParamInterface<SaveModeCase> {};

TEST_P(KernelSaveModeTest, WritesTheModesObjectWithoutTheLibraries)
{
    SavingModeller& modeller = AddModeller(".mireo");
    AddScene();
    ASSERT_TRUE(kernel.Save(String("$$/doc.mireo"), GetParam().mode, nullptr));
    ASSERT_EQ(modeller.paths.size(), 1u);
    EXPECT_EQ(modeller.paths[0], std::string(Kernel::ExpandPathMacros(String("$$/doc.mireo")).GetText()));
    ASSERT_TRUE(modeller.written);
    EXPECT_EQ(modeller.written->GetKind(), GetParam().kind);
    EXPECT_EQ(modeller.librariesWhileSaving, 0u);
    EXPECT_FALSE(modeller.activeLibraryWhileSaving);
    // The libraries are back.
    EXPECT_EQ(kernel.GetModuleList(ListLibraries).Count(), 1u);
    EXPECT_TRUE(kernel.GetActiveModule(ListLibraries));
}

INSTANTIATE_TEST_SUITE_P(Modes, KernelSaveModeTest,
                         testing::Values(SaveModeCase{0, KindKernel}, SaveModeCase{1, KindScene},
                                         SaveModeCase{2, KindRenderSettings}, SaveModeCase{3, KindSkySettings}));

TEST_F(KernelSavingTest, ModeAboveThreeFailsWithoutWriting)
{
    SavingModeller& modeller = AddModeller(".mireo");
    EXPECT_FALSE(kernel.Save(String("doc.mireo"), 4, nullptr));
    EXPECT_FALSE(kernel.Save(String("doc.pack.mireo"), 4, nullptr));
    EXPECT_TRUE(modeller.paths.empty());
}

TEST_F(KernelSavingTest, OnlyTheFirstModellerThatWritesTheNameIsAsked)
{
    EXPECT_FALSE(kernel.Save(String("doc.mireo"), 0, nullptr));  // none writes it
    kernel.GetModuleList(ListModellers).Append(ObjectRef());
    SavingModeller& other = AddModeller(".obj");
    SavingModeller& failing = AddModeller(".mireo", false);
    SavingModeller& later = AddModeller(".mireo");
    EXPECT_FALSE(kernel.Save(String("doc.mireo"), 0, nullptr));
    EXPECT_TRUE(other.paths.empty());
    EXPECT_EQ(failing.paths.size(), 1u);
    EXPECT_TRUE(later.paths.empty());
    EXPECT_EQ(kernel.GetModuleList(ListModellers)[0]->GetKind(), KindModeller);  // the empty element got a base modeller
    EXPECT_EQ(kernel.GetModuleList(ListLibraries).Count(), 1u);
}

TEST_F(KernelSavingTest, SettingsAndSkyWithoutAndWithAScene)
{
    SavingModeller& modeller = AddModeller(".mireo");
    // Without a scene: default render settings; empty slots for the scene
    // and the sky.
    ASSERT_TRUE(kernel.Save(String("a.mireo"), 2, nullptr));
    ASSERT_TRUE(modeller.written);
    EXPECT_EQ(static_cast<RenderSettings&>(*modeller.written).sampleLimit, RenderSettings().sampleLimit);
    ASSERT_TRUE(kernel.Save(String("a.mireo"), 3, nullptr));
    EXPECT_FALSE(modeller.written);
    ASSERT_TRUE(kernel.Save(String("a.mireo"), 1, nullptr));
    EXPECT_FALSE(modeller.written);
    EXPECT_EQ(modeller.slot, &kernel.GetActiveModule(ListScenes));

    Scene& scene = AddScene();
    scene.renderSettings.sampleLimit = 77;
    ASSERT_TRUE(kernel.Save(String("a.mireo"), 2, nullptr));
    EXPECT_EQ(static_cast<RenderSettings&>(*modeller.written).sampleLimit, 77);
    EXPECT_NE(modeller.written.Get(), &scene.renderSettings);

    // The sky preset gets a 150 x 150 preview unless the caller gives one.
    ASSERT_TRUE(kernel.Save(String("a.mireo"), 3, nullptr));
    EXPECT_EQ(modeller.previewRows, 150u);
    RgbPixelBuffer own;
    ASSERT_TRUE(kernel.Save(String("a.mireo"), 3, &own));
    EXPECT_EQ(modeller.preview, &own);
    EXPECT_EQ(own.rows, 0u);
}

TEST_F(KernelSavingTest, SkyPresetSharesTheSunLightsAndCopiesTheDisplay)
{
    ObjectRef sky;
    EXPECT_FALSE(kernel.MakeSkySettings(sky, nullptr, 32, 32));

    Scene& scene = AddScene();
    static_cast<Display&>(*scene.display).iso = 400.0f;
    ObjectRef sun;
    sun.InitNew(new Light());
    static_cast<Light&>(*sun).sunFlags = Light::kSunBit;
    ObjectRef lamp;
    lamp.InitNew(new Light());
    scene.lights.Append(sun);
    scene.lights.Append(lamp);

    RgbPixelBuffer picture;
    ASSERT_TRUE(kernel.MakeSkySettings(sky, &picture, 32, 24));
    SkySettings& preset = static_cast<SkySettings&>(*sky);
    ASSERT_EQ(preset.SunLights().Count(), 1u);
    EXPECT_EQ(preset.SunLights()[0].Get(), sun.Get());
    ASSERT_TRUE(preset.DisplaySlot());
    EXPECT_NE(preset.DisplaySlot().Get(), scene.display.Get());
    EXPECT_EQ(static_cast<Display&>(*preset.DisplaySlot()).iso, 400.0f);
    EXPECT_EQ(preset.GlobalSettingsSlot()->GetKind(), KindGlobalSettings);
    // The enabled sun is marked on the picture.
    ASSERT_EQ(picture.rows, 24u);
    ASSERT_EQ(picture.columns, 32u);
    const Rgb8Pixel marked = picture.At(8, 9);
    EXPECT_EQ(marked.red, 128);
    EXPECT_EQ(marked.blue, 0);
    EXPECT_EQ(picture.At(0, 0).red, 0);

    // A scene without a display gives the preset a default one.
    scene.display.Release();
    ObjectRef bare;
    ASSERT_TRUE(kernel.MakeSkySettings(bare, nullptr, 8, 8));
    ASSERT_TRUE(static_cast<SkySettings&>(*bare).DisplaySlot());
}

TEST_F(KernelSavingTest, ModelFileHoldsTheModelWithWhatItUses)
{
    SavingModeller& modeller = AddModeller(".mod.mireo");
    ObjectRef appearance;
    appearance.InitNew(new Appearance());
    ObjectRef model;
    model.InitNew(new Model());
    static_cast<Model&>(*model).AppearanceSlot() = appearance;

    ASSERT_TRUE(kernel.SaveModelFile(String("a.mod.mireo"), model, nullptr));
    ASSERT_TRUE(modeller.written);
    Scene& scene = static_cast<Scene&>(*modeller.written);
    ASSERT_EQ(scene.models.Count(), 1u);
    EXPECT_EQ(scene.models[0].Get(), model.Get());
    EXPECT_EQ(scene.activeModel.Get(), model.Get());
    ASSERT_EQ(scene.appearanceProxies.Count(), 1u);
    EXPECT_EQ(scene.appearanceProxies[0].Get(), appearance.Get());
    EXPECT_EQ(modeller.preview, nullptr);  // no thumbnail, no preview

    // The model's own thumbnail becomes the preview.
    ASSERT_TRUE(static_cast<Model&>(*model).MakePreview(4, 3));
    ASSERT_TRUE(kernel.SaveModelFile(String("a.mod.mireo"), model, nullptr));
    EXPECT_EQ(modeller.previewRows, 3u);
    // The scene is gone; the caller's reference remains.
    modeller.written.Release();
    EXPECT_EQ(model->GetCountWord() / RefCounted::kOneReference, 1u);
}

}  // namespace mireo
