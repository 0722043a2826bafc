#include "shading/TemplateComponentList.h"

#include <cstdio>
#include <new>

#include "core/runtime/ComponentTemplate.h"
#include "core/runtime/TemplateHandle.h"
#include "core/object/ObjectStack.h"
#include "core/object/ParameterPath.h"
#include "core/object/TextureObject.h"
#include "shading/LinkerCommands.h"
#include "shading/TemplateParameters.h"

namespace mireo {

namespace {

constexpr char kNumberedPrefix[] = "./Component #";

// The evaluator a texture gives, for an evaluator slot.
void TakeEvaluator(Ref<TextureEvaluator>& slot, Object* texture)
{
    TextureEvaluator* evaluator = nullptr;
    if (texture != nullptr && texture->GetKind() == KindTexture) {
        evaluator = static_cast<TextureObject*>(texture)->GetEvaluator();
    }
    slot.Assign(evaluator);
}

}  // namespace

int64_t TemplateComponentList::CountOf(const ComponentTemplate& object)
{
    const uint32_t count = object.GetComponentCount();
    return count <= kMaxComponents ? int64_t(count) : -1;
}

bool TemplateComponentList::Allocate(uint32_t count)
{
    Clear();
    if (count == 0) {
        return true;
    }
    if (!evaluators.Grow(count) || !components.Grow(count)) {
        Clear();
        return false;
    }
    return true;
}

bool TemplateComponentList::Adopt(ComponentTemplate* object, TemplateHandle*& handle)
{
    const int64_t count = CountOf(*object);
    if (count < 0 || !Allocate(uint32_t(count))) {
        return false;
    }
    handle = TemplateHandle::Create(object);
    return handle != nullptr;
}

void TemplateComponentList::Clear()
{
    for (Ref<TextureEvaluator>& evaluator : evaluators) {
        evaluator.Release();
    }
    for (uint32_t i = components.Count(); i > 0; --i) {
        components[i - 1].Release();
    }
    components.Destroy();
    evaluators.Destroy();
}

String TemplateComponentList::ComponentPath(const ComponentTemplate& object, uint32_t index)
{
    char* text = nullptr;
    object.GetComponentName(text, index);
    const String name = TemplateParameters::TakeText(object, text);
    if (!name.IsEmpty()) {
        return String::Concat(String::ConcatTextFirst("./", name), String("/"));
    }
    char numbered[32];
    std::snprintf(numbered, sizeof numbered, "./Component #%u/", index);
    return String(numbered);
}

int32_t TemplateComponentList::FindComponentIndex(const String& path, const ComponentTemplate& object,
                                                  FindComponentFunction find)
{
    if (path.StartsWith(kNumberedPrefix)) {
        unsigned index = 0;
        return std::sscanf(path.GetText(), "./Component #%u/", &index) == 1 ? int32_t(index) : -1;
    }
    if (IsRelativePath(path)) {
        return find(object, PathFirstSegment(path).GetText());
    }
    return -1;
}

String TemplateComponentList::GetChildName(const ComponentTemplate& object, uint32_t index) const
{
    if (index >= components.Count()) {
        return String();
    }
    const ObjectRef& slot = components[index];
    const String name = slot ? slot->GetName() : String("Null Texture");
    return String::Concat(ComponentPath(object, index), name);
}

String TemplateComponentList::GetUiItemName(const ComponentTemplate& object, int32_t code) const
{
    if (code == -1) {
        return String();
    }
    if ((code & kTemplateUiNonParameter) != 0) {
        return GetChildName(object, uint32_t(code ^ kTemplateUiNonParameter));
    }
    if (code < 0 || uint32_t(code) >= TemplateParameters::GetCount(object)) {
        return String();
    }
    return TemplateParameters::GetParameterName(object, code);
}

ObjectRef* TemplateComponentList::SetChildByName(const String& path, const ObjectRef& texture,
                                                 const ComponentTemplate& object, FindComponentFunction find)
{
    if (texture && texture->GetKind() != KindTexture) {
        return nullptr;
    }
    const int32_t index = FindComponentIndex(path, object, find);
    if (index < 0 || uint32_t(index) >= Count()) {
        return nullptr;
    }
    Ref<TextureEvaluator>* evaluator = EvaluatorSlot(uint32_t(index));
    if (evaluator != nullptr) {
        evaluator->Release();
    }
    components[uint32_t(index)] = texture;
    if (evaluator != nullptr) {
        TakeEvaluator(*evaluator, texture.Get());
    }
    return &components[uint32_t(index)];
}

StringArray TemplateComponentList::GetMessageNames(Object& module, ObjectStack* stack,
                                                   const ComponentTemplate& object)
{
    ObjectStack::Scope scope(stack, &module);
    StringArray out;
    for (uint32_t i = 0; i < Count(); ++i) {
        StringArray commands;
        AppendLinkerCommands(commands, components[i], stack);
        PrefixPathList(commands, ComponentPath(object, i));
        for (const String& command : commands) {
            out.Append(command);
        }
    }
    return out;
}

bool TemplateComponentList::Message(Object& module, const String& text, ObjectStack* stack,
                                    const ComponentTemplate& object, FindComponentFunction find)
{
    ObjectStack::Scope scope(stack, &module);
    const int32_t index = FindComponentIndex(text, object, find);
    if (index < 0 || uint32_t(index) >= Count()) {
        return false;
    }
    return RunLinkerCommand(components[uint32_t(index)], PathRest(text), stack, EvaluatorSlot(uint32_t(index)));
}

bool TemplateComponentList::CopyFrom(const TemplateComponentList& source, uint32_t count)
{
    Clear();
    if (!evaluators.InsertAt(0, source.evaluators.Count(), source.evaluators.Items()) ||
        (count != 0 && !components.Grow(count))) {
        Clear();
        return false;
    }
    const uint32_t shared = source.Count() < count ? source.Count() : count;
    for (uint32_t i = 0; i < shared; ++i) {
        const ObjectRef& original = source.components[i];
        if (!original) {
            continue;
        }
        if (i < evaluators.Count()) {
            evaluators[i].Release();
        }
        ObjectRef copy;
        original->Clone(copy);
        if (!copy) {
            copy.ResetNew(new (std::nothrow) TextureObject());
        }
        components[i] = copy;
        if (i < evaluators.Count()) {
            TakeEvaluator(evaluators[i], copy.Get());
        }
    }
    return true;
}

}  // namespace mireo
