#pragma once
// The "Meta Material" module: layers of other materials, each weighted. The
// material is its own Meta BSDF through that member base: deleting through
// the BSDF destroys the whole material.

#include <cstdint>

#include "core/object/MaterialObject.h"
#include "shading/MetaBSDF.h"

namespace mireo {

class MetaMaterial : public MaterialObject, public MetaBSDF {
public:
    static constexpr const char* kClassName = "Meta Material";
    static constexpr const char* kRevision = "$Revision: 1112 $";

    MetaMaterial() = default;

    String GetClassName() const override;
    String GetRevision() const override;
    // No layers.
    bool IsEmpty() const override;
    // Reduces to its one layer: one record of weight exactly 1 without a
    // weight map, no other state; also true without layers.
    bool IsTrivial() const override;
    uint32_t GetTextureLinkCount() const override;
    const BSDF* GetBsdfSlotConst() const override;
    BSDF* GetBsdfSlot() override;

    // The slot of layer object index; null at or past the count.
    ObjectRef* GetLayerSlot(uint32_t index);

    ObjectRefArray layerObjects;
    uint32_t textureLinkCount = 0;
};

}  // namespace mireo
