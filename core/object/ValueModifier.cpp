#include "core/object/ValueModifier.h"

namespace mireo {

ValueModifier::~ValueModifier() = default;

ObjectKind ValueModifier::GetKind() const
{
    return KindValueModifier;
}

String ValueModifier::GetClassName() const
{
    return String("Null Value Modifier");
}

uint32_t ValueModifier::GetKeyCount() const { return 0; }
uint32_t ValueModifier::GetKeyId(uint32_t) const { return 0xFFFFFFFFu; }
float ValueModifier::GetKeyTime(uint32_t) const { return 0.0f; }
float ValueModifier::GetKeyValue(uint32_t) const { return 0.0f; }
bool ValueModifier::SetKey(uint32_t, float, float) { return false; }
bool ValueModifier::RemoveKey(uint32_t) { return false; }
bool ValueModifier::MoveKey(uint32_t, uint32_t, float) { return false; }
bool ValueModifier::HasKey(uint32_t) const { return false; }
bool ValueModifier::IsSmooth() const { return false; }
void ValueModifier::SetSmooth(bool) {}
bool ValueModifier::IsClosed() const { return false; }
void ValueModifier::SetClosed(bool) {}
bool ValueModifier::IsPeriodic() const { return false; }
void ValueModifier::SetPeriodic(bool) {}

float ValueModifier::GetDuration() const
{
    return kDefaultDuration;
}

void ValueModifier::SetDuration(float) {}

float ValueModifier::ModifyValue(float, float value) const
{
    return value;
}

void ValueModifier::Scale(float) {}

}  // namespace mireo
