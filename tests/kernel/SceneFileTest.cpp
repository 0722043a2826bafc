// Scenes saved to and loaded from ".scn.mireo" files through the kernel and
// the built-in Render Modeller.

#include <gtest/gtest.h>

#include <string>

#include "core/object/Appearance.h"
#include "core/object/ListValuesEqual.h"
#include "core/object/Model.h"
#include "core/object/ObjectStack.h"
#include "core/object/Variant.h"
#include "core/runtime/KernelSettings.h"
#include "core/runtime/ModuleRegistry.h"
#include "core/runtime/RenderModeller.h"
#include "kernel/BuiltinModuleTable.h"
#include "kernel/Kernel.h"
#include "kernel/RenderCoreSetup.h"
#include "scene/Light.h"
#include "scene/OmniLight.h"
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

// The value as text for comparing; kinds without a text form compare as
// values. Files and texts compare by their text alone.
bool SameValue(const Variant& a, const Variant& b, int32_t parameterType)
{
    if (a.GetKind() == VariantKind::DataPointer || b.GetKind() == VariantKind::DataPointer) {
        return ListValuesEqual(a, b, parameterType);
    }
    String typeA, typeB, textA, textB;
    const bool hasA = a.ToText(typeA, textA);
    const bool hasB = b.ToText(typeB, textB);
    if (hasA != hasB) {
        return false;
    }
    return hasA ? textA == textB : a == b;
}

// Both trees hold the same objects (class, label, kind), children (by
// name, in order) and parameter values.
void ExpectSameTree(Object& a, Object& b, ObjectStack& stack, const std::string& where)
{
    EXPECT_EQ(Text(a.GetClassName()), Text(b.GetClassName())) << where;
    EXPECT_EQ(Text(a.GetLabelConst()), Text(b.GetLabelConst())) << where;
    EXPECT_EQ(a.GetKind(), b.GetKind()) << where;

    const ObjectRefArray childrenA = a.GetChildren();
    const ObjectRefArray childrenB = b.GetChildren();
    std::vector<std::pair<std::string, Object*>> listA, listB;
    for (uint32_t i = 0; i < childrenA.Count(); ++i) {
        if (childrenA[i]) listA.emplace_back(Text(a.GetChildName(i)), childrenA[i].Get());
    }
    for (uint32_t i = 0; i < childrenB.Count(); ++i) {
        if (childrenB[i]) listB.emplace_back(Text(b.GetChildName(i)), childrenB[i].Get());
    }
    ASSERT_EQ(listA.size(), listB.size()) << where;
    for (size_t i = 0; i < listA.size(); ++i) {
        EXPECT_EQ(listA[i].first, listB[i].first) << where;
        ExpectSameTree(*listA[i].second, *listB[i].second, stack, where + "/" + listA[i].first);
    }

    const StringArray names = a.GetParameterNames(&stack);
    const StringArray namesB = b.GetParameterNames(&stack);
    ASSERT_EQ(names.Count(), namesB.Count()) << where;
    for (uint32_t i = 0; i < names.Count(); ++i) {
        EXPECT_EQ(Text(names[i]), Text(namesB[i])) << where;
        Variant valueA, valueB;
        const bool hasA = a.GetParameter(names[i], valueA, &stack);
        const bool hasB = b.GetParameter(names[i], valueB, &stack);
        EXPECT_EQ(hasA, hasB) << where << " " << Text(names[i]);
        if (hasA && hasB) {
            EXPECT_TRUE(SameValue(valueA, valueB, a.GetParameterType(names[i], &stack)))
                << where << " " << Text(names[i]);
        }
    }
}

class SceneFileTest : public ModellerKernelTest {
protected:

    // A scene of every object kind the studio keeps in one.
    void BuildScene()
    {
        Scene& scene = CurrentScene();
        scene.SetName(String("Studio"));
        ObjectStack stack(kernel_.Get());
        ObjectStack::Scope inScene(&stack, &scene);

        AddOakAppearance(scene);

        auto* mesh = new TriangularMesh();
        MakeCube(*mesh);
        mesh->SetName(String("Body"));
        mesh->SetParameter(String("Smoothing Angle"), Variant::FromReal(30.0f), nullptr);
        ObjectRef box;
        box.InitNew(new Model());
        box->SetName(String("Box"));
        static_cast<Model&>(*box).SurfaceSlot().ResetNew(mesh);
        Frame moved;
        moved.origin[0] = 2.5f;
        box->SetParameter(String("Frame"), Variant::FromTransform(moved), &stack);
        box->SetParameter(String("Appearance"), Variant::FromText("Oak"), &stack);
        box->SetParameter(String("Layer"), Variant::FromInteger(3), &stack);
        scene.models.Append(box);

        ObjectRef group;
        group.InitNew(new Model());
        group->SetName(String("Group"));
        ObjectRef ball;
        ball.InitNew(new Model());
        ball->SetName(String("Ball"));
        static_cast<Model&>(*ball).SurfaceSlot().ResetNew(new Sphere());
        static_cast<Model&>(*group).ChildModels().Append(ball);
        scene.models.Append(group);

        AddLamp(scene);

        ObjectRef camera;
        camera.InitNew(new StandardCamera());
        camera->SetName(String("Front"));
        camera->SetParameter(String("Focal Length"), Variant::FromReal(0.05f), &stack);
        camera->SetParameter(String("Resolution"), Variant::FromText("640 480"), &stack);
        scene.cameras.Append(camera);
        scene.EnsureCurrentModel();

        Object& display = *scene.display;
        display.SetParameter(String("ISO"), Variant::FromReal(400.0f), &stack);
        display.SetParameter(String("Gamma"), Variant::FromReal(1.8f), &stack);
        display.SetParameter(String("Bloom"), Variant::FromBoolean(true), &stack);
    }

};

