#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/Kernel.h"
#include "core/runtime/ModuleRegistry.h"
#include "core/runtime/ModuleTemplate.h"
#include "core/object/Model.h"
#include "scene/Scene.h"
#include "tests/CaseText.h"

namespace mireo {
namespace {

// A module class of the tests: its class name and kind come from the row
// that made it; a template host remembers the template object it wraps.
class TestModule : public Object {
public:
    TestModule(const char* className, ObjectKind kind, void* wrapped = nullptr)
        : className_(className), kind_(kind), wrapped(static_cast<ModuleTemplate*>(wrapped))
    {
    }
    ~TestModule() override
    {
        if (wrapped != nullptr) {
            wrapped->Destroy();
        }
    }
    ObjectKind GetKind() const override { return kind_; }
    String GetClassName() const override { return String(className_); }

    const char* className_;
    ObjectKind kind_;
    ModuleTemplate* wrapped;
};

// Records the kernels handed to the classes of the tests.
std::vector<Kernel*> kernelsSeen;

template <ObjectKind Kind>
int32_t AcceptKernel(Kernel* kernel)
{
    kernelsSeen.push_back(kernel);
    return Kind != 0 ? 1 : 0;
}

#define TEST_CLASS(name, kind)                                                                      \
    ClassDescriptor::Make([](void* wrapped) -> Object* { return new TestModule(name, kind, wrapped); }, \
                          [] { return name; }, [] { return "$Revision: 7 $"; },                     \
                          [] { return uint32_t(kind); }, nullptr, false)

int liveTemplates = 0;
class CountedTemplate : public ModuleTemplate {
public:
    CountedTemplate() { ++liveTemplates; }
    ~CountedTemplate() override { --liveTemplates; }
};

// A plug-in template class as the loader records it: kind 0 and a host name.
ClassDescriptor PluginTemplate(ClassDescriptor::TextGetter host)
{
    ClassDescriptor descriptor;
    descriptor.pluginFactory = []() -> void* { return new CountedTemplate(); };
    descriptor.nameGetter = [] { return "Plug-in Wood"; };
    descriptor.templateGetter = host;
    return descriptor;
}

std::vector<std::string> Texts(const StringArray& list)
{
    std::vector<std::string> texts;
    for (const String& text : list) {
        texts.emplace_back(text.GetText());
    }
    return texts;
}

TEST(ModuleRegistryTest, CoreKindsNameTheKindsAndLeaveRunTimeKindsFree)
{
    ModuleRegistry registry(true);
    EXPECT_EQ(registry.kinds.Count(), 32u);
    EXPECT_EQ(registry.FindKindByName("Texture"), 18u);
    EXPECT_EQ(registry.FindKindByName("Meta Appearance"), 32u);
    EXPECT_EQ(registry.FindKindByName("Shader"), 33u);
    EXPECT_EQ(registry.FindKindByName("Object Stack"), 0u);
    EXPECT_EQ(registry.FindKindByName("texture"), 0u);
    String name("stale");
    EXPECT_TRUE(registry.GetKindName(name, 1).IsEmpty());
    EXPECT_EQ(std::string(registry.GetKindName(name, 27).GetText()), "Kernel");
    EXPECT_EQ(std::string(registry.kinds[0].name.GetText()), "Kernel");
    EXPECT_EQ(std::string(registry.kinds[31].name.GetText()), "Meta Appearance");

    EXPECT_TRUE(registry.IsKindFree(1));
    for (uint32_t taken : {0u, 34u, 0x10005u, 18u}) {
        EXPECT_FALSE(registry.IsKindFree(taken)) << taken;
    }
    EXPECT_EQ(registry.AllocateKind(), 35u);
    EXPECT_EQ(registry.AllocateKind(), 35u);
    EXPECT_TRUE(registry.AddKind("GL Control", 35, false, true));
    EXPECT_EQ(registry.AllocateKind(), 36u);
    EXPECT_EQ(registry.FindKindByName("GL Control"), 35u);
    EXPECT_EQ(registry.GetKindFlag(35), 1u);
    EXPECT_EQ(registry.GetKindFlag(18), 0u);
    EXPECT_FALSE(registry.AddKind("Again", 35, true, false));
    EXPECT_TRUE(registry.AddKind("Again", 35, false, false));

    // A plain registry (the kernel's own) has no kinds at all.
    ModuleRegistry plain;
    EXPECT_EQ(plain.FindKindByName("Texture"), 0u);
    EXPECT_EQ(plain.AllocateKind(), 35u);
}

struct AliasCase {
    const char* name;
    uint32_t kind;
    const char* expectedName;
    uint32_t expectedKind;
    bool changed;
};
void PrintTo(const AliasCase& c, std::ostream* os) { *os << CaseText(c.name, "kind", c.kind); }

class AliasLegacyTypeNameTest : public testing::TestWithParam<AliasCase> {};

TEST_P(AliasLegacyTypeNameTest, MapsFormerNamesOnce)
{
    const AliasCase& c = GetParam();
    ModuleRegistry registry;
    String name(c.name);
    uint32_t kind = c.kind;
    EXPECT_EQ(registry.AliasLegacyTypeName(name, kind), c.changed);
    EXPECT_EQ(std::string(name.GetText()), c.expectedName);
    EXPECT_EQ(kind, c.expectedKind);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AliasLegacyTypeNameTest,
    testing::Values(AliasCase{"Threaded Ray Tracer", 3, "Distributed Ray Tracer", 3, true},
                    AliasCase{"Unbiased Engine", 3, "Unbiased Engine (MR1)", 3, true},
                    AliasCase{"Unbiased Engine (MR1)", 3, "Unbiased Engine (MR1)", 3, false},
                    AliasCase{"alpha mapping", 21, "alpha mapping", 21, false},
                    AliasCase{"Alpha Mapping", 21, "Clip Mapping", 22, true},
                    AliasCase{"Clip Mapping", 21, "Clip Mapping", 22, true},
                    AliasCase{"Clip Mapping", 22, "Clip Mapping", 22, false},
                    AliasCase{"Default ", 3, "", 3, true}, AliasCase{"Default", 3, "Default", 3, false},
                    AliasCase{"Default Null Medium", 20, "Null Medium", 20, true},
                    AliasCase{"Default Pinhole Camera", 12, "Pinhole Camera", 12, true},
                    AliasCase{"Null Medium", 20, "Medium", 20, true}));

class ModuleRegistryClassesTest : public testing::Test {
protected:
    void SetUp() override
    {
        camera = registry.AddClass(TEST_CLASS("Standard Camera", KindCamera));
        tracer = registry.AddClass(TEST_CLASS("Distributed Ray Tracer", KindRayTracer));
        clip = registry.AddClass(TEST_CLASS("Clip Mapping", KindAcceptanceModifier));
        plane = registry.AddClass(TEST_CLASS("Plane", KindSurface));
        ClassDescriptor host = TEST_CLASS("Template Material", KindMaterial | ModuleRegistry::kTemplateHostFlag);
        templateHost = registry.AddClass(host);
    }

