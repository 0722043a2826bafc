// The RayTracer operations that read the engine's display and depth filters.

#include "core/object/RayTracer.h"
#include "core/object/Filter.h"

namespace mireo {

namespace {

// The filter in the slot, or null when it holds none (or another kind).
Filter* FilterIn(const ObjectRef& slot)
{
    Object* object = slot.Get();
    return object != nullptr && object->GetKind() == KindFilter ? static_cast<Filter*>(object) : nullptr;
}

}  // namespace

float RayTracer::MapDisplayValue(float value) const
{
    Filter* filter = FilterIn(toneFilter);
    return filter != nullptr ? filter->Invert(value) : value;
}

void RayTracer::GetDepthRange(float& nearDistance, float& farDistance) const
{
    nearDistance = 0.0f;
    farDistance = 1.0f;
    if (Filter* filter = FilterIn(rangeFilter)) {
        farDistance = filter->Invert(0.0f);
        nearDistance = filter->Invert(1.0f);
    }
}

}  // namespace mireo
