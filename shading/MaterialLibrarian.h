#pragma once
// A material library (kind 31, "Material Librarian") with a bitmap list of
// its own; the kernel keeps them in its Libraries list.

#include "core/runtime/BitmapList.h"
#include "core/object/Object.h"

namespace mireo {

class MaterialLibrarian : public Object {
public:
    MaterialLibrarian() = default;

    ObjectKind GetKind() const override { return KindMaterialLibrarian; }
    String GetClassName() const override { return String("Material Librarian"); }

    BitmapList bitmapList;
};

}  // namespace mireo
