#pragma once
// The module registry made at start-up: it also loads plug-in libraries.
//
// A plug-in library exports these plain C entry points:
//   uint32_t    GetPluginModuleType()        the kind of a typed plug-in's class
//   void*       GetPluginNewObject()         a new Object of the class, or a
//                                            new template object
//   const char* GetPluginModuleName()        the class name
//   const char* GetPluginModuleVersion()     the revision text (optional)
//   int32_t     SetPluginModuleKernel(Kernel*)   receives the kernel (optional)
//   const char* GetPluginModuleTemplate()    the host template module's name
//   void        SetPluginTextureFunctions(const PluginTextureFunctions*)
//                                            receives the accessor table (optional)
// GetPluginNewObject, GetPluginModuleName and one of GetPluginModuleType and
// GetPluginModuleTemplate are required. A library stays loaded until the
// process ends.

#include <cstdint>

#include "core/runtime/ModuleRegistry.h"

namespace mireo {

class PluginModuleRegistry : public ModuleRegistry {
public:
    explicit PluginModuleRegistry(bool registerKinds = false) : ModuleRegistry(registerKinds) {}

    // The index of the class registered from the library, or -1 when the
    // library does not load, lacks a required entry point (it is then
    // unloaded) or names a template host that is not registered.
    int32_t LoadPluginModule(const String& path) override;
};

}  // namespace mireo
