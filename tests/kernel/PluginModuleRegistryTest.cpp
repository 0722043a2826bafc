#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/foundation/DynamicLibrary.h"
#include "kernel/Kernel.h"
#include "core/runtime/PluginModuleRegistry.h"
#include "core/runtime/PluginTextureFunctions.h"
#include "core/runtime/TemplateHandle.h"
#include "core/runtime/TextureTemplate.h"
#include "tests/plugins/TestPluginState.h"

namespace mireo {
namespace {

String PluginPath(const char* variant)
{
    return String(MIREO_TEST_PLUGIN_DIR "/test_plugin_") + variant + ".so";
}

// The record of a loaded test library (it stays loaded while the registry's
// load holds it).
TestPluginState& StateOf(const char* variant)
{
    void* library = DynamicLibrary::Open(PluginPath(variant));
    EXPECT_NE(library, nullptr);
    auto state = reinterpret_cast<TestPluginState* (*)()>(DynamicLibrary::Symbol(library, "GetTestPluginState"));
    TestPluginState& result = *state();
    DynamicLibrary::Close(library);
    return result;
}

// A host template module of the tests: it wraps the template object it is made with.
class TestTemplateHost : public Object {
public:
    explicit TestTemplateHost(void* wrapped) : handle(TemplateHandle::Create(static_cast<ModuleTemplate*>(wrapped))) {}
    ~TestTemplateHost() override { handle->ReleaseFromModule(); }
    ObjectKind GetKind() const override { return KindTexture; }
    String GetClassName() const override { return String("Template Texture"); }

    TemplateHandle* handle;
};

class PluginModuleRegistryTest : public testing::Test {
protected:
    void SetUp() override
    {
        registry.AddClass(ClassDescriptor::Make(
            [](void* wrapped) -> Object* { return new TestTemplateHost(wrapped); },
            [] { return "Template Texture"; }, [] { return "$Revision: 1326 $"; },
            [] { return uint32_t(KindTexture) | ModuleRegistry::kTemplateHostFlag; }, nullptr, false));
    }

