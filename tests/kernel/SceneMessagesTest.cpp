#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/runtime/ClassDescriptor.h"
#include "kernel/Kernel.h"
#include "core/runtime/LogStream.h"
#include "core/runtime/ModuleRegistry.h"
#include "core/object/ObjectStack.h"
#include "core/object/Ref.h"
#include "scene/SceneGrouping.h"
#include "tests/scene/SceneTestObjects.h"

namespace mireo {
namespace {

template <class T>
Object* New(void*)
{
    return new T();
}
template <uint32_t K>
uint32_t KindOf()
{
    return K;
}
Object* NoObject(void*) { return nullptr; }

#define NAMED(text) [] { return text; }

// A kernel whose registry knows a few classes of the collections' kinds.
struct MessageContext {
    MessageContext() : kernel(MakeRef<ModuleRegistry>(), MakeRef<LogStream>()), stack(&kernel)
    {
        ModuleRegistry& registry = kernel.GetModuleRegistry();
        registry.AddClass(ClassDescriptor::Make(&New<Plane>, NAMED("Plane"), nullptr, &KindOf<16>, nullptr, false));
        registry.AddClass(ClassDescriptor::Make(&New<Model>, NAMED("Model"), nullptr, &KindOf<15>, nullptr, false));
        registry.AddClass(ClassDescriptor::Make(&New<Light>, NAMED("Light"), nullptr, &KindOf<13>, nullptr, false));
        registry.AddClass(ClassDescriptor::Make(&New<Camera>, NAMED("Camera"), nullptr, &KindOf<12>, nullptr, false));
        registry.AddClass(
            ClassDescriptor::Make(&New<Appearance>, NAMED("Appearance"), nullptr, &KindOf<14>, nullptr, false));
        registry.AddClass(ClassDescriptor::Make(&NoObject, NAMED("Broken"), nullptr, &KindOf<13>, nullptr, false));
        registry.AddClass(ClassDescriptor::Make(&NoObject, NAMED("Flat"), nullptr, &KindOf<33>, nullptr, false));
    }
    std::vector<std::string> Names(ModuleRegistry& registry, uint32_t kind)
    {
        StringArray names;
        registry.GetClassNames(names, kind);
        std::vector<std::string> out;
        for (const String& name : names) out.push_back(Text(name));
        return out;
    }
    Kernel kernel;
    ObjectStack stack;
};

std::vector<std::string> List(Scene& scene, ObjectStack* context)
{
    std::vector<std::string> out;
    for (const String& entry : scene.GetMessageNames(context)) out.push_back(Text(entry));
    return out;
}

bool Has(const std::vector<std::string>& list, const std::string& entry)
{
    return std::find(list.begin(), list.end(), entry) != list.end();
}

class SceneMessages : public ::testing::Test {
protected:
    bool Send(const char* text) { return s.Message(String(text), &context.stack); }
    std::vector<std::string> Labels(const ObjectRefArray& list)
    {
        std::vector<std::string> out;
        for (const ObjectRef& slot : list) out.push_back(slot ? Text(slot->GetName()) : "(empty)");
        return out;
    }
    MessageContext context;
    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
};

TEST_F(SceneMessages, EmptySceneListsWordsAddEntriesAndSorts)
{
    const std::vector<std::string> list = List(s, &context.stack);
    ASSERT_GE(list.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.begin() + 4),
              (std::vector<std::string>{"UpdateSky", "MoveToOrigin", "MoveToGround", "SwapYZ"}));
    EXPECT_FALSE(Has(list, "RevertYZ"));
    ModuleRegistry& registry = context.kernel.GetModuleRegistry();
    const std::pair<const char*, uint32_t> adds[] = {{"./Proxies/Surface/Add ", 16}, {"./Proxies/Appearance/Add ", 14},
                                                     {"./Proxies/Model/Add ", 15},   {"./Models/Add ", 15},
                                                     {"./Lights/Add ", 13},          {"./Cameras/Add ", 12}};
    size_t expected = 4 + 6 + 4 + 1;
    for (const auto& [prefix, kind] : adds) {
        for (const std::string& name : context.Names(registry, kind)) {
            EXPECT_TRUE(Has(list, prefix + name)) << prefix << name;
            ++expected;
        }
    }
    EXPECT_TRUE(Has(list, "./Models/Set All Shaders To Flat"));
    for (const char* word : {"./Models/Reset All Shaders", "./Models/Reset All Emitters", "./Models/Commit Position",
                             "./Models/Weld Vertices", "./Proxies/Surface/Sort", "./Cameras/Sort"}) {
        EXPECT_TRUE(Has(list, word)) << word;
    }
    EXPECT_EQ(list.size(), expected);
    for (const std::string& entry : list) {
        EXPECT_EQ(entry.find("/Make Active"), std::string::npos) << entry;
    }
}

TEST_F(SceneMessages, WithoutContextNothingCanBeAdded)
{
    for (const std::string& entry : List(s, nullptr)) {
        EXPECT_EQ(entry.find("/Add "), std::string::npos) << entry;
    }
    EXPECT_FALSE(s.Message(String("./Models/Add Model"), nullptr));
    EXPECT_EQ(s.models.Count(), 0u);
    EXPECT_TRUE(s.Message(String("./Models/Sort"), nullptr));
}

TEST_F(SceneMessages, AddIsRefusedWhileAnItemBearsTheClassName)
{
    ASSERT_TRUE(Send("./Models/Add Model"));
    ASSERT_EQ(s.models.Count(), 1u);
    EXPECT_EQ(s.activeModel, s.models[0]);
    EXPECT_EQ(Holders(s.models[0]), 2u);  // the list and the active reference
    EXPECT_FALSE(Has(List(s, &context.stack), "./Models/Add Model"));
    EXPECT_FALSE(Send("./Models/Add Model"));
    s.models[0]->SetName(String("Chair"));
    EXPECT_TRUE(Has(List(s, &context.stack), "./Models/Add Model"));
    EXPECT_TRUE(Send("./Models/Add Model"));
    EXPECT_EQ(Labels(s.models), (std::vector<std::string>{"Chair", "Model"}));
    EXPECT_EQ(s.activeModel, s.models[0]);

    EXPECT_TRUE(Send("./Lights/Add Light"));
    EXPECT_EQ(s.activeLight, s.lights[0]);
    EXPECT_TRUE(Send("./Proxies/Surface/Add Plane"));
    EXPECT_EQ(Text(s.surfaceProxies[0]->GetClassName()), "Plane");
    EXPECT_TRUE(Send("./Proxies/Appearance/Add Appearance"));
    EXPECT_TRUE(Send("./Cameras/Add Camera"));
    EXPECT_EQ(s.activeCamera, s.cameras[0]);

    // Unknown class, a class of another kind, a factory without object.
    EXPECT_FALSE(Send("./Models/Add Plane"));
    EXPECT_FALSE(Send("./Lights/Add Broken"));
    EXPECT_FALSE(Send("./Lights/Add Nothing"));
    EXPECT_EQ(s.lights.Count(), 1u);
}

TEST_F(SceneMessages, ItemCommandsUseTheFirstSegmentAndTheFirstItem)
{
    s.models.Append(MakeNamed<Model>("A"));
    s.models.Append(MakeNamed<Model>("B"));
    s.models.Append(MakeNamed<Model>("A"));
    s.EnsureCurrentModel();
    const std::vector<std::string> list = List(s, &context.stack);
    EXPECT_TRUE(Has(list, "./Models/B/Make Active"));
    EXPECT_TRUE(Has(list, "./Models/B/Remove"));

    EXPECT_TRUE(Send("./Models/B/extra/Make Active"));
    EXPECT_EQ(s.activeModel, s.models[1]);
    EXPECT_FALSE(Send("./Models/C/Make Active"));
    EXPECT_EQ(s.activeModel, s.models[1]);
    const Object* second = s.models[2].Get();
    EXPECT_TRUE(Send("./Models/A/Remove"));
    EXPECT_EQ(s.models.Count(), 2u);
    EXPECT_EQ(s.models[1].Get(), second);
    EXPECT_FALSE(Send("./Models/C/Remove"));
    EXPECT_EQ(s.models.Count(), 2u);

    s.lights.Append(MakeNamed<Light>("Sun"));
    EXPECT_TRUE(Send("./Lights/Sun/Make Active"));
    EXPECT_EQ(s.activeLight, s.lights[0]);
    s.surfaceProxies.Append(MakeNamed<Surface>("Floor"));
    EXPECT_TRUE(Send("./Proxies/Surface/Floor/Make Active"));
    EXPECT_TRUE(Send("./Proxies/Surface/Floor/Remove"));
    EXPECT_FALSE(s.activeSurfaceProxy);
}

TEST_F(SceneMessages, UnrecognisedTextsFailWithoutChange)
{
    s.models.Append(MakeNamed<Model>("B"));
    s.models.Append(MakeNamed<Model>("A"));
    for (const char* text : {"", "./", "./Models/", "swapyz", "SwapYZ ", "./models/Sort", "./Models/Sort ",
                             "./Models/sort", "./Lights/Reset All Emitters", "./Cameras/Commit Position",
                             "./Proxies/Model/Weld Vertices", "./Models/Add Model/x", "./Models/Group $G/x",
                             "./Cameras/Group $G", "./Models/Set All Shaders To Flat", "./Models/Reset All Shaders",
                             "./Elsewhere/Sort", "./Proxies/Other/Sort", "Group $G$A", "./Models/A/Remove ",
                             "./Models/A/make active"}) {
        EXPECT_FALSE(Send(text)) << '"' << text << '"';
    }
    EXPECT_EQ(Labels(s.models), (std::vector<std::string>{"B", "A"}));
    EXPECT_TRUE(Send("./Models/Sort"));
    EXPECT_EQ(Labels(s.models), (std::vector<std::string>{"A", "B"}));
}

TEST_F(SceneMessages, GroupAndUngroupModels)
{
    for (const char* name : {"A", "B", "C"}) s.models.Append(MakeNamed<Model>(name));
    EXPECT_FALSE(Send("./Models/Group G"));            // no '$'
    EXPECT_FALSE(Send("./Models/Group $G$C$Missing"));  // nothing moves
    EXPECT_EQ(Labels(s.models), (std::vector<std::string>{"A", "B", "C"}));

    EXPECT_TRUE(Send("./Models/Group $G$C$B"));
    ASSERT_EQ(Labels(s.models), (std::vector<std::string>{"A", "G"}));
    Model& group = AsModel(s.models[1]);
    EXPECT_EQ(Labels(group.ChildModels()), (std::vector<std::string>{"C", "B"}));
    EXPECT_EQ(group.GetFrame().mode, FrameMode::Orthonormal);  // no member has a box

    EXPECT_TRUE(Send("./Models/Group $Empty"));
    EXPECT_EQ(Labels(s.models), (std::vector<std::string>{"A", "G", "Empty"}));

    s.activeModel = s.models[1];
    EXPECT_FALSE(Send("./Models/Ungroup $G$X"));
    EXPECT_FALSE(Send("./Models/Ungroup $Nobody"));
    EXPECT_TRUE(Send("./Models/Ungroup $G"));
    EXPECT_EQ(Labels(s.models), (std::vector<std::string>{"A", "C", "B", "Empty"}));
    EXPECT_EQ(s.activeModel, s.models[0]);  // the group left the scene
    EXPECT_TRUE(Send("./Models/Ungroup $A"));  // no children: it just leaves
    EXPECT_EQ(Labels(s.models), (std::vector<std::string>{"C", "B", "Empty"}));
}

// A surface with the unit box.
class UnitBox : public Surface {
public:
    bool GetBoundingBox(float minimum[3], float maximum[3]) const override
    {
        for (int k = 0; k < 3; ++k) minimum[k] = 0.0f, maximum[k] = 1.0f;
        return true;
    }
};

TEST_F(SceneMessages, GroupCentresOnTheMembersBoxes)
{
    for (const char* name : {"A", "B"}) {
        ObjectRef model = MakeNamed<Model>(name);
        AsModel(model).SurfaceSlot().InitNew(new UnitBox());
        s.models.Append(model);
    }
    Frame moved = Frame::Identity;
    moved.origin[0] = 10.0f;
    moved.mode = FrameMode::Orthonormal;
    AsModel(s.models[1]).SetFrame(moved);
    float lo[3], hi[3];
    ASSERT_TRUE(s.GetBoundingBox(lo, hi));
    EXPECT_TRUE(Send("./Proxies/Model/Group $P"));  // proxies are a list of their own
    EXPECT_EQ(s.modelProxies.Count(), 1u);
    EXPECT_TRUE(Send("./Models/Group $G$A$B"));
    ASSERT_EQ(s.models.Count(), 1u);
    const Frame& frame = AsModel(s.models[0]).GetFrame();
    EXPECT_FLOAT_EQ(frame.origin[0], 5.5f);
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(frame.origin[k], 0.5f * (lo[k] + hi[k])) << k;
        EXPECT_FLOAT_EQ(frame.axisX[k], k == 0 ? 1.0f : 0.0f);
    }
}

