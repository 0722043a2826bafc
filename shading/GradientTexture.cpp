#include "shading/GradientTexture.h"

#include <new>

#include "core/object/Variant.h"

namespace mireo {

namespace {

// Index of a direction component's name, -1 for another "Direction " name,
// -2 for a name outside the pattern.
int DirectionIndex(const String& name)
{
    if (!name.StartsWith("Direction ")) {
        return -2;
    }
    const char* names[] = {"Direction X", "Direction Y", "Direction Z"};
    for (int i = 0; i < 3; ++i) {
        if (name.EqualsExact(names[i])) {
            return i;
        }
    }
    return -1;
}

}  // namespace

GradientTexture::~GradientTexture() = default;

String GradientTexture::GetClassName() const { return String(kClassName); }
String GradientTexture::GetRevision() const { return String(kRevision); }

void GradientTexture::Clone(ObjectRef& out) const
{
    out.Release();
    if (auto* copy = new (std::nothrow) GradientTexture(*this)) {
        out.InitNew(copy);
    }
}

void GradientTexture::AppendPatternNames(StringArray& out) const
{
    out.Append(String("Direction X"));
    out.Append(String("Direction Y"));
    out.Append(String("Direction Z"));
}

int GradientTexture::GetPatternParameter(const String& name, Variant& value) const
{
    const int index = DirectionIndex(name);
    if (index == -2) {
        return -1;
    }
    if (index < 0) {
        return 0;
    }
    value = Variant::FromReal(evaluator_.direction[index]);
    return 1;
}

int GradientTexture::SetPatternParameter(const String& name, const Variant& value)
{
    const int index = DirectionIndex(name);
    if (index == -2) {
        return -1;
    }
    if (index < 0) {
        return 0;
    }
    float component = 0.0f;
    if (!value.GetReal(component)) {
        component = 0.0f;
    }
    evaluator_.direction[index] = component;
    return 1;
}

}  // namespace mireo
