#pragma once
// Objects the interface creates on demand: a reference slot that must hold
// an appearance or a model gets a new one with its defaults (one reference,
// count word 6). A filled slot is left alone.

#include "core/object/ObjectRef.h"

namespace mireo {

void EnsureAppearance(ObjectRef& slot);
void EnsureModel(ObjectRef& slot);

}  // namespace mireo
