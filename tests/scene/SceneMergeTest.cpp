#include <gtest/gtest.h>

#include "core/object/Camera.h"
#include "core/object/Model.h"
#include "core/object/ModelPackage.h"
#include "core/object/Plane.h"
#include "scene/SceneMerge.h"
#include "scene/SurfaceInstance.h"
#include "tests/scene/SceneTestObjects.h"

namespace mireo {
namespace {

constexpr uint32_t kAll = 0xFFFFFFFFu;

ObjectRef InstanceOf(const ObjectRef& proxy)
{
    ObjectRef instance;
    instance.InitNew(new SurfaceInstance());
    static_cast<Surface&>(*instance).SetInstanceTarget(proxy);
    return instance;
}

// A model whose surface is an instance of the proxy.
ObjectRef ModelShowing(const char* label, const ObjectRef& proxy)
{
    ObjectRef model = MakeNamed<Model>(label);
    AsModel(model).SurfaceSlot() = InstanceOf(proxy);
    return model;
}

ObjectRef PackageOf(const ObjectRef& packaged)
{
    ObjectRef package;
    package.InitNew(new ModelPackage());
    *AsModel(package).GetPackagedModel() = packaged;
    return package;
}

std::vector<std::string> Names(const ObjectRefArray& list)
{
    std::vector<std::string> names;
    for (const ObjectRef& entry : list) {
        names.push_back(Text(entry->GetName()));
    }
    return names;
}

TEST(SceneMergeTest, SwapProxyListsExchangesListsAndActiveEntries)
{
    ObjectRef a = NewScene();
    ObjectRef b = NewScene();
    ObjectRef surface = MakeNamed<Plane>("Floor");
    ObjectRef appearance = MakeNamed<Appearance>("Wood");
    AsScene(a).surfaceProxies.Append(surface);
    AsScene(a).activeSurfaceProxy = surface;
    AsScene(b).appearanceProxies.Append(appearance);
    AsScene(b).activeAppearanceProxy = appearance;
    const uint32_t holders = Holders(surface);

    AsScene(a).SwapProxyLists(AsScene(b));

    EXPECT_EQ(Names(AsScene(a).appearanceProxies), std::vector<std::string>{"Wood"});
    EXPECT_EQ(Names(AsScene(b).surfaceProxies), std::vector<std::string>{"Floor"});
    EXPECT_EQ(AsScene(a).activeAppearanceProxy, appearance);
    EXPECT_FALSE(AsScene(a).activeSurfaceProxy);
    EXPECT_EQ(AsScene(b).activeSurfaceProxy, surface);
    EXPECT_EQ(AsScene(a).surfaceProxies.Count(), 0u);
    EXPECT_EQ(Holders(surface), holders);
}

// Target: Wood used by its model. Other: Wood (used by the target after the
// append), Glass (used only as a light's interface appearance), a used and
// an unused surface, a packaged and an unpackaged model proxy.
TEST(SceneMergeTest, MergeProxyListsRenamesClashesAndDropsWhatNothingUses)
{
    ObjectRef target = NewScene();
    ObjectRef other = NewScene();
    Scene& t = AsScene(target);
    Scene& o = AsScene(other);
    ObjectRef wood = MakeNamed<Appearance>("Wood");
    ObjectRef newWood = MakeNamed<Appearance>("Wood");
    ObjectRef glass = MakeNamed<Appearance>("Glass");
    ObjectRef usedSurface = MakeNamed<Plane>("Used");
    ObjectRef unusedSurface = MakeNamed<Plane>("Unused");
    ObjectRef packaged = MakeNamed<Model>("Packaged");
    ObjectRef loose = MakeNamed<Model>("Loose");
    t.appearanceProxies.Append(wood);
    t.activeAppearanceProxy = wood;
    for (const ObjectRef& entry : {newWood, glass}) {
        o.appearanceProxies.Append(entry);
    }
    o.activeAppearanceProxy = glass;
    o.surfaceProxies.Append(unusedSurface);
    o.surfaceProxies.Append(usedSurface);
    o.activeSurfaceProxy = unusedSurface;
    o.modelProxies.Append(loose);
    o.modelProxies.Append(packaged);

    ObjectRef first = ModelShowing("First", usedSurface);
    AsModel(first).AppearanceSlot() = wood;
    ObjectRef second = MakeNamed<Model>("Second");
    AsModel(second).AppearanceSlot() = newWood;
    t.models.Append(first);
    t.models.Append(second);
    t.models.Append(PackageOf(packaged));
    ObjectRef lamp = MakeNamed<Light>("Lamp");
    AsLight(lamp).interfaceAppearance = glass;
    t.lights.Append(lamp);

    const uint32_t holders = Holders(unusedSurface);
    EXPECT_EQ(t.MergeProxyLists(o), 6u);

    EXPECT_EQ(Names(t.appearanceProxies), (std::vector<std::string>{"Wood", "Wood #2"}));
    EXPECT_EQ(t.appearanceProxies[1], newWood);
    EXPECT_EQ(t.activeAppearanceProxy, wood);
    EXPECT_FALSE(AsLight(lamp).interfaceAppearance);
    EXPECT_EQ(Names(t.surfaceProxies), std::vector<std::string>{"Used"});
    // The taken-over active surface was removed: the first entry stands in.
    EXPECT_EQ(t.activeSurfaceProxy, usedSurface);
    EXPECT_EQ(Names(t.modelProxies), std::vector<std::string>{"Packaged"});
    // The other scene keeps its own lists.
    EXPECT_EQ(o.appearanceProxies.Count(), 2u);
    // Removed entries are released, not kept in spare storage.
    EXPECT_EQ(Holders(unusedSurface), holders);
}

TEST(SceneMergeTest, RemovalHonoursRangeAndKeepListAndRefillsActive)
{
    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
    ObjectRef a = MakeNamed<Appearance>("A");
    ObjectRef b = MakeNamed<Appearance>("B");
    ObjectRef c = MakeNamed<Appearance>("C");
    ObjectRef d = MakeNamed<Appearance>("D");
    for (const ObjectRef& entry : {a, b, c, d}) {
        s.appearanceProxies.Append(entry);
    }
    s.activeAppearanceProxy = c;
    ObjectRef model = MakeNamed<Model>("M");
    AsModel(model).InterfaceAppearanceSlot() = c;
    ObjectRef child = MakeNamed<Model>("Child");
    AsModel(child).AppearanceSlot() = d;
    AsModel(model).ChildModels().Append(child);
    s.models.Append(model);

    ObjectRefArray unused;
    s.CollectUnusedAppearances(unused);
    EXPECT_EQ(Names(unused), (std::vector<std::string>{"A", "B", "C"}));

    ObjectRefArray keep;
    keep.Append(b);
    EXPECT_EQ(s.RemoveUnusedAppearances(1, kAll, &keep), 1u);
    EXPECT_EQ(Names(s.appearanceProxies), (std::vector<std::string>{"A", "B", "D"}));
    EXPECT_EQ(s.activeAppearanceProxy, a);
    EXPECT_FALSE(AsModel(model).InterfaceAppearanceSlot());
    EXPECT_EQ(s.RemoveUnusedAppearances(0, 1, nullptr), 1u);
    EXPECT_EQ(Names(s.appearanceProxies), (std::vector<std::string>{"B", "D"}));
    EXPECT_EQ(s.activeAppearanceProxy, b);
}

TEST(SceneMergeTest, UnusedSurfacesAndUnpackagedModelProxies)
{
    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
    ObjectRef byModel = MakeNamed<Plane>("ByModel");
    ObjectRef byProxy = MakeNamed<Plane>("ByProxy");
    ObjectRef none = MakeNamed<Plane>("None");
    for (const ObjectRef& entry : {byModel, none, byProxy}) {
        s.surfaceProxies.Append(entry);
    }
    ObjectRef proxy = ModelShowing("Proxy", byProxy);
    ObjectRef stray = MakeNamed<Model>("Stray");
    s.modelProxies.Append(stray);
    s.modelProxies.Append(proxy);
    ObjectRef group = MakeNamed<Model>("Group");
    AsModel(group).ChildModels().Append(ModelShowing("Child", byModel));
    AsModel(group).ChildModels().Append(PackageOf(proxy));
    s.models.Append(group);

    ObjectRefArray surfaces;
    ObjectRefArray proxies;
    s.CollectUnusedSurfaces(surfaces);
    s.CollectUnpackagedModelProxies(proxies);
    EXPECT_EQ(Names(surfaces), std::vector<std::string>{"None"});
    EXPECT_EQ(Names(proxies), std::vector<std::string>{"Stray"});
    EXPECT_EQ(s.RemoveUnusedSurfaces(0, kAll, nullptr), 1u);
    EXPECT_EQ(s.RemoveUnpackagedModelProxies(0, kAll, nullptr), 1u);
    EXPECT_EQ(Names(s.surfaceProxies), (std::vector<std::string>{"ByModel", "ByProxy"}));
    EXPECT_EQ(Names(s.modelProxies), std::vector<std::string>{"Proxy"});
}

TEST(SceneMergeTest, DropsForeignInterfaceAppearancesOfLightsAndCameras)
{
    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
    ObjectRef own = MakeNamed<Appearance>("Own");
    ObjectRef foreign = MakeNamed<Appearance>("Foreign");
    s.appearanceProxies.Append(own);
    ObjectRef parent = MakeNamed<Light>("Parent");
    ObjectRef child = MakeNamed<Light>("Child");
    AsLight(parent).interfaceAppearance = own;
    AsLight(child).interfaceAppearance = foreign;
    AsLight(parent).childLights.Append(child);
    s.lights.Append(parent);
    ObjectRef camera = MakeNamed<Camera>("Camera");
    static_cast<Camera&>(*camera).InterfaceAppearanceSlot() = foreign;
    s.cameras.Append(camera);
    s.cameras.Append(ObjectRef());

    s.DropForeignLightAppearances(s.lights);
    s.DropForeignCameraAppearances(s.cameras);

    EXPECT_EQ(AsLight(parent).interfaceAppearance, own);
    EXPECT_FALSE(AsLight(child).interfaceAppearance);
    EXPECT_FALSE(static_cast<Camera&>(*camera).InterfaceAppearanceSlot());
    EXPECT_TRUE(s.cameras[1]);
}

TEST(SceneMergeTest, RemoveEmptyModelsAtEveryLevel)
{
    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
    ObjectRef group = MakeNamed<Model>("Group");
    AsModel(group).ChildModels().Append(MakeNamed<Model>("Empty 1"));
    ObjectRef emptySurface = MakeNamed<Model>("Empty 2");
    AsModel(emptySurface).SurfaceSlot().InitNew(new Surface());
    AsModel(group).ChildModels().Append(emptySurface);
    ObjectRef solid = MakeNamed<Model>("Solid");
    AsModel(solid).SurfaceSlot() = MakeNamed<Plane>(nullptr);
    ObjectRef package = PackageOf(MakeNamed<Model>("Nothing"));
    for (const ObjectRef& entry : {group, solid, package}) {
        s.models.Append(entry);
    }

    EXPECT_EQ(s.RemoveEmptyModels(s.models), 3u);
    ASSERT_EQ(s.models.Count(), 2u);
    EXPECT_EQ(s.models[0], solid);
    EXPECT_EQ(s.models[1], package);
}

TEST(SceneMergeTest, FindsTopLevelEntries)
{
    ObjectRefArray models;
    models.Append(MakeNamed<Model>("A"));
    models.Append(MakeNamed<Model>("B"));
    ObjectRef deep = MakeNamed<Model>("Deep");
    ObjectRef level = deep;
    for (const char* name : {"L3", "L2", "L1"}) {
        ObjectRef parent = MakeNamed<Model>(name);
        AsModel(parent).ChildModels().Append(level);
        level = parent;
    }
    models.Append(level);
    ObjectRef packaged = MakeNamed<Model>("Packaged");
    ObjectRef packagedChild = MakeNamed<Model>("Inside");
    AsModel(packaged).ChildModels().Append(packagedChild);
    models.Append(PackageOf(packaged));
    ObjectRef elsewhere = MakeNamed<Model>("Elsewhere");

    EXPECT_EQ(FindTopLevelModelIndex(models, deep.Get()), 2u);
    EXPECT_EQ(FindTopLevelModelIndex(models, models[1].Get()), 1u);
    EXPECT_EQ(FindTopLevelModelIndex(models, packaged.Get()), 3u);
    EXPECT_EQ(FindTopLevelModelIndex(models, packagedChild.Get()), 3u);
    EXPECT_EQ(FindTopLevelModelIndex(models, elsewhere.Get()), kAll);

    ObjectRefArray lights;
    EXPECT_EQ(FindTopLevelLightIndex(lights, elsewhere.Get()), kAll);
    ObjectRef child = MakeNamed<Light>("Child");
    lights.Append(MakeNamed<Light>("First"));
    lights.Append(MakeNamed<Light>("Second"));
    AsLight(lights[1]).childLights.Append(child);
    EXPECT_EQ(FindTopLevelLightIndex(lights, child.Get()), 1u);
}

TEST(SceneMergeTest, ReplacesRetargetsAndCollectsUsers)
{
    ObjectRef old = MakeNamed<Appearance>("Old");
    ObjectRef fresh = MakeNamed<Appearance>("Fresh");
    ObjectRefArray cameras;
    cameras.Append(MakeNamed<Camera>("C1"));
    cameras.Append(MakeNamed<Camera>("C2"));
    static_cast<Camera&>(*cameras[1]).InterfaceAppearanceSlot() = old;
    ObjectRefArray users;
    EXPECT_EQ(CollectCamerasUsingAppearance(cameras, old, users), 1u);
    EXPECT_EQ(ReplaceAppearanceInCameras(cameras, old, fresh), 1u);
    EXPECT_EQ(static_cast<Camera&>(*cameras[1]).InterfaceAppearanceSlot(), fresh);

    ObjectRef parent = MakeNamed<Model>("Parent");
    ObjectRef child = MakeNamed<Model>("Child");
    AsModel(parent).InterfaceAppearanceSlot() = fresh;
    AsModel(child).AppearanceSlot() = fresh;
    AsModel(parent).ChildModels().Append(child);
    ObjectRefArray models;
    models.Append(parent);
    EXPECT_EQ(CollectModelsUsingAppearance(models, fresh, users), 2u);
    ASSERT_EQ(users.Count(), 3u);
    EXPECT_EQ(users[1], parent);
    EXPECT_EQ(users[2], child);

    ObjectRef light = MakeNamed<Light>("L");
    ObjectRef childLight = MakeNamed<Light>("LC");
    AsLight(childLight).interfaceAppearance = fresh;
    AsLight(light).childLights.Append(childLight);
    ObjectRefArray lights;
    lights.Append(light);
    ObjectRefArray lightUsers;
    EXPECT_EQ(CollectLightsUsingAppearance(lights, fresh, lightUsers), 1u);
    EXPECT_EQ(lightUsers[0], childLight);

    ObjectRef from = MakeNamed<Plane>("From");
    ObjectRef to = MakeNamed<Plane>("To");
    AsModel(child).SurfaceSlot() = InstanceOf(from);
    ObjectRefArray shown;
    shown.Append(ModelShowing("Y", from));
    shown.Append(ModelShowing("Z", to));
    EXPECT_EQ(RetargetSurfaceInstances(models, from, to), 1u);
    EXPECT_EQ(RetargetSurfaceInstances(shown, from, to), 1u);
    EXPECT_EQ(*static_cast<Surface&>(*AsModel(shown[0]).SurfaceSlot()).GetInstanceTarget(), to);
}

TEST(SceneMergeTest, AssignCarriesMembersAndSwapAnimationExchangesTheBlock)
{
    ObjectRef source = NewScene();
    ObjectRef target = NewScene();
    Scene& s = AsScene(source);
    Scene& t = AsScene(target);
    s.SetName(String("Source"));
    s.endFrame = 50;
    s.clockStart[0] = 9;
    s.outputFilename = "frame.png";
    s.layerMask = 3;
    s.renderSettings.sampleLimit = 7;
    ObjectRef model = MakeNamed<Model>("M");
    s.models.Append(model);
    s.activeModel = model;
    const uint32_t revision = t.GetRevisionCounter();

    ObjectRef copy;
    Scene::CopyConstruct(copy, s);
    t.Assign(s);
    for (Scene* scene : {&t, &AsScene(copy)}) {
        EXPECT_EQ(Text(scene->GetLabelConst()), "Source");
        EXPECT_EQ(scene->globalSettings, s.globalSettings);
        EXPECT_EQ(scene->display, s.display);
        EXPECT_EQ(scene->endFrame, 50u);
        EXPECT_EQ(scene->clockStart[0], 9u);
        EXPECT_EQ(scene->layerMask, 3);
        EXPECT_EQ(scene->renderSettings.sampleLimit, 7);
        EXPECT_EQ(scene->models[0], model);
        EXPECT_EQ(scene->activeModel, model);
    }
    EXPECT_EQ(t.GetRevisionCounter(), revision + 1);

    ObjectRef other = NewScene();
    t.SwapAnimationSettings(AsScene(other));
    EXPECT_EQ(t.endFrame, 200u);
    EXPECT_EQ(AsScene(other).endFrame, 50u);
    EXPECT_EQ(Text(AsScene(other).outputFilename), "frame.png");
    EXPECT_EQ(AsScene(other).clockStart[0], 9u);
    EXPECT_EQ(t.clockStart[0], 5u);
}

}  // namespace
}  // namespace mireo
