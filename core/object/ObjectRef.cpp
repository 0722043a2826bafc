#include "core/object/ObjectRef.h"

#include "core/object/Object.h"

namespace mireo {

template class Array<ObjectRef>;

}  // namespace mireo
