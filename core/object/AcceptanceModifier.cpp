#include "core/object/AcceptanceModifier.h"

#include "core/object/KindBase.h"

namespace mireo {

AcceptanceModifier::~AcceptanceModifier() = default;

ObjectKind AcceptanceModifier::GetKind() const
{
    return KindAcceptanceModifier;
}

void AcceptanceModifier::Duplicate(ObjectRef& out) const
{
    DuplicateUnlessEmpty(*this, out);
}

bool AcceptanceModifier::Query1() const
{
    return true;
}

bool AcceptanceModifier::Query2() const
{
    return true;
}

float AcceptanceModifier::RealQuery3() const
{
    return 1.0f;
}

bool AcceptanceModifier::Query4() const
{
    return true;
}

bool AcceptanceModifier::Query5() const
{
    return true;
}

bool AcceptanceModifier::Query6() const
{
    return false;
}

bool AcceptanceModifier::Query7() const
{
    return false;
}

uint32_t AcceptanceModifier::GetTextureLinkCount() const
{
    return 0;
}

const ObjectRef* AcceptanceModifier::GetTextureLinkConst(uint32_t index) const
{
    return const_cast<AcceptanceModifier*>(this)->GetTextureLink(index);
}

ObjectRef* AcceptanceModifier::GetTextureLink(uint32_t)
{
    return nullptr;
}

uint32_t AcceptanceModifier::MapIndex(uint32_t index) const
{
    return index;
}

const ObjectRef* AcceptanceModifier::GetSelectedTextureLink(int32_t* usage) const
{
    return FirstTextureLinkOrEmpty(*this, kTextureUsage, usage);
}

bool AcceptanceModifier::Query13() const
{
    return false;
}

}  // namespace mireo