    PluginModuleRegistry registry{true};
    Kernel kernel;
};

TEST_F(PluginModuleRegistryTest, TypedPluginRegistersItsClass)
{
    const int32_t index = registry.LoadPluginModule(PluginPath("typed"));
    ASSERT_GE(index, 0);
    TestPluginState& state = StateOf("typed");
    EXPECT_EQ(registry.GetClassKind(index), uint32_t(KindLight));
    EXPECT_STREQ(registry.GetClassName(index), "Test Light Module");
    EXPECT_STREQ(registry.GetClassRevision(index), "$Revision: 3 $");
    EXPECT_EQ(state.functions, &PluginTextureFunctions::Get());
    EXPECT_EQ(state.typeCalls, 1u);

    EXPECT_TRUE(registry.SetClassKernel(index, &kernel));
    EXPECT_EQ(state.kernel, &kernel);
    EXPECT_FALSE(registry.SetClassKernel(index, nullptr));

    {
        ObjectRef made;
        made.InitNew(registry.CreateObjectByName("Test Light Module", KindLight));
        ASSERT_TRUE(made);
        EXPECT_EQ(made->GetKind(), KindLight);
        EXPECT_EQ(state.liveObjects, 1);
    }
    EXPECT_EQ(state.liveObjects, 0);

    // A second load adds the class again; the library gets the table again.
    const uint32_t calls = state.functionCalls;
    EXPECT_EQ(registry.LoadPluginModule(PluginPath("typed")), index + 1);
    EXPECT_EQ(state.functionCalls, calls + 1);
    EXPECT_EQ(registry.FindClass("Test Light Module", KindLight), index);
}

TEST_F(PluginModuleRegistryTest, OptionalEntryPointsMayBeMissing)
{
    const int32_t index = registry.LoadPluginModule(PluginPath("untyped"));
    ASSERT_GE(index, 0);
    EXPECT_EQ(registry.GetClassKind(index), 0u);
    EXPECT_STREQ(registry.GetClassRevision(index), "");
    EXPECT_TRUE(registry.SetClassKernel(index, &kernel));
    EXPECT_EQ(StateOf("untyped").functionCalls, 0u);
}

TEST_F(PluginModuleRegistryTest, UnusableLibrariesAreRefused)
{
    const uint32_t count = registry.GetClassCount();
    EXPECT_EQ(registry.LoadPluginModule(PluginPath("incomplete")), -1);
    EXPECT_EQ(registry.LoadPluginModule(PluginPath("missing")), -1);
    EXPECT_EQ(registry.LoadPluginModule(String(MIREO_TEST_PLUGIN_DIR)), -1);
    EXPECT_EQ(registry.LoadPluginModule(String()), -1);
    // A bare name is taken in the current folder, never from the loader's search path.
    EXPECT_EQ(registry.LoadPluginModule("libm.so.6"), -1);
    EXPECT_EQ(registry.LoadPluginModule(String(std::string(1100, 'a').c_str())), -1);
    EXPECT_EQ(registry.GetClassCount(), count);

    ModuleRegistry plain;
    EXPECT_EQ(plain.LoadPluginModule(PluginPath("typed")), -1);
}

TEST_F(PluginModuleRegistryTest, TemplatePluginsAreWrappedByTheirHost)
{
    const int32_t index = registry.LoadPluginModule(PluginPath("texture"));
    ASSERT_GE(index, 0);
    TestPluginState& state = StateOf("texture");
    EXPECT_EQ(state.typeCalls, 0u);
    EXPECT_EQ(registry.GetClassKind(index), uint32_t(KindTexture));
    EXPECT_EQ(registry.FindNextClassOfKind(KindTexture, -1), index);

    {
        ObjectRef made;
        made.InitNew(registry.CreateObject(index));
        ASSERT_TRUE(made);
        EXPECT_EQ(made->GetClassName(), String("Template Texture"));
        EXPECT_EQ(state.liveObjects, 1);

        // The plug-in reads its inputs through the table it was given.
        auto& wrapped = static_cast<TextureTemplate&>(*static_cast<TestTemplateHost&>(*made).handle->Get());
        const float direction[3] = {0.0f, 0.0f, 1.0f};
        const float uv[2] = {0.25f, 0.75f};
        const float point[3] = {};
        float result[3] = {};
        TextureContext context{direction, nullptr, uv, point, result, nullptr};
        wrapped.EvaluateColor(&context);
        EXPECT_EQ(result[0], 0.25f);
        EXPECT_EQ(result[1], 0.75f);
        EXPECT_EQ(result[2], 1.0f);
    }
    EXPECT_EQ(state.liveObjects, 0);

    // A template whose host is not registered is not added, yet has the table.
    const uint32_t count = registry.GetClassCount();
    EXPECT_EQ(registry.LoadPluginModule(PluginPath("orphan")), -1);
    EXPECT_EQ(registry.GetClassCount(), count);
    EXPECT_EQ(StateOf("orphan").functions, &PluginTextureFunctions::Get());
}

TEST(PluginTextureFunctionsTest, ContextsWithoutAShadingPoint)
{
    const PluginTextureFunctions& f = PluginTextureFunctions::Get();
    const float point[3] = {1.0f, 2.0f, 3.0f};
    float result[3] = {};
    TextureContext context{nullptr, nullptr, nullptr, point, result, nullptr};

    const PluginVector3 texturePoint = f.GetTexturePoint(&context);
    const PluginVector3 position = f.GetPosition(&context);
    EXPECT_EQ(position.x, texturePoint.x);
    EXPECT_EQ(position.z, 3.0f);
    EXPECT_EQ(f.GetNormal(&context).z, 1.0f);
    EXPECT_EQ(f.GetUV(&context).x, 0.0f);
    EXPECT_EQ(f.GetUV(&context).y, 0.0f);
    float du[3];
    float dv[3];
    f.GetDerivatives(&context, du, dv);
    EXPECT_EQ(du[0], 1.0f);
    EXPECT_EQ(dv[1], 1.0f);
    f.GetTangentFrame(&context, du, dv);
    EXPECT_EQ(du[0], 1.0f);
    EXPECT_EQ(dv[1], 1.0f);

    for (auto set : {f.SetResult0, f.SetResult1, f.SetResult2}) {
        result[0] = result[1] = result[2] = 0.0f;
        set(&context, 4.0f, 5.0f, 6.0f);
        EXPECT_EQ(result[0], 4.0f);
        EXPECT_EQ(result[2], 6.0f);
    }
}

TEST(PluginTextureFunctionsTest, ShadingPointsAreReadThroughTheInstalledAccess)
{
    static const PluginShadingPointAccess access = {
        [](const ShadingPoint&) { return PluginVector3{7.0f, 8.0f, 9.0f}; },
        [](const ShadingPoint&) { return PluginVector3{0.0f, 1.0f, 0.0f}; },
        [](const ShadingPoint&) { return PluginVector2{0.5f, 0.25f}; },
        [](const ShadingPoint&, float du[3], float dv[3]) { du[0] = dv[0] = 2.0f; },
        [](const ShadingPoint&, float t[3], float b[3]) { t[0] = b[0] = 3.0f; },
    };
    const PluginTextureFunctions& f = PluginTextureFunctions::Get();
    const float point[3] = {1.0f, 2.0f, 3.0f};
    alignas(8) const char hit[8] = {};
    TextureContext context{nullptr, reinterpret_cast<const ShadingPoint*>(hit), nullptr, point, nullptr, nullptr};
    EXPECT_EQ(f.GetPosition(&context).x, 1.0f);  // no access installed: the point

    PluginTextureFunctions::SetShadingPointAccess(&access);
    EXPECT_EQ(f.GetPosition(&context).x, 7.0f);
    EXPECT_EQ(f.GetTexturePoint(&context).x, 1.0f);
    EXPECT_EQ(f.GetNormal(&context).y, 1.0f);
    EXPECT_EQ(f.GetUV(&context).y, 0.25f);
    float du[3] = {};
    float dv[3] = {};
    f.GetDerivatives(&context, du, dv);
    EXPECT_EQ(du[0], 2.0f);
    f.GetTangentFrame(&context, du, dv);
    EXPECT_EQ(dv[0], 3.0f);
    f.SetResult1(&context, 1.0f, 2.0f, 3.0f);  // no result slot: nothing written
    PluginTextureFunctions::SetShadingPointAccess(nullptr);
}

// A template with one parameter, counting its destructions.
int destroyed = 0;
class ScaleTemplate : public ModuleTemplate {
public:
    ~ScaleTemplate() override { ++destroyed; }
    int32_t GetParameterCount() const override { return 1; }
    void GetParameterName(char*& out, int32_t) const override
    {
        out = new char[6];
        std::memcpy(out, "Scale", 6);
    }
};

TEST(ModuleTemplateTest, FindParameterIsCaseSensitive)
{
    ScaleTemplate scale;
    EXPECT_EQ(scale.FindParameter("Scale"), 0);
    EXPECT_EQ(scale.FindParameter("scale"), -1);
    EXPECT_EQ(ModuleTemplate().FindParameter("Scale"), -1);
}

TEST(TemplateHandleTest, CountsHoldersAndGivesTheObjectBack)
{
    destroyed = 0;
    TemplateHandle* handle = TemplateHandle::Create(new ScaleTemplate());
    EXPECT_EQ(handle->GetCountWord(), 14u);
    handle->AddHolder();
    EXPECT_EQ(handle->GetCountWord(), 22u);
    handle->ReleaseFromModule();  // another holder remains: the object stays
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(handle->GetCountWord(), 14u);
    handle->ReleaseFromModule();
    EXPECT_EQ(destroyed, 1);

    TemplateHandle* owned = TemplateHandle::Create(new ScaleTemplate());
    owned->Release();
    EXPECT_EQ(destroyed, 2);
}

}  // namespace
}  // namespace mireo
