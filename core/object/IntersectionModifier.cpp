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

bool IntersectionModifier::Query1() const
{
    return true;
}

bool IntersectionModifier::Query2() const
{
    return false;
}

bool IntersectionModifier::Query3() const
{
    return false;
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
