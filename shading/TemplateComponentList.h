#pragma once
// The texture components of a template material or light: one texture slot
// and one render-time evaluator slot per component, a count fixed by the
// template, paths "./<name>/" or "./Component #<i>/", and the linker
// commands of every component.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/String.h"
#include "core/object/ObjectRef.h"
#include "core/object/Ref.h"
#include "core/object/TextureEvaluator.h"

namespace mireo {

class ComponentTemplate;
class Object;
class TemplateHandle;
class ObjectStack;

class TemplateComponentList {
public:
    // A component count above this is refused as bad plug-in data.
    static constexpr uint32_t kMaxComponents = 0x10000;
    // The template's FindComponent (its place differs between the forms).
    using FindComponentFunction = int32_t (*)(const ComponentTemplate& object, const char* name);

    TemplateComponentList() = default;
    TemplateComponentList(const TemplateComponentList&) = delete;
    TemplateComponentList& operator=(const TemplateComponentList&) = delete;
    // Evaluators first, then the components from the last to the first.
    ~TemplateComponentList() { Clear(); }

    // The template's component count, or -1 when it exceeds kMaxComponents.
    static int64_t CountOf(const ComponentTemplate& object);
    // count empty components and evaluators; false without memory.
    bool Allocate(uint32_t count);
    // A module's start with the plug-in's template: the template's count of
    // empty components, and a new handle owning the object. False, with the
    // object not taken, for a count above kMaxComponents or without memory.
    bool Adopt(ComponentTemplate* object, TemplateHandle*& handle);
    void Clear();

    uint32_t Count() const { return components.Count(); }
    ObjectRef* ComponentSlot(uint32_t index) { return index < components.Count() ? &components[index] : nullptr; }
    Ref<TextureEvaluator>* EvaluatorSlot(uint32_t index)
    {
        return index < evaluators.Count() ? &evaluators[index] : nullptr;
    }

    // "./" + name + "/", or "./Component #<i>/" when the template names none.
    static String ComponentPath(const ComponentTemplate& object, uint32_t index);
    // The index a path names (not compared with the count), or -1.
    static int32_t FindComponentIndex(const String& path, const ComponentTemplate& object,
                                      FindComponentFunction find);

    // The path followed by the texture's name ("Null Texture" for an empty
    // slot); empty past the count.
    String GetChildName(const ComponentTemplate& object, uint32_t index) const;
    // The editor name of a template item code: a parameter's name, a
    // component entry's child name; empty for none and out of range.
    String GetUiItemName(const ComponentTemplate& object, int32_t code) const;
    // Puts a texture into (or with an empty reference clears) the component
    // the path names; the slot's address, or null for a non-texture or a
    // path that names no component.
    ObjectRef* SetChildByName(const String& path, const ObjectRef& texture, const ComponentTemplate& object,
                              FindComponentFunction find);
    // The linker commands of every component under its path, with the
    // module pushed on the stack.
    StringArray GetMessageNames(Object& module, ObjectStack* stack, const ComponentTemplate& object);
    bool Message(Object& module, const String& text, ObjectStack* stack, const ComponentTemplate& object,
                 FindComponentFunction find);
    // A copy's lists: the source's evaluators, then count components, each
    // set one a clone of the source's texture (a null texture when the
    // clone fails) with the clone's evaluator. False without memory.
    bool CopyFrom(const TemplateComponentList& source, uint32_t count);

    Array<Ref<TextureEvaluator>> evaluators;
    ObjectRefArray components;
};

}  // namespace mireo
