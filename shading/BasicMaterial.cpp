#include "shading/BasicMaterial.h"

#include <new>

#include "core/object/ObjectKind.h"
#include "core/object/Variant.h"
#include "shading/CoatLinks.h"

namespace mireo {

BasicMaterial::~BasicMaterial() { coat.ReleaseEvaluators(); }

void BasicMaterial::Clone(ObjectRef& out) const
{
    out.ResetNew(new (std::nothrow) BasicMaterial(*this));
}

BasicMaterial* BasicMaterial::FromLinks(const ObjectRef& reflectance0, const ObjectRef& reflectance90,
                                        const ObjectRef& diffuse, const ObjectRef& translucent, float ior,
                                        float extinction, float roughness, bool specularSampling)
{
    auto* material = new (std::nothrow) BasicMaterial();
    if (material == nullptr) return nullptr;
    material->links[0] = reflectance0;
    material->links[1] = reflectance90;
    material->links[6] = diffuse;
    material->links[8] = translucent;
    material->coat.SetIor(ior);
    material->coat.SetExtinction(extinction);
    material->coat.roughness = roughness;
    material->coat.traceReflections = specularSampling ? 1 : 0;
    material->RebuildRenderObjects();
    return material;
}

String BasicMaterial::GetClassName() const
{
    return String(kClassName);
}

String BasicMaterial::GetRevision() const
{
    return String(kRevision);
}

uint32_t BasicMaterial::GetChildCount() const
{
    return kLinkCount;
}

uint32_t BasicMaterial::GetAllChildCount() const
{
    return kLinkCount + 1;
}

const ObjectRef* BasicMaterial::GetChildSlotConst(uint32_t index) const
{
    return const_cast<BasicMaterial*>(this)->GetChildSlot(index);
}

ObjectRef* BasicMaterial::GetChildSlot(uint32_t index)
{
    if (index == kLinkCount) {
        return &links[0];
    }
    return GetTextureLink(index);
}

String BasicMaterial::GetChildName(uint32_t index) const
{
    static constexpr const char* kNames[kLinkCount + 1] = {
        "Reflectance 0", "Reflectance 90", "Roughness Map", "Anisotropy Map", "Rotation Map",
        "Bump Map",      "Diffuse",        "Sigma Map",     "Translucent",    "Reflectance"};
    if (index > kLinkCount) return String();
    return CoatLinks::ChildName(kNames[index]);
}

ObjectKind BasicMaterial::GetChildKind(uint32_t index) const
{
    return index <= kLinkCount ? KindTexture : MaterialObject::GetChildKind(index);
}

void BasicMaterial::RebuildRenderObjects()
{
    for (uint32_t i = 0; i < 6; ++i) CoatLinks::Store(links[i], CoatLinks::Field(coat, i));
}

bool BasicMaterial::GetParameter(const String& name, Variant& value, ObjectStack* stack)
{
    return coat.GetParameter(name, value, false) || MaterialObject::GetParameter(name, value, stack);
}

bool BasicMaterial::SetParameter(const String& name, const Variant& value, ObjectStack* stack)
{
    if (coat.SetParameter(name, value, false)) {
        RaiseRevision();
        return true;
    }
    return MaterialObject::SetParameter(name, value, stack);
}

uint32_t BasicMaterial::GetTextureLinkCount() const
{
    return kLinkCount;
}

ObjectRef* BasicMaterial::GetTextureLink(uint32_t index)
{
    return index < kLinkCount ? &links[index] : nullptr;
}

const BSDF* BasicMaterial::GetBsdfSlotConst() const
{
    return static_cast<const BasicBSDF*>(this);
}

BSDF* BasicMaterial::GetBsdfSlot()
{
    return static_cast<BasicBSDF*>(this);
}

}  // namespace mireo
