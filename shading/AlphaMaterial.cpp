#include "shading/AlphaMaterial.h"

#include <new>
#include <typeinfo>

#include "core/object/ObjectStack.h"
#include "core/object/ParameterPath.h"
#include "core/object/SharedNullObjects.h"
#include "core/object/TextureObject.h"
#include "core/object/Variant.h"
#include "shading/ConstantTexture.h"
#include "shading/LinkerCommands.h"

namespace mireo {

namespace {

// The type of the render BSDF of the material a slot holds (the null
// material's for an empty slot); 0 for an object that is not a material.
uint32_t BsdfType(const ObjectRef& slot)
{
    if (slot && slot->GetKind() != KindMaterial) {
        return 0;
    }
    const BSDF* bsdf = OrDefault<MaterialObject>(slot).GetBsdfSlotConst();
    return bsdf != nullptr ? bsdf->GetType() : 0;
}

// A plain object of the base class (a Null Material or Null Texture).
template <typename T>
bool IsPlain(const Object& object)
{
    return typeid(object) == typeid(T);
}

}  // namespace

AlphaMaterial::AlphaMaterial(const ObjectRef& baseMaterial, const ObjectRef& alphaMap)
    : baseMaterial(baseMaterial), alphaMap(alphaMap)
{
    BindBase();
    BindAlpha();
}

AlphaMaterial::~AlphaMaterial()
{
    baseBSDF.Release();
    alphaEvaluator.Release();
    alphaMap.Release();
    baseMaterial.Release();
}

AlphaMaterial* AlphaMaterial::Create() { return new (std::nothrow) AlphaMaterial(); }

String AlphaMaterial::GetClassName() const { return String(kClassName); }
String AlphaMaterial::GetRevision() const { return String(kRevision); }

void AlphaMaterial::BindBase()
{
    Object* material = baseMaterial.Get();
    if (material == nullptr || material->GetKind() != KindMaterial) {
        baseBSDF.Release();
        return;
    }
    baseBSDF.Assign(static_cast<MaterialObject*>(material)->GetBsdfSlot());
}

void AlphaMaterial::BindAlpha()
{
    Object* texture = alphaMap.Get();
    if (texture == nullptr || texture->GetKind() != KindTexture) {
        alphaEvaluator.Release();
        return;
    }
    alphaEvaluator.Assign(static_cast<TextureObject*>(texture)->GetEvaluator());
}

void AlphaMaterial::Simplify()
{
    if (!baseMaterial) baseMaterial.InitNew(new (std::nothrow) MaterialObject());
    if (baseMaterial && !IsPlain<Object>(*baseMaterial) && baseMaterial->IsEmpty()) {
        baseBSDF.Release();
        baseMaterial.Release();
    }
    if (!alphaMap) alphaMap.InitNew(new (std::nothrow) TextureObject());
    if (alphaMap && !IsPlain<Object>(*alphaMap) && alphaMap->IsEmpty()) {
        alphaEvaluator.Release();
        alphaMap.Release();
    }
}

void AlphaMaterial::Clone(ObjectRef& out) const
{
    auto* copy = new (std::nothrow) AlphaMaterial(baseMaterial, alphaMap);
    if (copy == nullptr) {
        out.Release();
        return;
    }
    copy->SetName(GetLabelConst());
    copy->componentFlags = componentFlags;
    copy->hitRecordSize = hitRecordSize;
    copy->indexOfRefraction = indexOfRefraction;
    if (baseMaterial) {
        copy->baseBSDF.Release();
        ObjectRef base;
        baseMaterial->Clone(base);
        if (!base) base.InitNew(new (std::nothrow) MaterialObject());
        copy->baseMaterial = base;
        copy->BindBase();
    }
    if (alphaMap) {
        copy->alphaEvaluator.Release();
        ObjectRef texture;
        alphaMap->Clone(texture);
        if (!texture) texture.InitNew(new (std::nothrow) TextureObject());
        copy->alphaMap = texture;
        copy->BindAlpha();
    }
    out.ResetNew(copy);
}

uint32_t AlphaMaterial::GetChildCount() const { return 2; }

const ObjectRef* AlphaMaterial::GetChildSlotConst(uint32_t index) const
{
    if (index == 0) return &baseMaterial;
    if (index == 1) return &alphaMap;
    return nullptr;
}

Object* AlphaMaterial::GetChild(uint32_t index)
{
    const ObjectRef* slot = GetChildSlotConst(index);
    return slot != nullptr ? slot->Get() : nullptr;
}

String AlphaMaterial::GetChildName(uint32_t index) const
{
    if (index == 0) {
        const Object& base = baseMaterial ? *baseMaterial : static_cast<const Object&>(SharedNullMaterial());
        return String::ConcatTextFirst(kBasePath, base.GetName());
    }
    if (index == 1) {
        const Object& texture = alphaMap ? *alphaMap : static_cast<const Object&>(SharedNullTexture());
        return String::ConcatTextFirst(kAlphaPath, texture.GetName());
    }
    return String();
}

ObjectKind AlphaMaterial::GetChildKind(uint32_t index) const
{
    if (index == 0) return KindMaterial;
    if (index == 1) return KindTexture;
    return MaterialObject::GetChildKind(index);
}

ObjectRef* AlphaMaterial::SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind)
{
    if (name.StartsWith(kBasePath)) {
        if (newReference && (IsPlain<Object>(*newReference) || newReference->GetKind() != KindMaterial)) {
            return nullptr;
        }
        baseBSDF.Release();
        baseMaterial = newReference;
        BindBase();
        return &baseMaterial;
    }
    if (name.StartsWith(kAlphaPath)) {
        if (newReference && (IsPlain<Object>(*newReference) || newReference->GetKind() != KindTexture)) {
            return nullptr;
        }
        alphaEvaluator.Release();
        alphaMap = newReference;
        BindAlpha();
        return &alphaMap;
    }
    return nullptr;
}

