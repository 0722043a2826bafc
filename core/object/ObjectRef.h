#pragma once
// Counted reference to an Object, and arrays of them. Child and link slots
// are ObjectRefs.

#include "core/foundation/Array.h"
#include "core/object/Ref.h"

namespace mireo {

class Object;

using ObjectRef = Ref<Object>;
using ObjectRefArray = Array<ObjectRef>;

extern template class Array<ObjectRef>;

}  // namespace mireo