    ModuleRegistry registry{true};
    int32_t camera = -1, tracer = -1, clip = -1, plane = -1, templateHost = -1;
};

TEST_F(ModuleRegistryClassesTest, FindsClassesByCurrentAndFormerNames)
{
    EXPECT_EQ(registry.FindClass("Standard Camera", KindCamera), camera);
    EXPECT_EQ(registry.FindClass("Standard Camera", 34), camera);
    EXPECT_EQ(registry.FindClass("standard camera", KindCamera), -1);
    EXPECT_EQ(registry.FindClass("Standard Camera", KindLight), -1);
    EXPECT_EQ(registry.FindClass("Threaded Ray Tracer", KindRayTracer), tracer);
    EXPECT_EQ(registry.FindClass("Pinhole Camera", KindCamera), camera);
    EXPECT_EQ(registry.FindClass("Alpha Mapping", KindIntersectionModifier), clip);
    EXPECT_EQ(registry.FindClass("Null Surface", KindSurface), -12);
    EXPECT_EQ(registry.FindClass("Model Package", KindModel), -9);
    EXPECT_EQ(registry.FindClass("Model Package", KindAppearance), -1);
    // A template host matches only its flagged kind or any kind.
    EXPECT_EQ(registry.FindClass("Template Material", KindMaterial), -1);
    EXPECT_EQ(registry.FindClass("Template Material", 34), templateHost);

    // A registered class shadows the built-in core class; duplicates give the first.
    EXPECT_EQ(registry.FindClass("Light", 34), -2);
    const int32_t light = registry.AddClass(TEST_CLASS("Light", KindLight));
    registry.AddClass(TEST_CLASS("Light", KindLight));
    EXPECT_EQ(registry.FindClass("Light", 34), light);
    ObjectRef made = AdoptNew(registry.CreateObjectByName("Light", KindLight));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetClassName(), String("Light"));
}

TEST_F(ModuleRegistryClassesTest, WalksAndListsClassesOfAKind)
{
    const int32_t mesh = registry.AddClass(TEST_CLASS("Triangular Mesh", KindSurface));
    std::vector<int32_t> walk;
    for (int32_t i = registry.FindNextClassOfKind(KindSurface, -1); i != -1;
         i = registry.FindNextClassOfKind(KindSurface, i)) {
        walk.push_back(i);
    }
    EXPECT_EQ(walk, (std::vector<int32_t>{plane, mesh, -12}));

    walk.clear();
    for (int32_t i = registry.FindNextClassOfKind(KindModel, -1); i != -1;
         i = registry.FindNextClassOfKind(KindModel, i)) {
        walk.push_back(i);
    }
    EXPECT_EQ(walk, (std::vector<int32_t>{-3, -9}));

    StringArray names;
    EXPECT_EQ(Texts(registry.GetClassNames(names, KindSurface)),
              (std::vector<std::string>{"Plane", "Triangular Mesh"}));
    EXPECT_EQ(Texts(registry.GetClassNames(names, KindModel)), (std::vector<std::string>{"Model", "Model Package"}));
    EXPECT_EQ(registry.GetClassNames(names, 34).Count(), 6u + 11u);
    EXPECT_EQ(Texts(registry.GetCreateMessages(names, KindSurface)),
              (std::vector<std::string>{"Set Plane", "Set Triangular Mesh", "Reset"}));
    EXPECT_EQ(Texts(registry.GetCreateMessages(names, KindLight)), (std::vector<std::string>{"Reset"}));
}

TEST_F(ModuleRegistryClassesTest, CreatesRegisteredAndCoreClasses)
{
    for (int32_t index : {-1, -16, int32_t(registry.GetClassCount()), templateHost}) {
        EXPECT_EQ(registry.CreateObject(index), nullptr) << index;
    }
    ObjectRef kernel = AdoptNew(registry.CreateObject(-6));
    ASSERT_TRUE(kernel);
    EXPECT_EQ(kernel->GetKind(), KindKernel);
    ObjectRef package = AdoptNew(registry.CreateObject(-9));
    ASSERT_TRUE(package);
    EXPECT_EQ(package->GetClassName(), String("Model Package"));
    ObjectRef settings = AdoptNew(registry.CreateObjectByName("Render Settings", KindRenderSettings));
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->GetKind(), KindRenderSettings);

