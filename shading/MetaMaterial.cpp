#include "shading/MetaMaterial.h"

#include <new>

namespace mireo {

MetaMaterial::~MetaMaterial() { layers.Destroy(); }

MetaMaterial* MetaMaterial::Create() { return new (std::nothrow) MetaMaterial(); }

String MetaMaterial::GetClassName() const { return String(kClassName); }

String MetaMaterial::GetRevision() const { return String(kRevision); }

bool MetaMaterial::IsTrivial() const
{
    if (layers.Count() != 0 && (word != 0 || reference)) return false;
    return LayerStackMaterial::IsTrivial();
}

const BSDF* MetaMaterial::GetBsdfSlotConst() const { return static_cast<const MetaBSDF*>(this); }

BSDF* MetaMaterial::GetBsdfSlot() { return static_cast<MetaBSDF*>(this); }

LayerStackMaterial* MetaMaterial::NewCopy() const { return new (std::nothrow) MetaMaterial(*this); }

void MetaMaterial::DuplicateOnlyLayer(ObjectRef& out) const
{
    out.Release();
    if (layerMaterials_.Count() != 0) out = layerMaterials_[0];
}

}  // namespace mireo
