#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kernel/Kernel.h"
#include "core/runtime/KernelSettings.h"
#include "kernel/MergeOptions.h"
#include "core/object/Modeller.h"
#include "core/object/Camera.h"
#include "core/object/Plane.h"
#include "core/object/RayTracer.h"
#include "core/object/Variant.h"
#include "scene/SurfaceInstance.h"
#include "scene/RenderSettings.h"
#include "tests/scene/SceneTestObjects.h"

namespace mireo {
namespace {

// An appearance with one compared parameter.
class ValuedAppearance : public Appearance {
public:
    StringArray GetParameterNames(ObjectStack*) override
    {
        StringArray names;
        names.Append(String("Value"));
        return names;
    }
    bool GetParameter(const String& name, Variant& out, ObjectStack*) override
    {
        if (!(name == String("Value"))) {
            return false;
        }
        out = Variant::FromInteger(value);
        return true;
    }
    int32_t value = 0;
};

ObjectRef Valued(const char* label, int32_t value)
{
    ObjectRef appearance = MakeNamed<ValuedAppearance>(label);
    static_cast<ValuedAppearance&>(*appearance).value = value;
    return appearance;
}

ObjectRef InstanceOf(const ObjectRef& proxy)
{
    ObjectRef instance;
    instance.InitNew(new SurfaceInstance());
    static_cast<Surface&>(*instance).SetInstanceTarget(proxy);
    return instance;
}

ObjectRef ModelWith(const char* label, const ObjectRef& appearance, const ObjectRef& surfaceProxy = ObjectRef())
{
    ObjectRef model = MakeNamed<Model>(label);
    AsModel(model).AppearanceSlot() = appearance;
    if (surfaceProxy) {
        AsModel(model).SurfaceSlot() = InstanceOf(surfaceProxy);
    }
    return model;
}

Camera& AsCamera(const ObjectRef& reference) { return static_cast<Camera&>(*reference); }

Frame At(float x)
{
    Frame frame;
    frame.origin[0] = x;
    return frame;
}

// A scaled frame: mode General.
Frame Scaled(float x)
{
    Frame frame = At(x);
    frame.axisX[0] = 2.0f;
    frame.mode = FrameMode::General;
    return frame;
}

std::vector<std::string> Labels(const ObjectRefArray& list)
{
    std::vector<std::string> labels;
    for (const ObjectRef& entry : list) {
        labels.push_back(Text(entry->GetLabelConst()));
    }
    return labels;
}

void Fill(ObjectRefArray& list, std::initializer_list<ObjectRef> entries)
{
    for (const ObjectRef& entry : entries) {
        list.Append(entry);
    }
}

MergeOptions Options(int32_t models, int32_t lights, int32_t cameras, int32_t renderSettings, int32_t environment,
                     int32_t materials, int32_t surfaces)
{
    return MergeOptions{models, lights, cameras, renderSettings, environment, materials, surfaces};
}

// Name-collision merges of lists.

TEST(KernelMergeTest, KeepDropsEveryNamesakeAndAddsTheRest)
{
    ObjectRef chair = MakeNamed<Model>("Chair");
    ObjectRefArray kept;
    ObjectRefArray other;
    Fill(kept, {chair});
    ObjectRef unnamed = MakeNamed<Model>(nullptr);
    ObjectRef lower = MakeNamed<Model>("chair");
    Fill(other, {MakeNamed<Model>("Chair"), unnamed, MakeNamed<Model>("Chair"), lower});

    EXPECT_TRUE(Kernel::MergeModelLists(kept, other, MergeOptions::CollisionKeep, nullptr));

    ASSERT_EQ(kept.Count(), 3u);
    EXPECT_EQ(kept[0], chair);
    EXPECT_EQ(kept[1], unnamed);
    EXPECT_EQ(kept[2], lower);
}

TEST(KernelMergeTest, ReplaceMovesTheActiveModelToTheNewOne)
{
    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
    ObjectRef current = MakeNamed<Model>("Chair");
    ObjectRef table = MakeNamed<Model>("Table");
    Fill(s.models, {table, current});
    s.activeModel = current;
    ObjectRef replacement = MakeNamed<Model>("Chair");
    ObjectRefArray other;
    Fill(other, {replacement});

    Kernel::MergeModelLists(s.models, other, MergeOptions::CollisionReplace, &s);

    EXPECT_EQ(s.models[1], replacement);
    EXPECT_EQ(other[0], current);
    EXPECT_EQ(s.activeModel, replacement);
}

TEST(KernelMergeTest, ReplaceMeshAndReplaceMaterialExchangeParts)
{
    for (const int32_t mode : {MergeOptions::CollisionReplaceA, MergeOptions::CollisionReplaceB}) {
        SCOPED_TRACE(mode);
        ObjectRef currentLook = MakeNamed<Appearance>("Current");
        ObjectRef newLook = MakeNamed<Appearance>("New");
        ObjectRef currentMesh = MakeNamed<Plane>("Current");
        ObjectRef newMesh = MakeNamed<Plane>("New");
        ObjectRef current = ModelWith("Chair", currentLook, currentMesh);
        ObjectRef incoming = ModelWith("Chair", newLook, newMesh);
        AsModel(incoming).InterfaceAppearanceSlot() = newLook;
        AsModel(incoming).SetFrame(At(4.0f));
        ASSERT_TRUE(AsModel(current).MakePreview(2, 2));
        Fill(AsModel(current).ChildModels(), {MakeNamed<Model>("Leg")});
        Fill(AsModel(incoming).ChildModels(), {MakeNamed<Model>("Leg"), MakeNamed<Model>("Seat")});
        ObjectRefArray kept;
        ObjectRefArray other;
        Fill(kept, {current});
        Fill(other, {incoming});
        const ObjectRef currentSurface = AsModel(current).SurfaceSlot();

        Kernel::MergeModelLists(kept, other, mode, nullptr);

        Model& result = AsModel(kept[0]);
        EXPECT_EQ(kept[0], current);
        EXPECT_EQ(Text(result.GetLabelConst()), "Chair");
        EXPECT_EQ(*result.PreviewSlot(), nullptr);
        EXPECT_EQ(Labels(result.ChildModels()), (std::vector<std::string>{"Leg", "Seat"}));
        if (mode == MergeOptions::CollisionReplaceA) {
            EXPECT_EQ(result.AppearanceSlot(), currentLook);
            EXPECT_EQ(*static_cast<Surface&>(*result.SurfaceSlot()).GetInstanceTarget(), newMesh);
            EXPECT_EQ(result.GetFrame().origin[0], 4.0f);
            EXPECT_EQ(AsModel(incoming).SurfaceSlot(), currentSurface);
        } else {
            EXPECT_EQ(result.AppearanceSlot(), newLook);
            EXPECT_EQ(result.InterfaceAppearanceSlot(), newLook);
            EXPECT_EQ(result.SurfaceSlot(), currentSurface);
            EXPECT_EQ(result.GetFrame().origin[0], 0.0f);
            EXPECT_EQ(AsModel(incoming).AppearanceSlot(), currentLook);
        }
    }
}

TEST(KernelMergeTest, LightsTakeOrGiveFramesAndPlaces)
{
    for (const int32_t mode : {MergeOptions::CollisionReplaceA, MergeOptions::CollisionReplaceB}) {
        SCOPED_TRACE(mode);
        ObjectRef current = MakeNamed<Light>("Lamp");
        ObjectRef incoming = MakeNamed<Light>("Lamp");
        AsLight(current).frame = At(1.0f);
        AsLight(incoming).frame = Scaled(7.0f);
        Fill(AsLight(incoming).childLights, {MakeNamed<Light>("Bulb")});
        ObjectRefArray kept;
        ObjectRefArray other;
        Fill(kept, {MakeNamed<Light>("Sun"), current});

        Fill(other, {incoming});
        Kernel::MergeLightLists(kept, other, mode, nullptr);

        if (mode == MergeOptions::CollisionReplaceA) {
            // The current light stays with the new light's frame, made orthonormal.
            EXPECT_EQ(kept[1], current);
            EXPECT_EQ(AsLight(current).frame.origin[0], 7.0f);
            EXPECT_EQ(AsLight(current).frame.mode, FrameMode::Orthonormal);
            EXPECT_EQ(AsLight(current).frame.axisX[0], 1.0f);
            EXPECT_EQ(Labels(AsLight(current).childLights), std::vector<std::string>{"Bulb"});
        } else {
            // The new light takes the current light's place and frame.
            EXPECT_EQ(kept[1], incoming);
            EXPECT_EQ(other[0], current);
            EXPECT_EQ(AsLight(incoming).frame.origin[0], 1.0f);
            EXPECT_EQ(AsLight(current).frame.mode, FrameMode::Orthonormal);
        }
    }
}

TEST(KernelMergeTest, CamerasMoveFramesAndTheActiveCameraFollows)
{
    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
    ObjectRef current = MakeNamed<Camera>("View");
    ObjectRef incoming = MakeNamed<Camera>("View");
    AsCamera(current).SetFrame(At(1.0f));
    AsCamera(incoming).SetFrame(At(9.0f));
    Fill(s.cameras, {current});
    s.activeCamera = current;
    ObjectRefArray other;
    Fill(other, {incoming, MakeNamed<Camera>("Top")});

    Kernel::MergeCameraLists(s.cameras, other, MergeOptions::CollisionReplaceB, &s);

    EXPECT_EQ(Labels(s.cameras), (std::vector<std::string>{"View", "Top"}));
    EXPECT_EQ(s.cameras[0], incoming);
    EXPECT_EQ(s.activeCamera, incoming);
    EXPECT_EQ(AsCamera(incoming).GetFrame().origin[0], 1.0f);
    EXPECT_EQ(AsCamera(current).GetFrame().origin[0], 9.0f);

    ObjectRefArray positions;
    ObjectRef mover = MakeNamed<Camera>("View");
    AsCamera(mover).SetFrame(At(5.0f));
    Fill(positions, {mover});
    Kernel::MergeCameraLists(s.cameras, positions, MergeOptions::CollisionReplaceA, &s);
    EXPECT_EQ(s.cameras[0], incoming);
    EXPECT_EQ(AsCamera(incoming).GetFrame().origin[0], 5.0f);
}

// Sharing proxies of equal name.

TEST(KernelMergeTest, EqualAppearancesAreSharedAndDifferentOnesKept)
{
    ObjectRef kept = NewScene();
    ObjectRef other = NewScene();
    ObjectRef wood = Valued("Wood", 1);
    ObjectRef glass = Valued("Glass", 1);
    Fill(AsScene(kept).appearanceProxies, {wood, glass});
    ObjectRef sameWood = Valued("Wood", 1);
    ObjectRef otherGlass = Valued("Glass", 2);
    Fill(AsScene(other).appearanceProxies, {sameWood, otherGlass});
    AsScene(other).activeAppearanceProxy = sameWood;
    ObjectRef model = ModelWith("M", sameWood);
    Fill(AsScene(other).models, {model});
    ObjectRef lamp = MakeNamed<Light>("L");
    AsLight(lamp).interfaceAppearance = sameWood;
    Fill(AsScene(other).lights, {lamp});
    ObjectRef camera = MakeNamed<Camera>("C");
    AsCamera(camera).InterfaceAppearanceSlot() = sameWood;
    Fill(AsScene(other).cameras, {camera});

    EXPECT_TRUE(Kernel::MergeAppearanceProxies(kept, other, true));

    EXPECT_EQ(AsScene(other).appearanceProxies.Count(), 1u);
    EXPECT_EQ(AsScene(other).appearanceProxies[0], otherGlass);
    EXPECT_EQ(AsScene(other).activeAppearanceProxy, otherGlass);
    EXPECT_EQ(AsModel(model).AppearanceSlot(), wood);
    EXPECT_EQ(AsLight(lamp).interfaceAppearance, wood);
    EXPECT_EQ(AsCamera(camera).InterfaceAppearanceSlot(), wood);

    // Without the equality condition every namesake gives way.
    EXPECT_TRUE(Kernel::MergeAppearanceProxies(kept, other, false));
    EXPECT_EQ(AsScene(other).appearanceProxies.Count(), 0u);
}

TEST(KernelMergeTest, NamesakeSurfacesGiveWayAndInstancesFollow)
{
    ObjectRef kept = NewScene();
    ObjectRef other;
    ObjectRef floor = MakeNamed<Plane>("Floor");
    Fill(AsScene(kept).surfaceProxies, {floor});
    EXPECT_TRUE(Kernel::MergeSurfaceProxies(kept, other, false));
    ASSERT_TRUE(other);
    ObjectRef otherFloor = MakeNamed<Plane>("Floor");
    Fill(AsScene(other).surfaceProxies, {otherFloor});
    ObjectRef proxyModel = ModelWith("P", ObjectRef(), otherFloor);
    Fill(AsScene(other).modelProxies, {proxyModel});

    EXPECT_TRUE(Kernel::MergeSurfaceProxies(kept, other, false));

    EXPECT_EQ(AsScene(other).surfaceProxies.Count(), 0u);
    EXPECT_EQ(*static_cast<Surface&>(*AsModel(proxyModel).SurfaceSlot()).GetInstanceTarget(), floor);
}

// Combining two kernels' scenes.

class KernelMergeSceneTest : public testing::Test {
protected:
    void SetUp() override
    {
        Scene::InstallOperations();
        target.GetActiveModule(ListScenes) = NewScene();
        source.GetActiveModule(ListScenes) = NewScene();
        // The current content (source) and the new content (target).
        Fill(S().appearanceProxies, {currentWood});
        Fill(S().models, {currentChair});
        S().activeModel = currentChair;
        Fill(S().lights, {currentLamp});
        S().activeLight = currentLamp;
        S().SetName(String("Current"));
        S().endFrame = 10;
        S().layerMask = 1;
        Fill(T().appearanceProxies, {newWood, newGlass});
        Fill(T().models, {newChair});
        T().activeModel = newChair;
        Fill(T().lights, {newLamp});
        T().activeLight = newLamp;
        T().SetName(String("New"));
        T().endFrame = 20;
        T().layerMask = 2;
        Fill(source.GetModuleList(ListRayTracers), {currentEngine});
        source.GetActiveModule(ListRayTracers) = currentEngine;
        Fill(target.GetModuleList(ListRayTracers), {newEngine});
        target.GetActiveModule(ListRayTracers) = newEngine;
        currentSky = S().globalSettings;
        newSky = T().globalSettings;
    }

