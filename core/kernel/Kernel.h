#pragma once
// The kernel (kind 27): the root of the render core's object tree. Here:
// its list of render engines and the active engine.

#include <cstdint>

#include "core/object/Object.h"

namespace mireo {

class Kernel : public Object {
public:
    Kernel() = default;

    ObjectKind GetKind() const override;

    // The slot of engine index of the Ray Tracers list; null past its end.
    ObjectRef* GetRayTracerSlot(uint32_t index);
    // Appends the engine; when no engine is active, the first of the list
    // becomes active. False only when the list cannot grow.
    bool AddRayTracer(const ObjectRef& engine);

    ObjectRefArray rayTracers;
    ObjectRef activeRayTracer;
};

}  // namespace mireo
