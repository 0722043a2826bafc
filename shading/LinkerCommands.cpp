#include "shading/LinkerCommands.h"

#include "core/runtime/ModuleRegistry.h"
#include "core/object/ObjectStack.h"
#include "core/object/TextureObject.h"
#include "core/object/Variant.h"
#include "core/object/TextureEvaluator.h"

namespace mireo {

namespace {

constexpr char kReset[] = "Reset";
constexpr char kSetPrefix[] = "Set ";
constexpr uint32_t kSetPrefixLength = sizeof kSetPrefix - 1;

}  // namespace

ModuleRegistry* FindLinker(ObjectStack* stack)
{
    if (stack == nullptr) {
        return nullptr;
    }
    Variant value;
    if (!stack->GetParameterAt(String("Linker"), value, nullptr) || value.GetKind() != VariantKind::DataPointer) {
        return nullptr;
    }
    return static_cast<ModuleRegistry*>(value.GetDataPointer());
}

void AppendLinkerCommands(StringArray& out, const ObjectRef& slot, ObjectStack* stack)
{
    if (ModuleRegistry* linker = FindLinker(stack)) {
        // A labelled texture goes by its label, so its own class stays listed;
        // an empty link reads as the plain base object.
        const String current = slot ? slot->GetName() : String("Object");
        for (int32_t i = linker->FindNextClassOfKind(KindTexture, -1); i != -1;
             i = linker->FindNextClassOfKind(KindTexture, i)) {
            const char* name = linker->GetClassName(i);
            if (name == nullptr || current.EqualsExact(name)) {
                continue;
            }
            out.Append(String::ConcatTextFirst(kSetPrefix, String(name)));
        }
    }
    if (slot) {
        out.Append(String(kReset));
    }
}

bool RunLinkerCommand(ObjectRef& slot, const String& command, ObjectStack* stack, Ref<TextureEvaluator>* renderSlot)
{
    if (command.EqualsExact(kReset)) {
        if (renderSlot != nullptr) {
            renderSlot->Release();
        }
        slot.Release();
        return true;
    }
    if (!command.StartsWith(kSetPrefix)) {
        return false;
    }
    ModuleRegistry* linker = FindLinker(stack);
    if (linker == nullptr) {
        return false;
    }
    const String className = command.Substring(kSetPrefixLength, command.Length() - 1);
    const int32_t index = linker->FindClass(className, KindTexture);
    if (index < 0) {
        return false;
    }
    Object* created = linker->CreateObject(index);
    if (created == nullptr) {
        return false;
    }
    if (created->GetKind() != KindTexture) {
        ObjectRef discard;
        discard.InitNew(created);
        return false;
    }
    // The render slot may hold the evaluator embedded in the texture that
    // the link lets go of: it is emptied before that texture can go.
    if (renderSlot != nullptr) {
        renderSlot->Release();
    }
    slot.ResetNew(created);
    if (renderSlot != nullptr) {
        renderSlot->Assign(static_cast<TextureObject*>(created)->GetEvaluator());
    }
    return true;
}

}  // namespace mireo
