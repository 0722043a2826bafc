#pragma once
// The registry of module classes and object kinds that the kernel creates
// objects from. Used by one thread at a time.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/String.h"
#include "core/object/Object.h"
#include "core/object/PlainRefCounted.h"
#include "core/object/StaticDefault.h"

namespace mireo {

// One module class: how to make it and what it is. Needs no destruction.
struct ClassDescriptor {
    const char* name = nullptr;
    const char* revision = nullptr;
    ObjectKind kind = KindObject;
    Object* (*factory)() = nullptr;
};

// One object kind the registry knows, by name.
struct KindEntry {
    String name;
    ObjectKind kind = KindObject;
};

class ModuleRegistry : public PlainRefCounted {
public:
    ModuleRegistry() = default;

    // Destroyed in reverse: the class table, then the kind entries.
    Array<KindEntry> kinds;
    Array<ClassDescriptor> classes;
};

// Stands in for the kernel's registry reference when it is empty.
inline ModuleRegistry& SharedEmptyModuleRegistry()
{
    return SharedDefaultSlot<ModuleRegistry, DefaultRank::SharedEmptyModuleRegistry>::Get();
}
template <>
struct SharedDefaultOf<ModuleRegistry> {
    static ModuleRegistry& Get() { return SharedEmptyModuleRegistry(); }
};

}  // namespace mireo
