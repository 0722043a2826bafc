#pragma once
// Guards against reference loops: an object that reached itself through its
// children would never finish a walk (bounds, evaluation, preparation).

#include "core/object/Object.h"
#include "core/object/ObjectRef.h"

namespace mireo {

// Whether target is root itself or one of root's descendants, through list
// and fixed children; every object is visited once.
bool SubtreeContains(const Object& root, const Object& target);

// True when linking `link` under `owner` would close a loop (the link is the
// owner or holds it below); the refusal is written to the object log.
bool RefuseCyclicLink(const Object& owner, const ObjectRef& link);

}  // namespace mireo
