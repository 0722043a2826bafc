#pragma once
// The module registry made at start-up, which plug-ins add their classes to.

#include "core/kernel/ModuleRegistry.h"

namespace mireo {

class PluginModuleRegistry : public ModuleRegistry {
public:
    PluginModuleRegistry() = default;
};

}  // namespace mireo