TEST_F(SceneMessages, GroupLightsAroundTheirPositions)
{
    for (float x : {2.0f, 4.0f}) {
        ObjectRef light = MakeNamed<Light>(x == 2.0f ? "L1" : "L2");
        AsLight(light).frame.origin[0] = x;
        s.lights.Append(light);
    }
    EXPECT_TRUE(Send("./Lights/Group $Lamps$L2$L1"));
    ASSERT_EQ(s.lights.Count(), 1u);
    Light& group = AsLight(s.lights[0]);
    EXPECT_EQ(Text(group.GetName()), "Lamps");
    EXPECT_FLOAT_EQ(group.frame.origin[0], 3.0f);
    EXPECT_EQ(group.childLights.Count(), 2u);
    EXPECT_TRUE(Send("./Lights/Ungroup $Lamps"));
    EXPECT_EQ(Labels(s.lights), (std::vector<std::string>{"L2", "L1"}));
}

TEST_F(SceneMessages, ResetAllEmittersClearsTopLevelAppearances)
{
    ObjectRef withEmitter = MakeNamed<Model>("Lamp");
    ObjectRef appearance = MakeNamed<Appearance>("Glow");
    AsAppearance(appearance).emittance = MakeNamed<Appearance>("stand-in emittance");
    AsModel(withEmitter).AppearanceSlot() = appearance;
    ObjectRef child = MakeNamed<Model>("Child");
    ObjectRef childAppearance = MakeNamed<Appearance>(nullptr);
    AsAppearance(childAppearance).emittance = MakeNamed<Appearance>(nullptr);
    AsModel(child).AppearanceSlot() = childAppearance;
    AsModel(withEmitter).ChildModels().Append(child);
    s.models.Append(withEmitter);
    s.models.Append(ObjectRef());
    EXPECT_TRUE(Send("./Models/Reset All Emitters"));
    EXPECT_FALSE(AsAppearance(appearance).emittance);
    ASSERT_TRUE(s.models[1]);
    EXPECT_TRUE(AsModel(s.models[1]).AppearanceSlot());  // a default appearance was given
    EXPECT_TRUE(AsAppearance(childAppearance).emittance);  // child models are left alone
    EXPECT_TRUE(Send("./Models/Commit Position"));
    EXPECT_TRUE(Send("./Models/Weld Vertices"));
}

