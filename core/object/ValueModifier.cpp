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

bool ValueModifier::Query1() const
{
    return false;
}

int32_t ValueModifier::GetKeyId(uint32_t) const
{
    return -1;
}

float ValueModifier::GetKeyTime(uint32_t) const
{
    return 0.0f;
}

float ValueModifier::GetKeyValue(uint32_t) const
{
    return 0.0f;
}

bool ValueModifier::Query5() const
{
    return false;
}

bool ValueModifier::Query6() const
{
    return false;
}

bool ValueModifier::Query7() const
{
    return false;
}

bool ValueModifier::Query8() const
{
    return false;
}

bool ValueModifier::Query9() const
{
    return false;
}

void ValueModifier::Setter10(bool) {}

bool ValueModifier::Query11() const
{
    return false;
}

void ValueModifier::Setter12(bool) {}

bool ValueModifier::Query13() const
{
    return false;
}

void ValueModifier::Setter14(bool) {}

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