TEST_F(SceneFileTest, TheRenderModellerIsABuiltInModeller)
{
    const ObjectRefArray& modellers = kernel_->GetModuleList(ListModellers);
    ASSERT_GE(modellers.Count(), 2u);
    EXPECT_EQ(Text(modellers[1]->GetClassName()), "Mireo Render Modeller");
    EXPECT_EQ(Text(modellers[1]->GetLabelConst()), "Mireo Render Modeller");
    EXPECT_EQ(kernel_->GetActiveModule(ListModellers), modellers[0]);
}

TEST_F(SceneFileTest, SavedSceneLoadsBackAsTheSameTree)
{
    BuildScene();
    const String path(At("studio.scn.mireo").c_str());
    RgbPixelBuffer preview;
    preview.pixels.Reserve(4);
    preview.pixels.SetCount(4);
    preview.rows = preview.columns = 2;
    preview.pixels[3] = {9, 8, 7};
    ASSERT_TRUE(kernel_->Save(path, 1, &preview)) << log_->lines;
    const ObjectRef saved = kernel_->GetActiveModule(ListScenes);

    String className, label;
    int32_t kind = 0;
    RgbPixelBuffer header;
    ASSERT_TRUE(kernel_->ReadFileHeader(path, className, label, kind, &header));
    EXPECT_EQ(Text(className), "Scene");
    EXPECT_EQ(Text(label), "Studio");
    EXPECT_EQ(kind, KindScene);
    EXPECT_EQ(header.At(1, 1).red, 9);

    log_->lines.clear();
    ASSERT_TRUE(kernel_->Load(path, false, nullptr));
    EXPECT_EQ(log_->lines.find("Warning"), std::string::npos) << log_->lines;
    EXPECT_EQ(log_->lines.find("Error"), std::string::npos) << log_->lines;
    const ObjectRef loaded = kernel_->GetActiveModule(ListScenes);
    ASSERT_TRUE(loaded);
    ASSERT_NE(loaded.Get(), saved.Get());
    ObjectStack stack(kernel_.Get());
    ExpectSameTree(*saved, *loaded, stack, "Scene");

    const Scene& scene = static_cast<const Scene&>(*loaded);
    ASSERT_EQ(scene.models.Count(), 2u);
    const Model& box = static_cast<const Model&>(*scene.models[0]);
    ASSERT_TRUE(box.AppearanceSlot());
    EXPECT_EQ(box.AppearanceSlot().Get(), scene.appearanceProxies[0].Get()) << "bound to the loaded proxy";
    const auto& mesh = static_cast<const TriangularMesh&>(*box.SurfaceSlot());
    EXPECT_EQ(mesh.vertexList.Count(), 8u);
    EXPECT_EQ(mesh.indexList.Count(), 36u);
    EXPECT_EQ(static_cast<const Model&>(*scene.models[1]).ChildModels().Count(), 1u);
    Variant iso, gamma;
    ASSERT_TRUE(scene.display->GetParameter(String("ISO"), iso, &stack));
    ASSERT_TRUE(scene.display->GetParameter(String("Gamma"), gamma, &stack));
    EXPECT_TRUE(iso == Variant::FromReal(400.0f));
    EXPECT_TRUE(gamma == Variant::FromReal(1.8f));
}

TEST_F(SceneFileTest, SettingsAndMaterialsLoadByTheirStoredKind)
{
    BuildScene();
    const String settingsPath(At("fast.rnd.mireo").c_str());
    ASSERT_TRUE(kernel_->Save(settingsPath, 2, nullptr));
    EXPECT_EQ(kernel_->GetModuleList(ListModellers)[1]->GetKind(), KindModeller);
    auto& modeller = static_cast<Modeller&>(*kernel_->GetModuleList(ListModellers)[1]);
    EXPECT_EQ(modeller.GetFileKind(settingsPath), KindRenderSettings);

    ASSERT_TRUE(kernel_->Load(settingsPath, false, nullptr));

    // An object file of another suffix, written and read back by the kernel.
    ObjectRef oak = CurrentScene().appearanceProxies[0];
    const String materialPath(At("OAK.MAT.MIREO").c_str());
    ASSERT_TRUE(kernel_->SaveObjectFile(materialPath, oak, nullptr));
    ObjectRef read;
    ASSERT_TRUE(kernel_->LoadFile(materialPath, read, nullptr));
    ObjectStack stack(kernel_.Get());
    ExpectSameTree(*oak, *read, stack, "Oak");
}

}  // namespace
}  // namespace mireo
