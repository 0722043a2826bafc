// The messages of a Light: replacing or removing its emittance by emitter
// class, and grouping and ungrouping its child lights.

#include "core/object/ObjectStack.h"
#include "core/object/ParameterPath.h"
#include "core/runtime/ModuleRegistry.h"
#include "scene/Light.h"
#include "scene/SceneGrouping.h"
#include "shading/LinkerCommands.h"

namespace mireo {

namespace {

// The name the emittance goes by in message paths; an empty slot is named
// as an empty default object.
String EmittanceName(const ObjectRef& emittance)
{
    return emittance ? emittance->GetName() : Object().GetName();
}

}  // namespace

StringArray Light::GetMessageNames(ObjectStack* stack)
{
    String prefix("./");
    prefix.AppendString(EmittanceName(emittance));
    prefix.AppendText("/");
    StringArray out;
    if (ModuleRegistry* registry = FindLinker(stack)) {
        StringArray classes;
        registry->GetClassNames(classes, KindEmittance);
        for (const String& className : classes) {
            out.Append(prefix + "Set " + className);
        }
    }
    out.Append(prefix + "Reset");
    return out;
}

bool Light::Message(const String& text, ObjectStack* stack)
{
    if (!text.StartsWith("./")) {
        if (text.StartsWith("Group ")) {
            return GroupLights(text, childLights);
        }
        if (text.StartsWith("Ungroup ")) {
            return UngroupLight(text, childLights);
        }
        return false;
    }
    const String head = PathFirstSegment(text);
    const String command = PathRest(text);
    if (command.StartsWith("Set ")) {
        ModuleRegistry* registry = FindLinker(stack);
        if (registry == nullptr) {
            return false;
        }
        if (!(EnsureEmittance().GetName() == head)) {
            return false;
        }
        const int32_t index = registry->FindClass(String(command.GetText() + 4), KindEmittance);
        if (index < 0) {
            return false;
        }
        Object* created = registry->CreateObject(index);
        if (created == nullptr) {
            return false;
        }
        emittance.ResetNew(created);
        return true;
    }
    if (command == "Reset") {
        if (!(EnsureEmittance().GetName() == head)) {
            return false;
        }
        emittance.Release();
        return true;
    }
    return false;
}

}  // namespace mireo