    Scene& T() { return AsScene(target.GetActiveModule(ListScenes)); }
    Scene& S() { return AsScene(source.GetActiveModule(ListScenes)); }

    Kernel target;
    Kernel source;
    ObjectRef currentWood = Valued("Wood", 1);
    ObjectRef newWood = Valued("Wood", 2);
    ObjectRef newGlass = Valued("Glass", 1);
    ObjectRef currentChair = ModelWith("Chair", currentWood);
    ObjectRef newChair = ModelWith("Chair", newWood);
    ObjectRef currentLamp = MakeNamed<Light>("Lamp");
    ObjectRef newLamp = MakeNamed<Light>("Lamp");
    ObjectRef currentEngine = MakeNamed<RayTracer>("Current Engine");
    ObjectRef newEngine = MakeNamed<RayTracer>("New Engine");
    ObjectRef currentSky;
    ObjectRef newSky;
};

TEST_F(KernelMergeSceneTest, AllZeroKeepsTheCurrentContent)
{
    const ObjectRef newDisplay = T().display;
    EXPECT_TRUE(target.MergeScene(source, Options(0, 0, 0, 0, 0, 0, 0)));

    EXPECT_EQ(Labels(T().models), std::vector<std::string>{"Chair"});
    EXPECT_EQ(T().models[0], currentChair);
    EXPECT_EQ(T().activeModel, currentChair);
    EXPECT_EQ(T().lights[0], currentLamp);
    EXPECT_EQ(T().activeLight, currentLamp);
    // The new appearances are used by none of the current models.
    ASSERT_EQ(T().appearanceProxies.Count(), 1u);
    EXPECT_EQ(T().appearanceProxies[0], currentWood);
    EXPECT_EQ(T().globalSettings, currentSky);
    EXPECT_EQ(T().endFrame, 10u);
    EXPECT_EQ(T().layerMask, 1);
    EXPECT_NE(T().display, newDisplay);
    EXPECT_EQ(target.GetActiveModule(ListRayTracers), currentEngine);
    EXPECT_EQ(source.GetActiveModule(ListRayTracers), newEngine);
    EXPECT_EQ(Text(T().GetLabelConst()), "Current");
}

TEST_F(KernelMergeSceneTest, AddNewKeepsBothAndTheNewActiveLight)
{
    EXPECT_TRUE(target.MergeScene(source, Options(2, 2, 2, 1, 1, 0, 0)));

    EXPECT_EQ(Labels(T().models), (std::vector<std::string>{"Chair", "Chair"}));
    EXPECT_EQ(T().models[0], currentChair);
    EXPECT_EQ(T().models[1], newChair);
    EXPECT_EQ(T().activeModel, currentChair);
    EXPECT_EQ(T().lights[0], currentLamp);
    EXPECT_EQ(T().lights[1], newLamp);
    EXPECT_EQ(T().activeLight, newLamp);
    // The used new appearance follows under a numbered name; the unused one goes.
    EXPECT_EQ(Labels(T().appearanceProxies), (std::vector<std::string>{"Wood", "Wood #2"}));
    // Environment and render settings 1: the new ones stay.
    EXPECT_EQ(T().globalSettings, newSky);
    EXPECT_EQ(T().endFrame, 20u);
    EXPECT_EQ(target.GetActiveModule(ListRayTracers), newEngine);
}

TEST_F(KernelMergeSceneTest, EqualNamesakeMaterialsAreSharedWithTheCurrentContent)
{
    static_cast<ValuedAppearance&>(*newWood).value = 1;
    EXPECT_TRUE(target.MergeScene(source, Options(2, 0, 0, 0, 0, 2, 0)));

    EXPECT_EQ(Labels(T().appearanceProxies), std::vector<std::string>{"Wood"});
    EXPECT_EQ(AsModel(newChair).AppearanceSlot(), currentWood);
}

TEST_F(KernelMergeSceneTest, UnknownValuesFailButTheOtherKindsAreMerged)
{
    const BitmapEntryRef bitmap = MakeRef<BitmapEntry>();
    target.GetBitmapList().entries.Append(bitmap);
    source.GetBitmapList().entries.Append(bitmap);
    source.GetBitmapList().entries.Append(MakeRef<BitmapEntry>());
    const uint32_t counter = target.GetBitmapList().changeCounter;
    S().SetName(String());

    EXPECT_FALSE(target.MergeScene(source, Options(7, 0, 0, 0, 0, 0, 0)));

    EXPECT_EQ(T().models[0], newChair);
    EXPECT_EQ(T().appearanceProxies.Count(), 2u);
    EXPECT_EQ(T().lights[0], currentLamp);
    EXPECT_EQ(T().globalSettings, currentSky);
    EXPECT_EQ(target.GetBitmapList().Count(), 2u);
    EXPECT_EQ(target.GetBitmapList().changeCounter, counter + 1);
    EXPECT_EQ(Text(T().GetLabelConst()), "Scene");

    for (const MergeOptions& options :
         {Options(0, -1, 0, 0, 0, 0, 0), Options(0, 0, 7, 0, 0, 0, 0), Options(0, 0, 0, 2, 0, 0, 0),
          Options(0, 0, 0, 0, 2, 0, 0)}) {
        EXPECT_FALSE(target.MergeScene(source, options));
    }
    EXPECT_TRUE(target.MergeScene(source, Options(0, 0, 0, 0, 0, 9, -3)));
}

TEST_F(KernelMergeSceneTest, NameCollisionRemovesOnlyWhatTheMergeLeftUnused)
{
    ObjectRef alreadyUnused = Valued("Spare", 5);
    Fill(S().appearanceProxies, {alreadyUnused});
    EXPECT_TRUE(target.MergeScene(source, Options(4, 4, 0, 0, 0, 0, 0)));

    // The new chair replaced the current one; the current wood became unused.
    EXPECT_EQ(T().models[0], newChair);
    EXPECT_EQ(T().activeModel, newChair);
    EXPECT_EQ(Labels(T().appearanceProxies), (std::vector<std::string>{"Spare", "Wood"}));
    EXPECT_EQ(T().appearanceProxies[1], newWood);
    EXPECT_EQ(T().activeAppearanceProxy, alreadyUnused);
    EXPECT_EQ(T().lights[0], newLamp);
    EXPECT_EQ(T().activeLight, newLamp);
}

TEST_F(KernelMergeSceneTest, ASceneIsNeverMergedWithItselfOrAnotherKind)
{
    source.GetActiveModule(ListScenes) = target.GetActiveModule(ListScenes);
    EXPECT_TRUE(target.MergeScene(source, Options(2, 2, 2, 0, 0, 2, 2)));
    EXPECT_EQ(T().models.Count(), 1u);
    EXPECT_EQ(T().lights.Count(), 1u);

    source.GetActiveModule(ListScenes) = MakeNamed<Model>("Not a scene");
    EXPECT_TRUE(target.MergeScene(source, Options(2, 2, 2, 0, 0, 2, 2)));
    EXPECT_EQ(T().models.Count(), 1u);
    EXPECT_EQ(Text(source.GetActiveModule(ListScenes)->GetLabelConst()), "Not a scene");
}

// Merging a file.

class SceneFileModeller : public Modeller {
public:
    bool AcceptsFile(const String& path) override { return path.EndsWith(".scn"); }
    ObjectKind GetFileKind(const String&) override { return KindScene; }
    bool Load(const String&, ObjectRef& target, RgbPixelBuffer*, ObjectStack&) override
    {
        if (fill) {
            fill(AsScene(target));
        }
        return succeeds;
    }
    bool succeeds = true;
    std::function<void(Scene&)> fill;
};

class KernelMergeFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        Scene::InstallOperations();
        modeller.InitNew(new SceneFileModeller());
        kernel.GetModuleList(ListModellers).Append(modeller);
        Fill(kernel.GetModuleList(ListRayTracers), {MakeNamed<RayTracer>("Engine")});
        Loader().fill = [this](Scene& scene) {
            scene.SetName(String("Loaded"));
            scene.models.Append(loadedModel);
        };
    }
    void TearDown() override
    {
        SetCurrentFileFolder(String());
        SetSceneFolder(String());
    }
    SceneFileModeller& Loader() { return static_cast<SceneFileModeller&>(*modeller); }
    void OpenScene()
    {
        kernel.PushScene(NewScene());
        kernel.PushScene(NewScene());
        open = kernel.GetActiveModule(ListScenes);
        open->SetName(String("Open"));
        AsScene(open).models.Append(openModel);
    }

