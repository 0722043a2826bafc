#pragma once
// The commands of one texture link of a module: "Set <texture class>" for
// every texture class that the "Linker" (the module registry that the
// object stack answers) lists, and "Reset" for a filled link. A link may
// keep the render-time evaluator of its texture in a second slot.

#include "core/foundation/Array.h"
#include "core/foundation/String.h"
#include "core/object/ObjectRef.h"
#include "core/object/Ref.h"

namespace mireo {

class ModuleRegistry;
class ObjectStack;
class TextureEvaluator;

// The registry that the stack's "Linker" parameter points to, or null.
ModuleRegistry* FindLinker(ObjectStack* stack);

// Appends the commands of the link: with a linker, "Set " + name for every
// texture class in registry order but the one the slot's texture is named
// after (its label, else its class name); then "Reset" when the slot holds
// an object.
void AppendLinkerCommands(StringArray& out, const ObjectRef& slot, ObjectStack* stack);

// "Reset" empties the render slot (when given) and the link; "Set <class>"
// puts a new texture of that class into the link and its evaluator into the
// render slot. False, with nothing changed, for anything else, for an
// unknown class and without a linker.
bool RunLinkerCommand(ObjectRef& slot, const String& command, ObjectStack* stack,
                      Ref<TextureEvaluator>* renderSlot);

}  // namespace mireo
