#pragma once
// The classes a model may make by name (its "Set <class>" commands). The
// module registry implements it; a stack hands it out as its "Linker".

#include <cstdint>

#include "core/foundation/String.h"
#include "core/object/PlainRefCounted.h"

namespace mireo {

class Object;

class ClassCatalog : public PlainRefCounted {
public:
    // -1 when no class of the kind has the name.
    virtual int32_t FindClass(const String& name, uint32_t kind) const = 0;
    // Appends the names of the classes of the kind to out.
    virtual StringArray& GetClassNames(StringArray& out, uint32_t kind) const = 0;
    // A new, unreferenced object of the class, or null.
    virtual Object* CreateObjectByName(const String& name, uint32_t kind) = 0;
};

}  // namespace mireo
