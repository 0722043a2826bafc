#pragma once
// What the three template modules (texture, material, light) forward to
// their plug-in's template object: texts, parameters by name with their
// typed values, options and help, and the editor groups. Texts the template
// hands out are copied and given back to it at once.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/String.h"
#include "core/object/Object.h"

namespace mireo {

class ModuleTemplate;
class TemplateHandle;
class Variant;

class TemplateParameters {
public:
    // A new handle owning a host-made template (may be null); null, with
    // nothing leaked, without memory.
    static TemplateHandle* HandleForNew(ModuleTemplate* object);
    // A new handle owning the template's Clone; null when the clone fails
    // or without memory (the clone is then given back).
    static TemplateHandle* HandleForClone(const ModuleTemplate& source);

    // A text the template handed out, copied, then given back; null reads empty.
    static String TakeText(const ModuleTemplate& object, char*& text);
    static String GetName(const ModuleTemplate& object);
    static String GetRevision(const ModuleTemplate& object);
    static String GetDescription(const ModuleTemplate& object);

    // The parameter count, never negative.
    static uint32_t GetCount(const ModuleTemplate& object);
    static String GetParameterName(const ModuleTemplate& object, int32_t index);
    // The index of the named parameter, or -1 when the template has none
    // below its parameter count.
    static int32_t Find(const ModuleTemplate& object, const String& name);
    // Appends the names in index order.
    static void AppendNames(StringArray& out, const ModuleTemplate& object);

    // By name: the parameter is found with Find; a name no parameter has
    // gives false, an empty help text and no options.
    static StringArray GetNames(const ModuleTemplate& object);
    static bool GetByName(const ModuleTemplate& object, const String& name, Variant& value);
    // Null (no template to change) gives false.
    static bool SetByName(ModuleTemplate* object, const String& name, const Variant& value);
    static String GetHelpByName(const ModuleTemplate& object, const String& name);
    static StringArray GetOptionsByName(const ModuleTemplate& object, const String& name);

    // Reads by the parameter's type; false (value untouched) when the type
    // is unknown or the getter does not answer.
    static bool Get(const ModuleTemplate& object, int32_t index, Variant& value);
    // Converts the value for the parameter's type and calls the setter;
    // its answer, or 0 for an unknown type or a value the type takes not.
    static int32_t Set(ModuleTemplate& object, int32_t index, const Variant& value);
    static String GetHelp(const ModuleTemplate& object, int32_t index);
    static StringArray GetOptions(const ModuleTemplate& object, int32_t index);

    // Editor groups; a negative count reads as none.
    static uint32_t GetUiGroupCount(const ModuleTemplate& object);
    static String GetUiGroupName(const ModuleTemplate& object, uint32_t group);
    static uint32_t GetUiGroupSize(const ModuleTemplate& object, uint32_t group);
    // The flags of an item code: {0, 0} none, {2, 0} a non-parameter item,
    // {1, 0} a parameter.
    static Object::UiItemFlags ItemFlags(int32_t code);
};

}  // namespace mireo
