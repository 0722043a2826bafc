#pragma once
// The kernel services an operation on an object stack reaches, with the
// process-wide registry and log standing in when there is no kernel.

#include "core/object/ObjectStack.h"
#include "core/runtime/KernelServices.h"
#include "core/runtime/KernelSettings.h"
#include "core/runtime/LogStream.h"
#include "core/runtime/ModuleRegistry.h"

namespace mireo {

// The stack's root when it is a kernel, else the given one (may be null).
inline KernelServices* KernelOfStack(ObjectStack& stack, KernelServices* fallback)
{
    if (auto* kernel = dynamic_cast<KernelServices*>(stack.GetRoot())) {
        return kernel;
    }
    return fallback;
}

inline ModuleRegistry& RegistryOf(KernelServices* kernel)
{
    if (kernel != nullptr) {
        return kernel->GetModuleRegistry();
    }
    return GlobalModuleRegistry ? *GlobalModuleRegistry : SharedEmptyModuleRegistry();
}

inline LogStream& LogOf(KernelServices* kernel)
{
    if (kernel != nullptr) {
        return kernel->GetLogStream();
    }
    return GlobalLogStream ? *GlobalLogStream : SharedNullLogStream();
}

}  // namespace mireo
