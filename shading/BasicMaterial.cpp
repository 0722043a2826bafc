#include "shading/BasicMaterial.h"

namespace mireo {

String BasicMaterial::GetClassName() const
{
    return String(kClassName);
}

String BasicMaterial::GetRevision() const
{
    return String(kRevision);
}

uint32_t BasicMaterial::GetChildCount() const
{
    return kLinkCount;
}

uint32_t BasicMaterial::GetAllChildCount() const
{
    return kLinkCount + 1;
}

const ObjectRef* BasicMaterial::GetChildSlotConst(uint32_t index) const
{
    return const_cast<BasicMaterial*>(this)->GetChildSlot(index);
}

ObjectRef* BasicMaterial::GetChildSlot(uint32_t index)
{
    if (index == kLinkCount) {
        return &links[0];
    }
    return GetTextureLink(index);
}

uint32_t BasicMaterial::GetTextureLinkCount() const
{
    return kLinkCount;
}

ObjectRef* BasicMaterial::GetTextureLink(uint32_t index)
{
    return index < kLinkCount ? &links[index] : nullptr;
}

const BSDF* BasicMaterial::GetBsdfSlotConst() const
{
    return static_cast<const BasicBSDF*>(this);
}

BSDF* BasicMaterial::GetBsdfSlot()
{
    return static_cast<BasicBSDF*>(this);
}

}  // namespace mireo