TEST_F(SceneMessages, FiltersDropClassNamesItemsBear)
{
    s.cameras.Append(MakeNamed<Camera>("Standard Camera"));
    StringArray names;
    for (const char* name : {"Animation Camera", "Standard Camera", "Other"}) names.Append(String(name));
    s.FilterCameraClassNames(names);
    ASSERT_EQ(names.Count(), 2u);
    EXPECT_EQ(Text(names[0]), "Animation Camera");
    EXPECT_EQ(Text(names[1]), "Other");
    EXPECT_EQ(s.FindCamera(String("Standard Camera")), 0);
    EXPECT_EQ(s.FindCamera(String("standard camera")), -1);
    s.modelProxies.Append(MakeNamed<Model>("P"));
    EXPECT_EQ(s.FindModelProxy(String("P"), 0), -1);
    EXPECT_EQ(s.FindModelProxy(String("P"), 1), 0);
}

TEST(SceneGrouping, PiecesEndAtAnEmptyPiece)
{
    ObjectRefArray models;
    models.Append(MakeNamed<Model>("A"));
    EXPECT_FALSE(GroupModelsByName(String("Group $$A"), models));
    EXPECT_TRUE(GroupModelsByName(String("Group $G$$A"), models));  // the member list ends at "$$"
    ASSERT_EQ(models.Count(), 2u);
    EXPECT_EQ(Text(models[1]->GetName()), "G");
    EXPECT_TRUE(GroupModelsByName(String("Group $H$A$A"), models));  // a member named twice moves once
    EXPECT_EQ(AsModel(models[0]).ChildModels().Count(), 1u);
}

}  // namespace
}  // namespace mireo
