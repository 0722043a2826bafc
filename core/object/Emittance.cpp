#include "core/object/Emittance.h"

#include "core/object/KindBase.h"
#include "scene/Emitter.h"

namespace mireo {

Emittance::~Emittance() = default;

ObjectKind Emittance::GetKind() const
{
    return KindEmittance;
}

void Emittance::Duplicate(ObjectRef& out) const
{
    DuplicateUnlessEmpty(*this, out);
}

float Emittance::GetAreaFactor() const
{
    return 1.0f;
}

Emitter* Emittance::CreateEmitter(float)
{
    return GetEmitterSlot();
}

const Emitter* Emittance::GetEmitterSlotConst() const
{
    return &SharedDefaultEmitter();
}

Emitter* Emittance::GetEmitterSlot()
{
    return &SharedDefaultEmitter();
}

uint32_t Emittance::GetSubEmittanceCount() const
{
    return 0;
}

ObjectRef* Emittance::GetSubEmittanceSlot(uint32_t)
{
    return nullptr;
}

uint32_t Emittance::GetTextureLinkCount() const
{
    return 0;
}

const ObjectRef* Emittance::GetTextureLinkConst(uint32_t index) const
{
    return const_cast<Emittance*>(this)->GetTextureLink(index);
}

ObjectRef* Emittance::GetTextureLink(uint32_t)
{
    return nullptr;
}

const ObjectRef* Emittance::GetRenderObjectSlotConst(uint32_t index) const
{
    return const_cast<Emittance*>(this)->GetRenderObjectSlot(index);
}

ObjectRef* Emittance::GetRenderObjectSlot(uint32_t)
{
    return nullptr;
}

const ObjectRef* Emittance::GetSelectedTextureLink(int32_t* usage) const
{
    return FirstTextureLinkOrEmpty(*this, kTextureUsage, usage);
}

int32_t Emittance::Query13() const
{
    return 0;
}

ObjectRefArray Emittance::CollectObjects() const
{
    return ObjectRefArray();
}

uint32_t Emittance::MapIndex(uint32_t index) const
{
    return index;
}

bool Emittance::SetAttenuationText(const String&)
{
    return false;
}

String Emittance::GetAttenuationText() const
{
    return String();
}

void Emittance::SetColorRetrieval(ColorConversion conversion, float real, bool squaring)
{
    colorRetrieval_ = {conversion, real, uint8_t(squaring)};
}

}  // namespace mireo
