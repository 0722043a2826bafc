#include "shading/MetaMaterial.h"

namespace mireo {

String MetaMaterial::GetClassName() const
{
    return String(kClassName);
}

String MetaMaterial::GetRevision() const
{
    return String(kRevision);
}

bool MetaMaterial::IsEmpty() const
{
    return layers.Count() == 0;
}

bool MetaMaterial::IsTrivial() const
{
    const uint32_t count = layers.Count();
    if (count == 0) {
        return true;
    }
    if (word != 0 || count > 1 || reference) {
        return false;
    }
    const MetaLayerRecord& only = layers[0];
    return only.weight == 1.0f && !only.weightMap;
}

uint32_t MetaMaterial::GetTextureLinkCount() const
{
    return textureLinkCount;
}

const BSDF* MetaMaterial::GetBsdfSlotConst() const
{
    return static_cast<const MetaBSDF*>(this);
}

BSDF* MetaMaterial::GetBsdfSlot()
{
    return static_cast<MetaBSDF*>(this);
}

ObjectRef* MetaMaterial::GetLayerSlot(uint32_t index)
{
    return index < layerObjects.Count() ? &layerObjects[index] : nullptr;
}

}  // namespace mireo
