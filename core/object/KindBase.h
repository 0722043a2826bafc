#pragma once
// Behaviour that several kind bases share.

#include <cstdint>

#include "core/object/Object.h"
#include "core/object/SharedEmptyReference.h"

namespace mireo {

// Duplicate of the kinds that drop empty objects: null when the object is
// empty, otherwise its Clone without Simplify.
inline void DuplicateUnlessEmpty(const Object& object, ObjectRef& out)
{
    if (object.IsEmpty()) {
        out = nullptr;
        return;
    }
    object.Clone(out);
}

// The selected texture link of a kind whose usage code is fixed: the first
// link when the object has links, else the shared empty reference.
template <class Kind>
const ObjectRef* FirstTextureLinkOrEmpty(const Kind& object, int32_t usageCode, int32_t* usage)
{
    if (usage != nullptr) {
        *usage = usageCode;
    }
    return object.GetTextureLinkCount() != 0 ? object.GetTextureLinkConst(0) : &SharedEmptyReference;
}

}  // namespace mireo
