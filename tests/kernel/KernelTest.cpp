#include "kernel/Kernel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/foundation/BuildInfo.h"
#include "core/runtime/KernelSettings.h"
#include "core/runtime/LogStream.h"
#include "core/runtime/ModuleRegistry.h"
#include "core/object/RayTracer.h"
#include "scene/Light.h"
#include "scene/Scene.h"
#include "shading/MaterialLibrarian.h"

namespace mireo {
namespace {

ObjectRef NewEngine()
{
    ObjectRef engine;
    engine.InitNew(new RayTracer());
    return engine;
}

// A scene that records how it was cleaned.
class RecordingScene : public Scene {
public:
    void CleanUp(bool model, bool surface, bool appearance) override
    {
        ++cleanUps;
        flags = {model, surface, appearance};
    }
    int cleanUps = 0;
    std::vector<bool> flags;
};

ObjectRef NewScene(const char* label)
{
    ObjectRef scene;
    scene.InitNew(new RecordingScene());
    scene->SetName(String(label));
    return scene;
}

std::string Text(const String& text)
{
    return text.GetText();
}

std::vector<std::string> SceneNames(const Kernel& kernel)
{
    std::vector<std::string> names;
    for (const ObjectRef& scene : kernel.GetModuleList(ListScenes)) {
        names.push_back(Text(Object::ObjectInSlot(scene).GetName()));
    }
    return names;
}

std::string CurrentName(const Kernel& kernel)
{
    return kernel.GetActiveModule(ListScenes) ? Text(kernel.GetActiveModule(ListScenes)->GetName()) : std::string("<none>");
}

// A kernel holding the scenes named, the last one current.
void AddScenes(Kernel& kernel, std::initializer_list<const char*> labels)
{
    for (const char* label : labels) {
        kernel.PushScene(NewScene(label));
    }
}

TEST(KernelTest, AddRayTracerActivatesTheFirstEngine)
{
    Kernel kernel;
    EXPECT_EQ(kernel.GetKind(), KindKernel);
    EXPECT_EQ(kernel.GetRayTracerSlot(0), nullptr);
    const ObjectRef first = NewEngine();
    const ObjectRef second = NewEngine();
    EXPECT_TRUE(kernel.AddRayTracer(first));
    EXPECT_EQ(kernel.GetActiveModule(ListRayTracers), first);
    EXPECT_EQ(first->GetCountWord(), 14u);  // ours, the list's, the active one
    EXPECT_TRUE(kernel.AddRayTracer(second));
    EXPECT_EQ(kernel.GetActiveModule(ListRayTracers), first);
    EXPECT_EQ(kernel.GetModuleList(ListRayTracers).Count(), 2u);
    EXPECT_EQ(*kernel.GetRayTracerSlot(1), second);
    EXPECT_EQ(kernel.GetRayTracerSlot(2), nullptr);
}

TEST(KernelTest, WithoutAnActiveEngineTheFirstListedBecomesActive)
{
    Kernel kernel;
    const ObjectRef first = NewEngine();
    const ObjectRef second = NewEngine();
    kernel.AddRayTracer(first);
    kernel.GetActiveModule(ListRayTracers).Release();
    kernel.AddRayTracer(second);
    EXPECT_EQ(kernel.GetActiveModule(ListRayTracers), first);
}

TEST(KernelTest, ReusedSlotsReleaseTheirPreviousOccupant)
{
    Kernel kernel;
    const ObjectRef first = NewEngine();
    const ObjectRef stale = NewEngine();
    kernel.AddRayTracer(first);
    kernel.AddRayTracer(stale);
    kernel.GetModuleList(ListRayTracers).SetCount(1);  // the stale engine stays in the spare slot
    EXPECT_EQ(stale->GetCountWord(), 10u);
    const ObjectRef next = NewEngine();
    kernel.AddRayTracer(next);
    EXPECT_EQ(stale->GetCountWord(), 6u);
    EXPECT_EQ(*kernel.GetRayTracerSlot(1), next);
}

TEST(KernelTest, NewKernelDefaults)
{
    Kernel kernel;
    EXPECT_EQ(Text(kernel.GetClassName()), "Kernel");
    EXPECT_EQ(kernel.GetMipMapping(), 1);
    EXPECT_EQ(kernel.GetBitmapList().Count(), 0u);
    EXPECT_EQ(kernel.GetBitmapList().changeCounter, 0u);
    EXPECT_EQ(kernel.GetExrConfiguration().channelBits[3], 32);
    EXPECT_EQ(kernel.GetExrConfiguration().flags, 0x80000000u);
    // "v<version> Build <number> <platform> <bits>bit", all from the build.
    const std::string expected = std::string("v") + BuildInfo::GetVersion() + " Build " +
                                 std::to_string(BuildInfo::GetBuildNumber()) + " Linux 64bit";
    EXPECT_EQ(Text(kernel.GetRevision()), expected);
}

TEST(KernelTest, ChildrenOfAnEmptyKernelAreTheTenActiveSlots)
{
    Kernel kernel;
    EXPECT_EQ(kernel.GetChildCount(), 0u);
    EXPECT_EQ(kernel.GetAllChildCount(), 10u);
    const char* const expected[] = {
        "./Interfaces/Active",     "./Modellers/Active",
        "./Image Handlers/Active", "./Ray Tracers/Active",
        "./Irradiance Estimators/Active", "./Direct Light Estimators/Active",
        "./Environments/Active",   "./Filters/Active",
        "./Scenes/Active",         "./Libraries/Active",
    };
    ObjectRef* const slots[] = {
        &kernel.GetActiveModule(ListInterfaces),   &kernel.GetActiveModule(ListModellers),
        &kernel.GetActiveModule(ListImageHandlers), &kernel.GetActiveModule(ListRayTracers),
        &kernel.GetActiveModule(ListIrradianceEstimators), &kernel.GetActiveModule(ListDirectLightEstimators),
        &kernel.GetActiveModule(ListEnvironments), &kernel.GetActiveModule(ListFilters),
        &kernel.GetActiveModule(ListScenes),      &kernel.GetActiveModule(ListLibraries),
    };
    for (uint32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(Text(kernel.GetChildName(i)), expected[i]) << i;
        EXPECT_EQ(kernel.GetChildSlot(i), slots[i]) << i;
    }
    EXPECT_EQ(Text(kernel.GetChildName(10)), "");
    EXPECT_EQ(kernel.GetChildSlot(10), nullptr);
}

TEST(KernelTest, ScenesComeBeforeTheActiveSlots)
{
    Kernel kernel;
    AddScenes(kernel, {"A", "B"});
    kernel.GetModuleList(ListScenes).Append(ObjectRef());  // an empty element reads as a plain Object
    EXPECT_EQ(Text(kernel.GetChildName(0)), "./Scenes/A");
    EXPECT_EQ(Text(kernel.GetChildName(2)), "./Scenes/Object");
    EXPECT_EQ(Text(kernel.GetChildName(3)), "./Interfaces/Active");
    EXPECT_EQ(kernel.GetChildSlot(11), &kernel.GetActiveModule(ListScenes));
    EXPECT_EQ(kernel.GetChildSlot(0), &kernel.GetModuleList(ListScenes)[0]);
}

TEST(KernelTest, SetChildByNameTakesOnlyScenes)
{
    Kernel kernel;
    const ObjectRef scene = NewScene("S");
    ObjectRef* slot = kernel.SetChildByName(String("./Scenes/anything at all"), scene, AnyKind);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(*slot, scene);
    EXPECT_EQ(kernel.GetActiveModule(ListScenes), scene);

    ObjectRef light;
    light.InitNew(new Light());
    EXPECT_EQ(kernel.SetChildByName(String("./Scenes/x"), light, AnyKind), nullptr);
    EXPECT_EQ(kernel.SetChildByName(String("./Ray Tracers/Active"), NewEngine(), AnyKind), nullptr);
    EXPECT_EQ(kernel.SetChildByName(String("./Scenes"), NewScene("T"), AnyKind), nullptr);
    EXPECT_EQ(kernel.SetChildByName(String("./Scenes/x"), ObjectRef(), AnyKind), nullptr);
    EXPECT_EQ(kernel.GetModuleList(ListScenes).Count(), 1u);
    EXPECT_EQ(kernel.GetActiveModule(ListScenes), scene);
}

TEST(KernelTest, RemovingScenesMovesTheCurrentScene)
{
    Kernel kernel;
    AddScenes(kernel, {"A", "B", "C"});
    kernel.GetActiveModule(ListScenes) = kernel.GetModuleList(ListScenes)[1];
    const ObjectRef c = kernel.GetModuleList(ListScenes)[2];

    EXPECT_TRUE(kernel.RemoveScene(1));
    EXPECT_EQ(SceneNames(kernel), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(CurrentName(kernel), "C");
    EXPECT_EQ(c->GetCountWord(), 6u + 2 * 4);  // ours, the list's, current; no stale slot
    EXPECT_TRUE(kernel.RemoveScene(1));
    EXPECT_EQ(CurrentName(kernel), "A");
    EXPECT_TRUE(kernel.RemoveScene(0));
    EXPECT_EQ(kernel.GetModuleList(ListScenes).Count(), 0u);
    EXPECT_EQ(CurrentName(kernel), "<none>");
    EXPECT_FALSE(kernel.RemoveScene(0));
    EXPECT_EQ(c->GetCountWord(), 6u);
}

TEST(KernelTest, RemovingAnotherSceneKeepsTheCurrentOne)
{
    Kernel kernel;
    AddScenes(kernel, {"A", "B"});
    kernel.GetActiveModule(ListScenes) = kernel.GetModuleList(ListScenes)[0];
    EXPECT_TRUE(kernel.RemoveScene(1));
    EXPECT_EQ(CurrentName(kernel), "A");
}

TEST(KernelTest, FindSceneAnswersTheFirstMatch)
{
    Kernel kernel;
    AddScenes(kernel, {"A", "Twin", "Twin"});
    kernel.GetModuleList(ListScenes).Append(ObjectRef());
    EXPECT_EQ(kernel.FindScene(String("Twin")), 1);
    EXPECT_EQ(kernel.FindScene(String("Object")), 3);
    EXPECT_EQ(kernel.FindScene(String("twin")), -1);
}

TEST(KernelTest, ReleaseReferencesCleansListsScenesAndLibraries)
{
    Kernel kernel;
    AddScenes(kernel, {"A"});
    kernel.GetModuleList(ListScenes).Append(ObjectRef());
    kernel.GetModuleList(ListLibraries).Append(ObjectRef());
    const ObjectRef spare = NewEngine();
    kernel.AddRayTracer(NewEngine());
    kernel.AddRayTracer(spare);
    kernel.GetModuleList(ListRayTracers).SetCount(1);
    // A bitmap nothing else holds goes; one held elsewhere stays.
    const BitmapEntryRef held = MakeRef<BitmapEntry>();
    kernel.GetBitmapList().AppendEntry(held);
    kernel.GetBitmapList().AppendEmpty(String("unused"), String("unused"));

    kernel.ReleaseReferences();

    EXPECT_EQ(spare->GetCountWord(), 6u);
    auto& first = static_cast<RecordingScene&>(*kernel.GetModuleList(ListScenes)[0]);
    EXPECT_EQ(first.cleanUps, 1);
    EXPECT_EQ(first.flags, (std::vector<bool>{false, false, false}));
    ASSERT_TRUE(kernel.GetModuleList(ListScenes)[1]);
    EXPECT_EQ(kernel.GetModuleList(ListScenes)[1]->GetKind(), KindScene);
    EXPECT_EQ(kernel.GetModuleList(ListScenes)[1]->GetCountWord(), 6u);
    ASSERT_TRUE(kernel.GetModuleList(ListLibraries)[0]);
    EXPECT_EQ(Text(kernel.GetModuleList(ListLibraries)[0]->GetClassName()), "Material Librarian");
    EXPECT_EQ(kernel.GetBitmapList().Count(), 1u);
    EXPECT_EQ(kernel.GetBitmapList().entries[0], held);
}

TEST(KernelTest, CleanUpPassesTheSceneFlagsAndKeepsBitmapsWithoutTheFirst)
{
    Kernel kernel;
    AddScenes(kernel, {"A"});
    kernel.GetBitmapList().AppendEmpty(String("x"), String("x"));
    kernel.CleanUp(false, true, false, true);
    EXPECT_EQ(static_cast<RecordingScene&>(*kernel.GetModuleList(ListScenes)[0]).flags, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(kernel.GetBitmapList().Count(), 1u);
}

TEST(KernelTest, MembersMadeOnDemandStayInPlace)
{
    Kernel kernel;
    LogStream& log = kernel.GetLogStream();
    EXPECT_EQ(&kernel.GetLogStream(), &log);
    EXPECT_EQ(log.GetCountWord(), 6u);
    ModuleRegistry& registry = kernel.GetModuleRegistry();
    EXPECT_EQ(&kernel.GetModuleRegistry(), &registry);
    EXPECT_EQ(registry.classes.Count(), 0u);
    Object& scene = kernel.EnsureCurrentScene();
    EXPECT_EQ(scene.GetKind(), KindScene);
    EXPECT_EQ(&kernel.EnsureCurrentScene(), &scene);
    EXPECT_EQ(kernel.GetModuleList(ListScenes).Count(), 0u);  // current without being listed
}

TEST(KernelTest, SetLogStreamAlsoReplacesTheProcessWideStream)
{
    Kernel kernel;
    Ref<LogStream> stream = MakeRef<LogStream>();
    kernel.SetLogStream(stream);
    EXPECT_EQ(kernel.PeekLogStream(), stream.Get());
    EXPECT_EQ(GlobalLogStream, stream);
    GlobalLogStream.Release();
}

}  // namespace
}  // namespace mireo
