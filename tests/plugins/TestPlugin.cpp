// A plug-in library of the kernel tests, built in several variants that
// export different sets of entry points. GetTestPluginState reports what the
// host did with the library.

#include <cstdint>

#include "core/runtime/PluginTextureFunctions.h"
#include "core/runtime/TextureTemplate.h"
#include "core/object/Object.h"
#include "tests/plugins/TestPluginState.h"

namespace {

TestPluginState state;

class PluginModule : public mireo::Object {
public:
    PluginModule() { ++state.liveObjects; }
    ~PluginModule() override { --state.liveObjects; }
    mireo::ObjectKind GetKind() const override { return MIREO_TEST_PLUGIN_KIND; }
};

class PluginTexture : public mireo::TextureTemplate {
public:
    PluginTexture() { ++state.liveObjects; }
    ~PluginTexture() override { --state.liveObjects; }
    mireo::ModuleTemplate* Clone() const override { return new PluginTexture(); }
    void EvaluateColor(mireo::TextureContext* context) const override
    {
        const mireo::PluginVector2 uv = state.functions->GetUV(context);
        state.functions->SetResult0(context, uv.x, uv.y, 1.0f);
    }
};

}  // namespace

extern "C" {

TestPluginState* GetTestPluginState()
{
    return &state;
}

void* GetPluginNewObject()
{
#if defined(MIREO_TEST_PLUGIN_TEMPLATE)
    return static_cast<mireo::ModuleTemplate*>(new PluginTexture());
#else
    return static_cast<mireo::Object*>(new PluginModule());
#endif
}

const char* GetPluginModuleName()
{
    return MIREO_TEST_PLUGIN_NAME;
}

#if defined(MIREO_TEST_PLUGIN_TYPE) || defined(MIREO_TEST_PLUGIN_TEMPLATE)
uint32_t GetPluginModuleType()
{
    ++state.typeCalls;
    return MIREO_TEST_PLUGIN_KIND;
}
#endif

#if defined(MIREO_TEST_PLUGIN_TEMPLATE)
const char* GetPluginModuleTemplate()
{
    return MIREO_TEST_PLUGIN_TEMPLATE;
}
#endif

#if defined(MIREO_TEST_PLUGIN_FULL)
const char* GetPluginModuleVersion()
{
    return "$Revision: 3 $";
}

int32_t SetPluginModuleKernel(mireo::Kernel* kernel)
{
    state.kernel = kernel;
    return kernel != nullptr ? 1 : 0;
}

void SetPluginTextureFunctions(const mireo::PluginTextureFunctions* functions)
{
    state.functions = functions;
    ++state.functionCalls;
}
#endif

}  // extern "C"
