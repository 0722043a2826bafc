#pragma once
// A material library (kind 31, "Material Librarian"): a list of children
// (the library's materials and groups, appended by name), the name of its
// images file and a bitmap list of its own; the kernel keeps them in its
// Libraries list.

#include "core/foundation/String.h"
#include "core/object/Object.h"
#include "core/object/ObjectRef.h"
#include "core/runtime/BitmapList.h"

namespace mireo {

class MaterialLibrarian : public Object {
public:
    MaterialLibrarian() = default;

    ObjectKind GetKind() const override { return KindMaterialLibrarian; }
    String GetClassName() const override { return String("Material Librarian"); }

    uint32_t GetChildCount() const override { return children.Count(); }
    const ObjectRef* GetChildSlotConst(uint32_t index) const override;
    ObjectRef* GetChildSlot(uint32_t index) override;
    // Appends the reference whatever the name and kind; answers its slot.
    ObjectRef* SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind kind) override;

    // "Images Filename", the one parameter; names compare exactly.
    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    // A String value is taken as it is, any other value as the empty name.
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;

    ObjectRefArray children;
    String imagesFilename;
    BitmapList bitmapList;
};

}  // namespace mireo
