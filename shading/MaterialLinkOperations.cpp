#include "shading/MaterialLinkOperations.h"

#include <new>

#include "core/object/ObjectKind.h"
#include "core/object/ParameterPath.h"
#include "core/object/TextureObject.h"
#include "core/object/Variant.h"
#include "shading/CoatLinks.h"
#include "shading/ConstantTexture.h"
#include "shading/LinkerCommands.h"

namespace mireo {

namespace material_links {

String ChildName(const char* path, const ObjectRef& link)
{
    return String::Concat(String(path), link ? link->GetName() : String("Object"));
}

bool AcceptsTexture(const ObjectRef& texture) { return !texture || texture->GetKind() == KindTexture; }

void Set(ObjectRef& link, Ref<TextureEvaluator>& field, const ObjectRef& texture)
{
    field.Release();
    if (texture) {
        link.Assign(texture.Get());
    } else {
        link.Release();
    }
    CoatLinks::Store(link, field);
}

float RealOf(const Variant& value)
{
    float real = 0.0f;
    return value.GetReal(real) ? real : 0.0f;
}

uint8_t FlagOf(const Variant& value)
{
    bool flag = false;
    return value.GetBoolean(flag) && flag ? 1 : 0;
}

bool GetMicroRoughness(const String& name, uint8_t enabled, float width, float height, Variant& value)
{
    if (name == "./Micro Roughness/Enable") {
        value = Variant::FromBoolean(enabled != 0);
    } else if (name == "./Micro Roughness/Width (um)" || name == "./Micro Roughness/Width") {
        value = Variant::FromReal(width);
    } else if (name == "./Micro Roughness/Height (um)" || name == "./Micro Roughness/Height") {
        value = Variant::FromReal(height);
    } else {
        return false;
    }
    return true;
}

bool SetMicroRoughness(const String& name, const Variant& value, uint8_t& enabled, float& width, float& height)
{
    if (name == "./Micro Roughness/Enable") {
        enabled = FlagOf(value);
    } else if (name == "./Micro Roughness/Width (um)") {
        width = RealOf(value);
    } else if (name == "./Micro Roughness/Height (um)") {
        height = RealOf(value);
    } else {
        return false;
    }
    return true;
}

void SetEmbedded(ObjectRef& link, Ref<TextureEvaluator>& field, const ObjectRef& texture)
{
    field.Release();
    if (texture) {
        link.Assign(texture.Get());
    } else {
        link.Release();
    }
    if (link && link->GetKind() == KindTexture) field.Assign(static_cast<TextureObject&>(*link).GetEvaluator());
}

void FollowLegacyReflectance(bool hasNormalColour, ObjectRef& grazingLink, Ref<TextureEvaluator>& grazingField,
                             bool embedded)
{
    const auto bind = embedded ? SetEmbedded : Set;
    if (!hasNormalColour) {
        bind(grazingLink, grazingField, ObjectRef());
    } else if (!grazingField) {
        ObjectRef white;
        const float rgb[3] = {1.0f, 1.0f, 1.0f};
        MakeConstantTexture(white, rgb);
        bind(grazingLink, grazingField, white);
    }
}

void EnsureNullTexture(ObjectRef& link)
{
    if (!link) link.InitNew(new (std::nothrow) TextureObject());
}

void Rebuild(ObjectRef& link, Ref<TextureEvaluator>& field)
{
    EnsureNullTexture(link);
    CoatLinks::Store(link, field);
    if (link && link->GetKind() == KindTexture) static_cast<TextureObject&>(*link).Notify();
}

void Simplify(ObjectRef& link, Ref<TextureEvaluator>& field)
{
    EnsureNullTexture(link);
    if (link && link->IsEmpty()) {
        field.Release();
        link.Release();
    }
}

void CloneLinked(ObjectRef& link, Ref<TextureEvaluator>& field)
{
    if (!link) return;
    field.Release();
    ObjectRef copy;
    link->Clone(copy);
    if (!copy) copy.InitNew(new (std::nothrow) TextureObject());
    link = copy;
    CoatLinks::Store(link, field);
}

StringArray LinkerCommandNames(const ObjectRef* links, const char* const* paths, uint32_t count,
                               ObjectStack* stack)
{
    StringArray names;
    for (uint32_t i = 0; i < count; ++i) {
        StringArray commands;
        AppendLinkerCommands(commands, links[i], stack);
        PrefixPathList(commands, String(paths[i]));
        for (uint32_t c = 0; c < commands.Count(); ++c) names.Append(commands[c]);
    }
    return names;
}

}  // namespace material_links

}  // namespace mireo