    Object* made = registry.CreateObject(camera);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetCountWord(), 0u);
    ObjectRef held = AdoptNew(made);
    EXPECT_EQ(held->GetKind(), KindCamera);
    EXPECT_EQ(registry.CreateObjectByName("Nothing", 34), nullptr);

    // A core class without an installed factory gives null; the kernel's
    // start-up installs the scene's again afterwards.
    ModuleRegistry::SetCoreClassFactory(-4, nullptr);
    EXPECT_EQ(registry.CreateObject(-4), nullptr);
    ModuleRegistry::SetCoreClassFactory(-4, [] { return static_cast<Object*>(new Model()); });
    EXPECT_EQ(AdoptNew(registry.CreateObject(-4))->GetKind(), KindModel);
    ModuleRegistry::SetCoreClassFactory(-4, &ModuleRegistry::MakeDefault<Scene>);
}

TEST_F(ModuleRegistryClassesTest, TemplatePluginsTakeTheirHostsKindAndAreWrapped)
{
    const uint32_t count = registry.GetClassCount();
    const int32_t wood = registry.AddClass(PluginTemplate([] { return "Template Material"; }));
    ASSERT_EQ(wood, int32_t(count));
    EXPECT_EQ(registry.GetClassKind(wood), uint32_t(KindMaterial));
    EXPECT_EQ(registry.GetClassKind(templateHost), 0x10011u);
    EXPECT_EQ(registry.FindClass("Plug-in Wood", KindMaterial), wood);

    {
        ObjectRef made = AdoptNew(registry.CreateObject(wood));
        ASSERT_TRUE(made);
        EXPECT_EQ(made->GetClassName(), String("Template Material"));
        EXPECT_NE(static_cast<TestModule&>(*made).wrapped, nullptr);
        EXPECT_EQ(liveTemplates, 1);
    }
    EXPECT_EQ(liveTemplates, 0);

    // Unknown hosts and core classes cannot host templates.
    for (ClassDescriptor::TextGetter host : {ClassDescriptor::TextGetter([] { return "Template Light"; }),
                                             ClassDescriptor::TextGetter([] { return "Light"; }),
                                             ClassDescriptor::TextGetter([]() -> const char* { return nullptr; })}) {
        EXPECT_EQ(registry.AddClass(PluginTemplate(host)), -1);
    }
    EXPECT_EQ(registry.GetClassCount(), count + 1);
}

