#include "core/kernel/Kernel.h"

namespace mireo {

ObjectKind Kernel::GetKind() const
{
    return KindKernel;
}

ObjectRef* Kernel::GetRayTracerSlot(uint32_t index)
{
    return index < rayTracers.Count() ? &rayTracers[index] : nullptr;
}

bool Kernel::AddRayTracer(const ObjectRef& engine)
{
    const uint32_t count = rayTracers.Count();
    if (count < rayTracers.Capacity()) {
        rayTracers.SetCount(count + 1);
    } else if (!rayTracers.InsertAt(count, 1, nullptr)) {
        return false;
    }
    // Counts the engine in and releases whatever the slot held before.
    rayTracers[count] = engine;
    if (!activeRayTracer && rayTracers.Count() != 0) {
        activeRayTracer = rayTracers[0];
    }
    return true;
}

}  // namespace mireo
