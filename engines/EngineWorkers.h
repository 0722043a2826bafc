#pragma once
// The worker engines of a distributed render.

#include <cstdint>

#include "core/object/ObjectRef.h"

namespace mireo {

class EngineWorkers {
public:
    // Initialises every engine of the array as worker i of count; false when
    // an engine answers false or a slot is empty, without stopping the others.
    static bool Initialize(const ObjectRefArray& engines, uint32_t count);
};

}  // namespace mireo