TEST_F(ModuleRegistryClassesTest, CreateMessagesFillAndEmptySlots)
{
    ObjectRef slot;
    EXPECT_TRUE(registry.RunCreateMessage(slot, "Reset", KindSurface));
    EXPECT_FALSE(registry.RunCreateMessage(slot, "Set ", KindSurface));
    EXPECT_FALSE(registry.RunCreateMessage(slot, "Set Sphere", KindSurface));
    EXPECT_FALSE(registry.RunCreateMessage(slot, "Plane", KindSurface));
    EXPECT_FALSE(slot);

    EXPECT_TRUE(registry.RunCreateMessage(slot, "Set Plane", KindSurface));
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->GetCountWord(), 6u);
    ObjectRef previous = slot;
    EXPECT_TRUE(registry.RunCreateMessage(slot, "Set Null Surface", KindSurface));
    EXPECT_EQ(slot->GetClassName(), String("Surface"));
    EXPECT_EQ(previous->GetCountWord(), 6u);  // only the test's reference is left

    EXPECT_FALSE(registry.RunCreateMessage(slot, "Set Sphere", KindSurface));
    EXPECT_TRUE(slot);
    // With kind 0 a known class only empties the slot.
    registry.AddClass(TEST_CLASS("Probe", KindObject));
    EXPECT_TRUE(registry.RunCreateMessage(slot, "Set Probe", 0));
    EXPECT_FALSE(slot);
}

