#pragma once
// A root object that answers the "Linker" parameter with a module registry,
// as the kernel does, so that modules can find classes by name in tests.

#include "core/foundation/String.h"
#include "core/object/Object.h"
#include "core/object/ObjectStack.h"
#include "core/object/Variant.h"
#include "core/runtime/ModuleRegistry.h"

namespace mireo {

class LinkerRoot : public Object {
public:
    explicit LinkerRoot(ModuleRegistry& registry) : registry_(registry) {}
    bool GetParameter(const String& name, Variant& value, ObjectStack*) override
    {
        if (!name.EqualsExact("Linker")) return false;
        value = Variant::FromDataPointer(&registry_, false);
        return true;
    }

private:
    ModuleRegistry& registry_;
};

}  // namespace mireo
