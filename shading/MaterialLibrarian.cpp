#include "shading/MaterialLibrarian.h"

#include "core/object/Variant.h"

namespace mireo {

namespace {

constexpr char kImagesFilename[] = "Images Filename";

}  // namespace

const ObjectRef* MaterialLibrarian::GetChildSlotConst(uint32_t index) const
{
    return index < children.Count() ? &children[index] : nullptr;
}

ObjectRef* MaterialLibrarian::GetChildSlot(uint32_t index)
{
    return index < children.Count() ? &children[index] : nullptr;
}

ObjectRef* MaterialLibrarian::SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind kind)
{
    (void)name, (void)kind;
    if (!children.Append(newReference)) {
        return nullptr;
    }
    return &children[children.Count() - 1];
}

StringArray MaterialLibrarian::GetParameterNames(ObjectStack* stack)
{
    (void)stack;
    StringArray names;
    names.Append(String(kImagesFilename));
    return names;
}

bool MaterialLibrarian::GetParameter(const String& name, Variant& value, ObjectStack* stack)
{
    (void)stack;
    if (!name.EqualsExact(kImagesFilename)) {
        return false;
    }
    value = Variant::FromString(imagesFilename);
    return true;
}

bool MaterialLibrarian::SetParameter(const String& name, const Variant& value, ObjectStack* stack)
{
    (void)stack;
    if (!name.EqualsExact(kImagesFilename)) {
        return false;
    }
    const String& text = value.GetString();
    imagesFilename = text.IsEmpty() ? String() : String(text);
    return true;
}

}  // namespace mireo
