#pragma once
// The null reference that texture-link queries answer when an object has no
// link to give. It stays null; callers read it and never write into it.

#include "core/object/Object.h"

namespace mireo {

inline ObjectRef SharedEmptyReference;

}  // namespace mireo
