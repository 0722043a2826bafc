#include "shading/TextureLink.h"

#include <cstdio>
#include <typeinfo>

#include "core/object/Matrix.h"
#include "core/object/ObjectStack.h"
#include "core/object/ParameterPath.h"
#include "core/object/SharedNullObjects.h"
#include "core/object/TextureEvaluator.h"
#include "core/object/TextureObject.h"
#include "core/object/Variant.h"
#include "shading/LinkerCommands.h"

namespace mireo {

namespace {

bool IsPlainObject(const Object& object)
{
    return typeid(object) == typeid(Object);
}

}  // namespace

String TextureLinkChildName(const ObjectRef& link)
{
    const Object& texture = link ? *link : static_cast<const Object&>(SharedNullTexture());
    return String(kTextureLinkPath) + texture.GetName();
}

ObjectRef* SetTextureLinkByName(ObjectRef& link, const String& name, const ObjectRef& reference)
{
    if (!name.StartsWith(kTextureLinkPath)) {
        return nullptr;
    }
    if (reference && (IsPlainObject(*reference) || reference->GetKind() != KindTexture)) {
        return nullptr;
    }
    link = reference;
    return &link;
}

void CloneTextureLink(const ObjectRef& source, ObjectRef& target)
{
    target.Release();
    if (source && !IsPlainObject(*source)) {
        source->Clone(target);
    }
}

StringArray TextureLinkMessageNames(Object& owner, const ObjectRef& link, ObjectStack* stack)
{
    ObjectStack::Scope scope(stack, &owner);
    StringArray commands;
    AppendLinkerCommands(commands, link, stack);
    PrefixPathList(commands, String(kTextureLinkPath));
    return commands;
}

bool TextureLinkMessage(Object& owner, ObjectRef& link, const String& text, ObjectStack* stack)
{
    ObjectStack::Scope scope(stack, &owner);
    if (!text.StartsWith(kTextureLinkPath)) {
        return false;
    }
    return RunLinkerCommand(link, PathRest(text), stack, nullptr);
}

TextureEvaluator* TextureLinkEvaluator(const ObjectRef& link)
{
    if (!link || IsPlainObject(*link) || link->GetKind() != KindTexture) {
        return nullptr;
    }
    return static_cast<TextureObject&>(*link).GetEvaluator();
}

TextureEvaluator* VaryingTextureLinkEvaluator(const ObjectRef& link)
{
    TextureEvaluator* evaluator = TextureLinkEvaluator(link);
    if (evaluator == nullptr || typeid(*evaluator) == typeid(TextureEvaluator) || evaluator->IsConstant()) {
        return nullptr;
    }
    return evaluator;
}

float ModifierRealFromVariant(const Variant& value)
{
    switch (value.GetKind()) {
    case VariantKind::Boolean:
        return value.BooleanValue() != 0 ? 1.0f : 0.0f;
    case VariantKind::Integer:
        return static_cast<float>(value.IntegerValue());
    case VariantKind::Real:
        return value.RealValue();
    case VariantKind::String: {
        double number = 0.0;
        const char* text = value.GetString().GetText();
        if (text == nullptr || std::sscanf(text, "%lf", &number) != 1) {
            return 0.0f;
        }
        return static_cast<float>(number);
    }
    case VariantKind::Matrix: {
        const Matrix& m = value.GetMatrix();
        return m.GetRows() * m.GetColumns() == 1 ? m.At(0, 0) : 0.0f;
    }
    default:
        return 0.0f;
    }
}

}  // namespace mireo
