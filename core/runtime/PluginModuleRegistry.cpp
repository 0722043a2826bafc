#include "core/runtime/PluginModuleRegistry.h"

#include "core/foundation/DynamicLibrary.h"
#include "core/runtime/PluginTextureFunctions.h"

namespace mireo {

namespace {

using ModuleTypeEntry = uint32_t (*)();
using SetTextureFunctionsEntry = void (*)(const PluginTextureFunctions* functions);

template <class Function>
Function Lookup(void* library, const char* name)
{
    return reinterpret_cast<Function>(DynamicLibrary::Symbol(library, name));
}

}  // namespace

int32_t PluginModuleRegistry::LoadPluginModule(const String& path)
{
    void* library = DynamicLibrary::Open(path);
    if (library == nullptr) {
        return -1;
    }
    const auto moduleType = Lookup<ModuleTypeEntry>(library, "GetPluginModuleType");
    const auto newObject = Lookup<ClassDescriptor::PluginFactory>(library, "GetPluginNewObject");
    const auto moduleName = Lookup<ClassDescriptor::TextGetter>(library, "GetPluginModuleName");
    const auto moduleVersion = Lookup<ClassDescriptor::TextGetter>(library, "GetPluginModuleVersion");
    const auto setKernel = Lookup<ClassDescriptor::KernelSetter>(library, "SetPluginModuleKernel");
    const auto moduleTemplate = Lookup<ClassDescriptor::TextGetter>(library, "GetPluginModuleTemplate");
    const auto setTextureFunctions = Lookup<SetTextureFunctionsEntry>(library, "SetPluginTextureFunctions");
    if (newObject == nullptr || moduleName == nullptr || (moduleType == nullptr && moduleTemplate == nullptr)) {
        DynamicLibrary::SetLastError(String("no plug-in module entry points"));
        DynamicLibrary::Close(library);
        return -1;
    }

    ClassDescriptor descriptor;
    descriptor.pluginFactory = newObject;
    descriptor.nameGetter = moduleName;
    descriptor.revisionGetter = moduleVersion;
    descriptor.kernelSetter = setKernel;
    if (moduleTemplate != nullptr) {
        // Completed by AddClass with the host's kind.
        descriptor.templateGetter = moduleTemplate;
    } else {
        descriptor.kindWord = moduleType();
    }
    const int32_t index = AddClass(descriptor);
    if (setTextureFunctions != nullptr) {
        setTextureFunctions(&PluginTextureFunctions::Get());
    }
    return index;
}

}  // namespace mireo
