#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object/Camera.h"
#include "scene/Scene.h"
#include "scene/SceneReferences.h"
#include "tests/scene/SceneTestObjects.h"

namespace mireo {
namespace {

std::vector<std::string> Labels(const ObjectRefArray& list)
{
    std::vector<std::string> labels;
    for (const ObjectRef& slot : list) {
        labels.push_back(slot ? Text(slot->GetLabelConst()) : "<empty>");
    }
    return labels;
}

TEST(SceneCollectionsTest, SortsByByteOrderAndKeepsTheActiveObject)
{
    ObjectRef reference = NewScene();
    Scene& scene = AsScene(reference);
    for (const char* label : {"apple", "Lamp2", "Box2", "Lamp 2", "Zebra", "Box10", "", "Lamp"}) {
        scene.SetChildByName(String("./Lights/"), MakeNamed<Light>(label), AnyKind);
    }
    const ObjectRef active = scene.activeLight;
    // Child lights are sorted too, and an empty slot becomes a default light.
    AsLight(scene.lights[0]).childLights.Append(MakeNamed<Light>("b"));
    AsLight(scene.lights[0]).childLights.Append(MakeNamed<Light>("a"));
    scene.lights.Append(ObjectRef());
    scene.SortLights(scene.lights);
    EXPECT_EQ(Labels(scene.lights), (std::vector<std::string>{"", "", "Box10", "Box2", "Lamp", "Lamp 2", "Lamp2",
                                                               "Zebra", "apple"}));
    EXPECT_EQ(scene.activeLight, active);
    EXPECT_EQ(Labels(AsLight(active).childLights), (std::vector<std::string>{"a", "b"}));

    // Surface proxies do not fill empty slots; the empty slot sorts first.
    scene.surfaceProxies.Append(MakeNamed<Surface>("b"));
    scene.surfaceProxies.Append(ObjectRef());
    scene.SortSurfaceProxies(scene.surfaceProxies);
    EXPECT_EQ(Labels(scene.surfaceProxies), (std::vector<std::string>{"<empty>", "b"}));
}

TEST(SceneCollectionsTest, SortModelsDescendsIntoChildModels)
{
    ObjectRef reference = NewScene();
    Scene& scene = AsScene(reference);
    const ObjectRef group = MakeNamed<Model>("G");
    const ObjectRef inner = MakeNamed<Model>("I");
    AsModel(inner).ChildModels().Append(MakeNamed<Model>("z"));
    AsModel(inner).ChildModels().Append(MakeNamed<Model>("y"));
    AsModel(group).ChildModels().Append(MakeNamed<Model>("K"));
    AsModel(group).ChildModels().Append(inner);
    scene.models.Append(group);
    scene.models.Append(MakeNamed<Model>("A"));
    scene.SortModels(scene.models);
    EXPECT_EQ(Labels(scene.models), (std::vector<std::string>{"A", "G"}));
    EXPECT_EQ(Labels(AsModel(group).ChildModels()), (std::vector<std::string>{"I", "K"}));
    EXPECT_EQ(Labels(AsModel(inner).ChildModels()), (std::vector<std::string>{"y", "z"}));
}

TEST(SceneCollectionsTest, RemovingRefillsTheActiveElementFromTheFirst)
{
    ObjectRef reference = NewScene();
    Scene& scene = AsScene(reference);
    for (const char* label : {"A", "B", "C"}) {
        scene.models.Append(MakeNamed<Model>(label));
    }
    scene.activeModel = scene.models[1];
    EXPECT_FALSE(scene.RemoveModelAt(3));
    EXPECT_FALSE(scene.RemoveModelAt(0xFFFFFFFFu));
    EXPECT_TRUE(scene.RemoveModelAt(1));
    EXPECT_EQ(Labels(scene.models), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(scene.activeModel, scene.models[0]);
    // Removing a non-active element while none is active fills it too.
    scene.activeModel.Release();
    EXPECT_TRUE(scene.RemoveModelAt(1));
    EXPECT_EQ(scene.activeModel, scene.models[0]);
    EXPECT_TRUE(scene.RemoveModelAt(0));
    EXPECT_EQ(scene.models.Count(), 0u);
    EXPECT_FALSE(scene.activeModel);
}

TEST(SceneCollectionsTest, RemovingAnAppearanceProxyDetachesItEverywhere)
{
    ObjectRef reference = NewScene();
    Scene& scene = AsScene(reference);
    const ObjectRef wood = MakeNamed<Appearance>("Wood");
    const ObjectRef glass = MakeNamed<Appearance>("Glass");
    scene.SetChildByName(String("./Proxies/Appearance/"), wood, AnyKind);
    scene.SetChildByName(String("./Proxies/Appearance/"), glass, AnyKind);
    const ObjectRef group = MakeNamed<Model>("G");
    const ObjectRef child = MakeNamed<Model>("C");
    AsModel(child).AppearanceSlot() = wood;
    AsModel(child).InterfaceAppearanceSlot() = wood;
    AsModel(group).ChildModels().Append(child);
    AsModel(group).AppearanceSlot() = glass;
    scene.models.Append(group);
    const ObjectRef proxy = MakeNamed<Model>("P");
    AsModel(proxy).AppearanceSlot() = wood;
    scene.modelProxies.Append(proxy);
    const ObjectRef light = MakeNamed<Light>("L");
    AsLight(light).childLights.Append(MakeNamed<Light>("Inner"));
    AsLight(AsLight(light).childLights[0]).interfaceAppearance = wood;
    scene.lights.Append(light);
    const ObjectRef camera = MakeNamed<Camera>("Cam");
    static_cast<Camera&>(*camera).InterfaceAppearanceSlot() = wood;
    scene.cameras.Append(camera);
    scene.cameras.Append(ObjectRef());
    const ObjectRef surface = MakeNamed<Surface>("S");
    scene.surfaceProxies.Append(surface);

    EXPECT_EQ(scene.FindAppearanceProxy(String("Glass"), 0xFFFFFFFFu), 1);
    EXPECT_EQ(scene.FindAppearanceProxy(String("Glass"), 1), -1);
    EXPECT_TRUE(scene.RemoveAppearanceProxyAt(0));
    EXPECT_FALSE(AsModel(child).AppearanceSlot());
    EXPECT_FALSE(AsModel(child).InterfaceAppearanceSlot());
    EXPECT_FALSE(AsModel(proxy).AppearanceSlot());
    EXPECT_FALSE(AsLight(AsLight(light).childLights[0]).interfaceAppearance);
    EXPECT_FALSE(static_cast<Camera&>(*camera).InterfaceAppearanceSlot());
    EXPECT_TRUE(scene.cameras[1]);  // filled with a default camera on the way
    EXPECT_EQ(AsModel(group).AppearanceSlot(), glass);
    EXPECT_EQ(scene.activeAppearanceProxy, glass);
    EXPECT_EQ(Holders(wood), 1u);
}

TEST(SceneCollectionsTest, ReplaceAppearanceCountsBothReferencesOfAModel)
{
    ObjectRefArray models;
    const ObjectRef old = MakeNamed<Appearance>("Old");
    const ObjectRef fresh = MakeNamed<Appearance>("New");
    models.Append(MakeNamed<Model>("M"));
    AsModel(models[0]).AppearanceSlot() = old;
    AsModel(models[0]).InterfaceAppearanceSlot() = old;
    EXPECT_TRUE(IsAppearanceUsedByModels(models, old));
    EXPECT_EQ(ReplaceAppearanceInModels(models, old, fresh), 2u);
    EXPECT_EQ(AsModel(models[0]).InterfaceAppearanceSlot(), fresh);
    EXPECT_FALSE(IsAppearanceUsedByModels(ObjectRefArray(), fresh));
    // An empty reference matches a model without an appearance.
    models.Append(MakeNamed<Model>("Bare"));
    EXPECT_TRUE(IsAppearanceUsedByModels(models, ObjectRef()));
}

TEST(SceneCollectionsTest, CleanUpRemovesWhatNothingUses)
{
    ObjectRef reference = NewScene();
    Scene& scene = AsScene(reference);
    const ObjectRef used = MakeNamed<Appearance>("Used");
    const ObjectRef byInterface = MakeNamed<Appearance>("Interface only");
    const ObjectRef byProxy = MakeNamed<Appearance>("By proxy");
    for (const ObjectRef& appearance : {byInterface, used, byProxy}) {
        scene.appearanceProxies.Append(appearance);
    }
    scene.activeAppearanceProxy = byInterface;
    const ObjectRef group = MakeNamed<Model>("G");
    AsModel(group).ChildModels().Append(MakeNamed<Model>("child"));
    AsModel(AsModel(group).ChildModels()[0]).AppearanceSlot() = used;
    AsModel(group).InterfaceAppearanceSlot() = byInterface;
    scene.models.Append(group);
    const ObjectRef proxy = MakeNamed<Model>("Proxy");
    AsModel(proxy).AppearanceSlot() = byProxy;
    scene.modelProxies.Append(proxy);
    scene.activeModelProxy = proxy;
    const ObjectRef light = MakeNamed<Light>("L");
    AsLight(light).interfaceAppearance = byInterface;
    scene.lights.Append(light);

    // Without flags only the spare slots are emptied.
    scene.ReleaseReferences();
    EXPECT_EQ(scene.appearanceProxies.Count(), 3u);
    EXPECT_EQ(scene.activeAppearanceProxy, byInterface);

    scene.CleanUp(false, false, true);
    EXPECT_EQ(Labels(scene.appearanceProxies), (std::vector<std::string>{"Used", "By proxy"}));
    EXPECT_EQ(scene.activeAppearanceProxy, used);
    EXPECT_FALSE(AsModel(group).InterfaceAppearanceSlot());
    EXPECT_FALSE(AsLight(light).interfaceAppearance);
    EXPECT_EQ(Holders(byInterface), 1u);  // the spare slot was emptied

    // The model proxy has no package, so it goes, and then its appearance.
    scene.CleanUp(true, true, true);
    EXPECT_EQ(scene.modelProxies.Count(), 0u);
    EXPECT_FALSE(scene.activeModelProxy);
    EXPECT_EQ(Labels(scene.appearanceProxies), (std::vector<std::string>{"Used"}));
    EXPECT_EQ(Holders(byProxy), 2u);  // the test and the removed proxy
    EXPECT_EQ(Holders(proxy), 1u);
}

}  // namespace
}  // namespace mireo

namespace mireo {
namespace {

TEST(SceneCollectionsTest, AppendFromSharesTheOtherScenesEntries)
{
    ObjectRef target = NewScene();
    ObjectRef source = NewScene();
    Scene& into = AsScene(target);
    Scene& from = AsScene(source);
    const ObjectRef kept = MakeNamed<Model>("Kept");
    into.models.Append(kept);
    into.activeModel = kept;
    for (const char* name : {"A", "B"}) from.models.Append(MakeNamed<Model>(name));
    from.models.Append(ObjectRef());
    from.lights.Append(MakeNamed<Light>("L"));
    from.cameras.Append(MakeNamed<Camera>("C"));
    from.activeModel = from.models[1];
    from.activeLight = from.lights[0];

    EXPECT_EQ(into.AppendFrom(from), 4u);
    EXPECT_EQ(Labels(into.models), (std::vector<std::string>{"Kept", "A", "B"}));
    EXPECT_EQ(into.models[1].Get(), from.models[0].Get());
    EXPECT_EQ(Labels(into.lights), std::vector<std::string>{"L"});
    EXPECT_EQ(Labels(into.cameras), std::vector<std::string>{"C"});
    EXPECT_EQ(into.activeModel.Get(), kept.Get()) << "its own active entry stays";
    EXPECT_EQ(into.activeLight.Get(), from.lights[0].Get()) << "taken where it had none";
    EXPECT_FALSE(into.activeCamera);
    EXPECT_EQ(into.AppendFrom(into), 0u);
}

}  // namespace
}  // namespace mireo
