#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object/Variant.h"
#include "core/object/MaterialObject.h"
#include "core/object/PositionModifier.h"
#include "tests/scene/SceneTestObjects.h"

namespace mireo {
namespace {

std::vector<std::string> ChildNames(const Scene& scene)
{
    std::vector<std::string> names;
    for (uint32_t i = 0; i < scene.GetAllChildCount(); ++i) {
        names.push_back(Text(scene.GetChildName(i)));
    }
    return names;
}

TEST(SceneTest, NewSceneHasItsTwoChildrenAndSixEmptyActiveSlots)
{
    ObjectRef reference = NewScene();
    Scene& scene = AsScene(reference);
    EXPECT_EQ(scene.GetKind(), KindScene);
    EXPECT_EQ(Text(scene.GetClassName()), "Scene");
    EXPECT_EQ(scene.GetChildCount(), 2u);
    EXPECT_EQ(scene.GetAllChildCount(), 10u);
    EXPECT_EQ(ChildNames(scene),
              (std::vector<std::string>{"Global Settings", "Display", "Global Settings", "Display",
                                        "./Proxies/Surface/Active", "./Proxies/Appearance/Active",
                                        "./Proxies/Model/Active", "./Models/Active", "./Cameras/Active",
                                        "./Lights/Active"}));
    ASSERT_TRUE(scene.globalSettings);
    ASSERT_TRUE(scene.display);
    EXPECT_EQ(scene.GetChildSlot(2), &scene.globalSettings);
    for (uint32_t i = 4; i < 10; ++i) {
        ASSERT_NE(scene.GetChildSlot(i), nullptr);
        EXPECT_FALSE(*scene.GetChildSlot(i)) << i;
    }
    EXPECT_EQ(scene.GetChildSlot(10), nullptr);
    EXPECT_TRUE(scene.GetChildName(10).IsEmpty());
    EXPECT_EQ(scene.endFrame, 200u);
    EXPECT_EQ(scene.frameRate, 24u);
    EXPECT_EQ(scene.layerMask, -1);
    EXPECT_FALSE(scene.clay.active);
    EXPECT_EQ(scene.clay.transmissionMask, 208u);
}

TEST(SceneTest, ChildNamesFollowTheCollectionsInTableOrder)
{
    ObjectRef reference = NewScene();
    Scene& scene = AsScene(reference);
    scene.models.Append(MakeNamed<Model>("Chair"));
    scene.models.Append(MakeNamed<Model>("Table"));
    scene.lights.Append(MakeNamed<Light>(nullptr));
    scene.models.Append(ObjectRef());
    const std::vector<std::string> names = ChildNames(scene);
    EXPECT_EQ(names[2], "./Models/Chair");
    EXPECT_EQ(names[3], "./Models/Table");
    EXPECT_EQ(names[4], "./Models/Model");  // an empty slot
    EXPECT_EQ(names[5], "./Lights/Light");
    EXPECT_EQ(names[6], "Global Settings");
    EXPECT_EQ(scene.GetChildSlot(3), &scene.models[1]);
    // The generic lookups walk these names.
    EXPECT_EQ(scene.FindChild(String("./Models/Table"), AnyKind), scene.models[1].Get());
}

TEST(SceneTest, SetChildByNameAppendsByKindAndMakesTheFirstElementActive)
{
    ObjectRef reference = NewScene();
    Scene& scene = AsScene(reference);
    const ObjectRef chair = MakeNamed<Model>("Chair");
    const ObjectRef table = MakeNamed<Model>("Table");
    ObjectRef* slot = scene.SetChildByName(String("./Models/anything"), chair, AnyKind);
    EXPECT_EQ(slot, &scene.models[0]);
    slot = scene.SetChildByName(String("./Models/"), table, AnyKind);
    EXPECT_EQ(slot, &scene.models[1]);
    EXPECT_EQ(Text(table->GetName()), "Table");
    EXPECT_EQ(scene.activeModel, chair);

    EXPECT_EQ(scene.SetChildByName(String("./Models/x"), MakeNamed<Light>("Lamp"), AnyKind), nullptr);
    EXPECT_EQ(scene.lights.Count(), 0u);
    slot = scene.SetChildByName(String("./Instances/Surface/"), MakeNamed<Surface>(nullptr), AnyKind);
    EXPECT_EQ(slot, &scene.surfaceProxies[0]);
    EXPECT_EQ(scene.SetChildByName(String("./Proxies/Other/"), MakeNamed<Surface>(nullptr), AnyKind), nullptr);
    EXPECT_EQ(scene.SetChildByName(String("./Models/"), ObjectRef(), AnyKind), nullptr);

    // Another scene's lights are shared, the active light stays empty.
    ObjectRef other = NewScene();
    for (const char* name : {"A", "B", "C"}) {
        AsScene(other).lights.Append(MakeNamed<Light>(name));
    }
    slot = scene.SetChildByName(String("./Lights/"), other, AnyKind);
    EXPECT_EQ(slot, &scene.lights[2]);
    EXPECT_EQ(scene.lights[2], AsScene(other).lights[2]);
    EXPECT_FALSE(scene.activeLight);
    EXPECT_EQ(scene.SetChildByName(String("./Cameras/"), other, AnyKind), nullptr);

    // A Global Settings object outside the collection prefixes replaces the child.
    const ObjectRef settings = MakeNamed<GlobalSettings>(nullptr);
    EXPECT_EQ(scene.SetChildByName(String("Sky"), settings, AnyKind), &scene.globalSettings);
    EXPECT_EQ(scene.globalSettings, settings);
    EXPECT_EQ(scene.SetChildByName(String("./Models/"), MakeNamed<GlobalSettings>(nullptr), AnyKind), nullptr);
}

TEST(SceneTest, ShutdownEmptiesTheCollectionsAndKeepsTheSettings)
{
    ObjectRef reference = NewScene();
    Scene& scene = AsScene(reference);
    EXPECT_TRUE(scene.Shutdown());
    scene.SetChildByName(String("./Models/"), MakeNamed<Model>("M"), AnyKind);
    scene.SetChildByName(String("./Lights/"), MakeNamed<Light>("L"), AnyKind);
    scene.SetChildByName(String("./Proxies/Appearance/"), MakeNamed<Appearance>("A"), AnyKind);
    scene.endFrame = 12;
    const ObjectRef settings = scene.globalSettings;
    EXPECT_TRUE(scene.Initialize());
    EXPECT_EQ(scene.GetChildCount(), 2u);
    EXPECT_EQ(scene.models.Capacity(), 0u);
    EXPECT_FALSE(scene.activeModel);
    EXPECT_FALSE(scene.activeLight);
    EXPECT_FALSE(scene.activeAppearanceProxy);
    EXPECT_EQ(scene.endFrame, 12u);
    EXPECT_EQ(scene.globalSettings, settings);
}

class EmptyMotion : public PositionModifier {
public:
    bool IsEmpty() const override { return true; }
};

TEST(SceneTest, SimplifyNamesAppearancesAndDropsEmptyMotions)
{
    ObjectRef reference = NewScene();
    Scene& scene = AsScene(reference);
    // An unlabelled appearance of a material labelled Steel.
    const ObjectRef first = MakeNamed<Model>(nullptr);
    AsModel(first).AppearanceSlot() = MakeNamed<Appearance>(nullptr);
    AsAppearance(AsModel(first).AppearanceSlot()).material = MakeNamed<MaterialObject>("Steel");
    // A model labelled Steel with an unlabelled appearance: takes the proxy.
    const ObjectRef second = MakeNamed<Model>("Steel");
    AsModel(second).AppearanceSlot() = MakeNamed<Appearance>(nullptr);
    // Index 2 and 3: unlabelled, while "@ 3" exists.
    const ObjectRef third = MakeNamed<Model>("Box");
    const ObjectRef fourth = MakeNamed<Model>(nullptr);
    AsModel(fourth).AppearanceSlot() = MakeNamed<Appearance>(nullptr);
    AsModel(fourth).MotionSlot().InitNew(new EmptyMotion());
    scene.appearanceProxies.Append(MakeNamed<Appearance>("@ 3"));
    for (const ObjectRef& model : {first, second, third, fourth}) {
        scene.models.Append(model);
    }
    const ObjectRef light = MakeNamed<Light>("Sun");
    AsLight(light).motion.InitNew(new EmptyMotion());
    scene.lights.Append(light);

    scene.Simplify();
    const ObjectRef& steel = AsModel(first).AppearanceSlot();
    EXPECT_EQ(Text(steel->GetLabelConst()), "Steel");
    EXPECT_TRUE(AsAppearance(steel).material->GetLabelConst().IsEmpty());
    EXPECT_EQ(AsModel(second).AppearanceSlot(), steel);
    ASSERT_EQ(scene.appearanceProxies.Count(), 3u);
    EXPECT_EQ(scene.appearanceProxies[1], steel);
    EXPECT_EQ(Text(scene.appearanceProxies[2]->GetLabelConst()), "@ 4");
    EXPECT_FALSE(AsModel(fourth).MotionSlot());
    EXPECT_FALSE(AsLight(light).motion);
    EXPECT_FALSE(scene.activeAppearanceProxy);
}

}  // namespace
}  // namespace mireo