TEST_F(ModuleRegistryClassesTest, IndexGettersAndRemoval)
{
    const uint32_t count = registry.GetClassCount();
    for (int32_t index : {-1, -2, int32_t(count)}) {
        EXPECT_EQ(registry.GetClassKind(index), 0u);
        EXPECT_EQ(registry.GetClassOption(index), 0u);
        EXPECT_STREQ(registry.GetClassName(index), "");
        EXPECT_STREQ(registry.GetClassRevision(index), "");
        EXPECT_FALSE(registry.SetClassKernel(index, nullptr));
    }
    EXPECT_STREQ(registry.GetClassName(plane), "Plane");
    EXPECT_STREQ(registry.GetClassRevision(plane), "$Revision: 7 $");

    ClassDescriptor optioned = ClassDescriptor::Make(nullptr, [] { return "Fresnel Ramp Texture"; }, nullptr,
                                                     [] { return uint32_t(KindTexture); }, nullptr, true);
    const int32_t ramp = registry.AddClass(optioned);
    EXPECT_EQ(registry.GetClassKind(ramp), uint32_t(KindTexture));
    EXPECT_EQ(registry.GetClassOption(ramp), 1u);
    EXPECT_EQ(registry.GetClassOption(plane), 0u);
    EXPECT_EQ(registry.FindClass("Fresnel Ramp Texture", KindTexture), ramp);
    EXPECT_EQ(registry.CreateObject(ramp), nullptr);  // no factory
    EXPECT_STREQ(registry.GetClassRevision(ramp), "");

    EXPECT_TRUE(registry.RemoveClass(0));
    EXPECT_EQ(registry.GetClassCount(), count);
    EXPECT_STREQ(registry.GetClassName(1), "Clip Mapping");
    EXPECT_FALSE(registry.RemoveClass(count));
    registry.Clear();
    EXPECT_EQ(registry.GetClassCount(), 0u);
    EXPECT_EQ(registry.classes.Capacity(), 0u);
    EXPECT_EQ(registry.kinds.Count(), 32u);
}

TEST(ModuleRegistryTest, HandsTheKernelToTheClasses)
{
    ModuleRegistry registry;
    auto withSetter = [](const char* name, ClassDescriptor::KernelSetter setter) {
        ClassDescriptor descriptor;
        descriptor.nameGetter = name[0] == 'A' ? ClassDescriptor::TextGetter([] { return "A"; })
                                               : ClassDescriptor::TextGetter([] { return "B"; });
        descriptor.kindWord = KindRayTracer;
        descriptor.kernelSetter = setter;
        return descriptor;
    };
    registry.AddClass(withSetter("A", &AcceptKernel<KindRayTracer>));
    registry.AddClass(withSetter("B", &AcceptKernel<KindObject>));
    registry.AddClass(withSetter("A", nullptr));
    Kernel kernel;

    kernelsSeen.clear();
    EXPECT_TRUE(registry.SetKernelForAll(&kernel));
    EXPECT_EQ(kernelsSeen, (std::vector<Kernel*>{&kernel, &kernel}));
    EXPECT_TRUE(registry.SetClassKernel(0, &kernel));
    EXPECT_FALSE(registry.SetClassKernel(1, &kernel));
    EXPECT_TRUE(registry.SetClassKernel(2, &kernel));

    EXPECT_EQ(registry.SetKernelByName("", KindRayTracer, &kernel), 1u);
    EXPECT_EQ(registry.SetKernelByName("A", 34, &kernel), 1u);
    EXPECT_EQ(registry.SetKernelByName("B", 34, &kernel), 0u);
    EXPECT_EQ(registry.SetKernelByName("A", KindCamera, &kernel), 0u);
}

TEST(ModuleRegistryTest, SlotsHoldOneHeapReference)
{
    Ref<ModuleRegistry> slot;
    ModuleRegistry& made = ModuleRegistry::GetOrCreate(slot);
    EXPECT_EQ(made.GetCountWord(), 6u);
    EXPECT_EQ(made.kinds.Count(), 0u);
    ModuleRegistry::EnsureCreated(slot);
    EXPECT_EQ(slot.Get(), &made);

    ModuleRegistry::SetGlobal(slot, new ModuleRegistry(true));
    EXPECT_NE(slot.Get(), &made);
    EXPECT_EQ(slot->GetCountWord(), 6u);
    EXPECT_EQ(slot->kinds.Count(), 32u);
    ModuleRegistry::SetGlobal(slot, nullptr);
    EXPECT_FALSE(slot);
}

}  // namespace
}  // namespace mireo
