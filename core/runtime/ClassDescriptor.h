#pragma once
// One module class of the registry: how to make its objects, its name,
// revision and kind, and how to hand it the kernel. A plain record of
// function pointers; it owns nothing.

#include <cstdint>

namespace mireo {

class Kernel;
class Object;

struct ClassDescriptor {
    // Kind values: 0 to 33 the object kinds, 34 any kind in filters, 35 and
    // above handed out at run time. Two flags ride in a kind word.
    static constexpr uint32_t kAnyKind = 34;
    static constexpr uint32_t kTemplateHostFlag = 0x10000;
    static constexpr uint32_t kOptionFlag = 0x20000;

    // A new, unreferenced object; only template hosts read the argument
    // (the plug-in's template object).
    using Factory = Object* (*)(void* templateObject);
    // A plug-in's GetPluginNewObject: a new object of its class, or a new
    // template object.
    using PluginFactory = void* (*)();
    using TextGetter = const char* (*)();
    using KindGetter = uint32_t (*)();
    // Non-zero when the class accepts the kernel.
    using KernelSetter = int32_t (*)(Kernel* kernel);

    // A built-in class: the kind getter is called once here (null gives 0);
    // option adds the option flag.
    static ClassDescriptor Make(Factory factory, TextGetter nameGetter, TextGetter revisionGetter,
                                KindGetter kindGetter, KernelSetter kernelSetter, bool option)
    {
        ClassDescriptor descriptor;
        descriptor.factory = factory;
        descriptor.nameGetter = nameGetter;
        descriptor.revisionGetter = revisionGetter;
        descriptor.kernelSetter = kernelSetter;
        descriptor.kindWord = (kindGetter != nullptr ? kindGetter() : 0u) | (option ? kOptionFlag : 0u);
        return descriptor;
    }

    bool HasFactory() const noexcept { return factory != nullptr || pluginFactory != nullptr; }
    // Runs whichever factory the class has; null when it has none.
    void* CallFactory(void* templateObject) const
    {
        if (factory != nullptr) {
            return factory(templateObject);
        }
        return pluginFactory != nullptr ? pluginFactory() : nullptr;
    }
    // The kind word without the option flag (the template-host flag stays).
    uint32_t Kind() const noexcept { return kindWord & ~kOptionFlag; }

    Factory factory = nullptr;
    TextGetter nameGetter = nullptr;
    TextGetter revisionGetter = nullptr;
    // Plug-in templates only: the name of the host template module.
    TextGetter templateGetter = nullptr;
    KernelSetter kernelSetter = nullptr;
    uint32_t kindWord = 0;
    // Set instead of factory for classes that come from plug-in libraries.
    PluginFactory pluginFactory = nullptr;
};

}  // namespace mireo
