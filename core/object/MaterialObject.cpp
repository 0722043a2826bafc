#include "core/object/MaterialObject.h"

#include "core/object/SharedEmptyReference.h"
#include "core/object/BSDF.h"

namespace mireo {

MaterialObject::~MaterialObject() = default;

ObjectKind MaterialObject::GetKind() const
{
    return KindMaterial;
}

String MaterialObject::GetClassName() const
{
    return String("Null Material");
}

bool MaterialObject::FillRecord1(void*) const
{
    return false;
}

bool MaterialObject::FillRecord2(void*) const
{
    return false;
}

const BSDF* MaterialObject::GetBsdfSlotConst() const
{
    return &SharedDefaultBsdf();
}

BSDF* MaterialObject::GetBsdfSlot()
{
    return &SharedDefaultBsdf();
}

uint32_t MaterialObject::GetSubMaterialCount() const
{
    return 0;
}

ObjectRef* MaterialObject::GetSubMaterialSlot(uint32_t)
{
    return nullptr;
}

int32_t MaterialObject::Query7() const
{
    return 0;
}

uint32_t MaterialObject::GetTextureLinkCount() const
{
    return 0;
}

const ObjectRef* MaterialObject::GetTextureLinkConst(uint32_t index) const
{
    return const_cast<MaterialObject*>(this)->GetTextureLink(index);
}

ObjectRef* MaterialObject::GetTextureLink(uint32_t)
{
    return nullptr;
}

const ObjectRef* MaterialObject::GetRenderObjectSlotConst(uint32_t index) const
{
    return const_cast<MaterialObject*>(this)->GetRenderObjectSlot(index);
}

ObjectRef* MaterialObject::GetRenderObjectSlot(uint32_t)
{
    return nullptr;
}

void MaterialObject::RebuildRenderObjects() {}

const ObjectRef* MaterialObject::GetSelectedTextureLink(int32_t* usage) const
{
    if (usage != nullptr) {
        *usage = 0;
    }
    return &SharedEmptyReference;
}

bool MaterialObject::SelectTextureLink(const String&)
{
    selectionIndex_ = -1;
    return false;
}

ObjectRefArray MaterialObject::CollectObjects() const
{
    return ObjectRefArray();
}

uint32_t MaterialObject::MapIndex(uint32_t index) const
{
    return index;
}

void MaterialObject::SetColorRetrieval(ColorConversion conversion, float real, bool squaring)
{
    colorRetrieval_ = {conversion, real, uint8_t(squaring)};
}

}  // namespace mireo
