#include "engines/EngineWorkers.h"

#include "core/object/RayTracer.h"

namespace mireo {

bool EngineWorkers::Initialize(const ObjectRefArray& engines, uint32_t count)
{
    bool result = true;
    for (uint32_t i = 0; i < engines.Count(); ++i) {
        const ObjectRef& slot = engines[i];
        if (!slot || slot->GetKind() != KindRayTracer) {
            result = false;
            continue;
        }
        if (!static_cast<RayTracer&>(*slot).Initialize(i, count)) {
            result = false;
        }
    }
    return result;
}

}  // namespace mireo
