#include "scene/SceneGrouping.h"

#include <new>

#include "scene/Light.h"

namespace mireo {

namespace {

bool LightBox(const Light& light, float lo[3], float hi[3])
{
    float boxLo[3], boxHi[3];
    if (!light.GetBoundingBox(boxLo, boxHi, nullptr, -2)) {
        return false;
    }
    WidenBox(lo, hi, boxLo, boxHi);
    return true;
}

const GroupingItems kLightItems = {
    [](const ObjectRef& slot) -> const Object& { return OrDefault<Light>(slot); },
    [](const ObjectRef& slot, float lo[3], float hi[3]) { return LightBox(OrDefault<Light>(slot), lo, hi); },
    []() -> Object* { return new Light(); },
    [](Object& group) -> ObjectRefArray& { return static_cast<Light&>(group).childLights; },
    [](Object& group, const Frame& frame) { static_cast<Light&>(group).frame = frame; },
};

}  // namespace

bool GroupLights(const String& text, ObjectRefArray& lights)
{
    return GroupByName(text, lights, kLightItems);
}

bool UngroupLight(const String& text, ObjectRefArray& lights)
{
    return UngroupByName(text, lights, kLightItems);
}

}  // namespace mireo
