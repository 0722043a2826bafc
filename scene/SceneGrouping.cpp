#include "scene/SceneGrouping.h"

#include <new>

#include "scene/Light.h"

namespace mireo {

namespace {

void LightBox(const Light& light, float lo[3], float hi[3])
{
    WidenBox(lo, hi, light.frame.origin, light.frame.origin);
    for (const ObjectRef& child : light.childLights) {
        LightBox(OrDefault<Light>(child), lo, hi);
    }
}

const GroupingItems kLightItems = {
    [](const ObjectRef& slot) -> const Object& { return OrDefault<Light>(slot); },
    [](const ObjectRef& slot, float lo[3], float hi[3]) {
        LightBox(OrDefault<Light>(slot), lo, hi);
        return true;
    },
    []() -> Object* { return new Light(); },
    [](Object& group) -> ObjectRefArray& { return static_cast<Light&>(group).childLights; },
    [](Object& group, const Frame& frame) { static_cast<Light&>(group).frame = frame; },
};

}  // namespace

bool GroupLightsByName(const String& text, ObjectRefArray& lights)
{
    return GroupByName(text, lights, kLightItems);
}

bool UngroupLightByName(const String& text, ObjectRefArray& lights)
{
    return UngroupByName(text, lights, kLightItems);
}

}  // namespace mireo