    Kernel kernel;
    ObjectRef modeller;
    ObjectRef open;
    ObjectRef openModel = MakeNamed<Model>("Open Model");
    ObjectRef loadedModel = MakeNamed<Model>("Loaded Model");
};

TEST_F(KernelMergeFileTest, AFailedLoadLeavesTheKernelAsItWas)
{
    OpenScene();
    Loader().succeeds = false;
    const ObjectRefArray scenes = kernel.GetModuleList(ListScenes);
    const ObjectRef modellerBefore = kernel.GetActiveModule(ListModellers);

    EXPECT_EQ(kernel.Merge(String("/nowhere/file.scn"), Options(2, 2, 2, 0, 0, 2, 2)), 0u);

    EXPECT_EQ(kernel.GetActiveModule(ListScenes), open);
    ASSERT_EQ(kernel.GetModuleList(ListScenes).Count(), scenes.Count());
    for (uint32_t i = 0; i < scenes.Count(); ++i) {
        EXPECT_EQ(kernel.GetModuleList(ListScenes)[i], scenes[i]);
    }
    EXPECT_EQ(kernel.GetActiveModule(ListModellers), modellerBefore);
    EXPECT_EQ(kernel.GetModuleList(ListRayTracers).Count(), 1u);
    EXPECT_EQ(Labels(AsScene(open).models), std::vector<std::string>{"Open Model"});
}

