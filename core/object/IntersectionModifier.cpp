#include "core/object/IntersectionModifier.h"

#include "core/object/KindBase.h"

namespace mireo {

IntersectionModifier::~IntersectionModifier() = default;

ObjectKind IntersectionModifier::GetKind() const
{
    return KindIntersectionModifier;
}

void IntersectionModifier::Duplicate(ObjectRef& out) const
{
    DuplicateUnlessEmpty(*this, out);
}

bool IntersectionModifier::ModifyIntersection(ShadingPoint&) const
{
    return true;
}

uint32_t IntersectionModifier::GetSubModifierCount() const
{
    return 0;
}

ObjectRef* IntersectionModifier::GetSubModifierSlot(uint32_t)
{
    return nullptr;
}

uint32_t IntersectionModifier::GetTextureLinkCount() const
{
    return 0;
}

const ObjectRef* IntersectionModifier::GetTextureLinkConst(uint32_t index) const
{
    return const_cast<IntersectionModifier*>(this)->GetTextureLink(index);
}

ObjectRef* IntersectionModifier::GetTextureLink(uint32_t)
{
    return nullptr;
}

uint32_t IntersectionModifier::MapIndex(uint32_t index) const
{
    return index;
}

const ObjectRef* IntersectionModifier::GetSelectedTextureLink(int32_t* usage) const
{
    return FirstTextureLinkOrEmpty(*this, kTextureUsage, usage);
}

bool IntersectionModifier::Query9() const
{
    return false;
}

}  // namespace mireo
