#include "shading/AlphaMaterial.h"

#include <new>

#include "core/object/SharedNullObjects.h"
#include "shading/ConstantTexture.h"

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

}  // namespace

AlphaMaterial::AlphaMaterial(const ObjectRef& baseMaterial, const ObjectRef& alphaMap)
    : baseMaterial_(baseMaterial), alphaMap_(alphaMap)
{
}

AlphaMaterial::~AlphaMaterial() = default;

void AlphaMaterial::Clone(ObjectRef& out) const
{
    ObjectRef base;
    if (baseMaterial_) baseMaterial_->Clone(base);
    auto* copy = new (std::nothrow) AlphaMaterial(base, alphaMap_);
    out.ResetNew(copy);
    if (copy != nullptr) copy->SetName(GetLabelConst());
}

String AlphaMaterial::GetClassName() const { return String(kClassName); }
const BSDF* AlphaMaterial::GetBsdfSlotConst() const { return &bsdf_; }
BSDF* AlphaMaterial::GetBsdfSlot() { return &bsdf_; }
uint32_t AlphaMaterial::GetSubMaterialCount() const { return 1; }
ObjectRef* AlphaMaterial::GetSubMaterialSlot(uint32_t index) { return index == 0 ? &baseMaterial_ : nullptr; }
uint32_t AlphaMaterial::GetTextureLinkCount() const { return 1; }
ObjectRef* AlphaMaterial::GetTextureLink(uint32_t index) { return index == 0 ? &alphaMap_ : nullptr; }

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