StringArray AlphaMaterial::GetMessageNames(ObjectStack* stack)
{
    ObjectStack::Scope scope(stack, this);
    Object& base = baseMaterial ? *baseMaterial : static_cast<Object&>(SharedNullMaterial());
    StringArray names = base.GetMessagePaths(stack);
    PrefixPathList(names, String(kBasePath));
    StringArray commands;
    AppendLinkerCommands(commands, alphaMap, stack);
    PrefixPathList(commands, String(kAlphaPath));
    for (uint32_t c = 0; c < commands.Count(); ++c) names.Append(commands[c]);
    return names;
}

bool AlphaMaterial::Message(const String& text, ObjectStack* stack)
{
    ObjectStack::Scope scope(stack, this);
    if (text.StartsWith(kBasePath)) {
        if (!baseMaterial) baseMaterial.InitNew(new (std::nothrow) MaterialObject());
        if (!baseMaterial) return false;
        return baseMaterial->MessageAt(PathRest(text), stack);
    }
    if (text.StartsWith(kAlphaPath)) {
        return RunLinkerCommand(alphaMap, PathRest(text), stack, &alphaEvaluator);
    }
    return false;
}

bool AlphaMaterial::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    if (name.StartsWith("./Alpha/") && name.EndsWith("@Base")) {
        value = Variant::FromDataPointer(&alphaEvaluator, true);
        return true;
    }
    return false;
}

const BSDF* AlphaMaterial::GetBsdfSlotConst() const { return this; }
BSDF* AlphaMaterial::GetBsdfSlot() { return this; }
uint32_t AlphaMaterial::GetSubMaterialCount() const { return 1; }
ObjectRef* AlphaMaterial::GetSubMaterialSlot(uint32_t index) { return index == 0 ? &baseMaterial : nullptr; }
uint32_t AlphaMaterial::GetTextureLinkCount() const { return 1; }
ObjectRef* AlphaMaterial::GetTextureLink(uint32_t index) { return index == 0 ? &alphaMap : nullptr; }

void AlphaMaterial::RebuildRenderObjects()
{
    if (!baseMaterial) baseMaterial.InitNew(new (std::nothrow) MaterialObject());
    BindBase();
    if (baseMaterial && baseMaterial->GetKind() == KindMaterial && !IsPlain<MaterialObject>(*baseMaterial)) {
        static_cast<MaterialObject&>(*baseMaterial).RebuildRenderObjects();
        BindBase();
    }
    if (!alphaMap) alphaMap.InitNew(new (std::nothrow) TextureObject());
    BindAlpha();
    if (alphaMap && alphaMap->GetKind() == KindTexture && !IsPlain<TextureObject>(*alphaMap)) {
        static_cast<TextureObject&>(*alphaMap).Notify();
        BindAlpha();
    }
}

const ObjectRef* AlphaMaterial::GetSelectedTextureLink(int32_t* usage) const
{
    const MaterialObject& base =
        baseMaterial && baseMaterial->GetKind() == KindMaterial ? static_cast<const MaterialObject&>(*baseMaterial)
                                                                : SharedNullMaterial();
    return base.GetSelectedTextureLink(usage);
}

bool AlphaMaterial::SelectTextureLink(const String& linkPath)
{
    if (!baseMaterial || baseMaterial->GetKind() != KindMaterial) return false;
    return static_cast<MaterialObject&>(*baseMaterial).SelectTextureLink(linkPath);
}

StringArray AlphaMaterial::GetReferencedFiles() const
{
    if (!baseMaterial || baseMaterial->GetKind() != KindMaterial) return StringArray();
    return static_cast<const MaterialObject&>(*baseMaterial).GetReferencedFiles();
}

void MakeAlphaMaterial(ObjectRef& out, float value)
{
    const float grey[3] = {value, value, value};
    ObjectRef alphaMap;
    MakeConstantTexture(alphaMap, grey);
    out.ResetNew(new (std::nothrow) AlphaMaterial(ObjectRef(), alphaMap));
}

void UnwrapAlphaMaterial(ObjectRef& material)
{
    if (BsdfType(material) != AlphaBSDF::kType) {
        return;
    }
    ObjectRef* base = static_cast<MaterialObject&>(*material).GetSubMaterialSlot(0);
    if (base != nullptr && *base && BsdfType(*base) != 0) {
        material.Assign(base->Get());
    } else {
        material.Release();
    }
}

}  // namespace mireo