TEST_F(KernelMergeFileTest, TheOpenSceneObjectReceivesTheMergedContent)
{
    OpenScene();
    const ObjectRefArray scenes = kernel.GetModuleList(ListScenes);

    EXPECT_EQ(kernel.Merge(String("/nowhere/file.scn"), Options(2, 2, 2, 0, 0, 2, 2)), 1u);

    EXPECT_EQ(kernel.GetActiveModule(ListScenes), open);
    ASSERT_EQ(kernel.GetModuleList(ListScenes).Count(), scenes.Count());
    EXPECT_EQ(kernel.GetModuleList(ListScenes)[1], open);
    EXPECT_EQ(Labels(AsScene(open).models), (std::vector<std::string>{"Open Model", "Loaded Model"}));
    EXPECT_EQ(Text(open->GetLabelConst()), "Open");
    EXPECT_EQ(Holders(loadedModel), 2u);
}

TEST_F(KernelMergeFileTest, WithoutAnOpenSceneANewSceneTakesTheLoadedContent)
{
    EXPECT_EQ(kernel.Merge(String("/nowhere/file.scn"), Options(1, 0, 0, 0, 0, 0, 0)), 1u);

    ASSERT_TRUE(kernel.GetActiveModule(ListScenes));
    EXPECT_EQ(kernel.GetModuleList(ListScenes).Count(), 0u);
    EXPECT_EQ(Labels(AsScene(kernel.GetActiveModule(ListScenes)).models), std::vector<std::string>{"Loaded Model"});
    EXPECT_EQ(Text(kernel.GetActiveModule(ListScenes)->GetName()), "Scene");
}

TEST_F(KernelMergeFileTest, ASettingsFileIsTheWholeMerge)
{
    OpenScene();
    ObjectRef settingsModeller;
    class SettingsModeller : public Modeller {
    public:
        bool AcceptsFile(const String& path) override { return path.EndsWith(".rs"); }
        ObjectKind GetFileKind(const String&) override { return KindRenderSettings; }
        bool Load(const String&, ObjectRef& target, RgbPixelBuffer*, ObjectStack&) override
        {
            static_cast<RenderSettings&>(*target).sampleLimit = 3;
            return true;
        }
    };
    settingsModeller.InitNew(new SettingsModeller());
    kernel.GetModuleList(ListModellers).Append(settingsModeller);

    EXPECT_EQ(kernel.Merge(String("/nowhere/file.rs"), Options(2, 2, 2, 0, 0, 2, 2)), 1u);

    EXPECT_EQ(kernel.GetActiveModule(ListScenes), open);
    EXPECT_EQ(AsScene(open).renderSettings.sampleLimit, 3);
    EXPECT_EQ(Labels(AsScene(open).models), std::vector<std::string>{"Open Model"});
}

}  // namespace
}  // namespace mireo
