#pragma once
// The "Physically Layered Material": coatings, stacks and mix substrates,
// each a material layer with a weight and an optional weight map (the layer
// model, its children, parameters and commands are the shared layer-stack
// material's). The material is its own Physically Layered BSDF (second
// base): deleting through the BSDF destroys the whole material, and counted
// references held on that base never free it.
//
// Ownership: the layer list keeps the layer materials alive, the weight-map
// list the weight textures; the BSDF's layer records point into them
// without keeping them, so the records are emptied first, then the weight
// maps go, then the layers.

#include <cstdint>

#include "shading/LayerStackMaterial.h"
#include "shading/PhysicallyLayeredBSDF.h"

namespace mireo {

class PhysicallyLayeredMaterial : public LayerStackMaterial, public PhysicallyLayeredBSDF {
public:
    static constexpr const char* kClassName = "Physically Layered Material";
    static constexpr const char* kRevision = "$Revision: 1687 $";
    static constexpr uint32_t kType = PhysicallyLayeredBSDF::kType;

    PhysicallyLayeredMaterial() = default;
    PhysicallyLayeredMaterial(const PhysicallyLayeredMaterial& other) = default;
    // Empties the layer records before the lists let their objects go.
    ~PhysicallyLayeredMaterial() override;
    static PhysicallyLayeredMaterial* Create();

    String GetClassName() const override { return String(kClassName); }
    String GetRevision() const override { return String(kRevision); }
    const BSDF* GetBsdfSlotConst() const override { return static_cast<const PhysicallyLayeredBSDF*>(this); }
    BSDF* GetBsdfSlot() override { return static_cast<PhysicallyLayeredBSDF*>(this); }

    // Inserts the other material's layers region by region: its coatings
    // after this one's (up to 20), its stacks after this one's and its mix
    // substrates at the bottom (up to 40 below the coatings), all with
    // weight 1 and shared, not copied.
    void MergeLayers(PhysicallyLayeredMaterial& other) { MergeFrom(other); }

    using LayerStackMaterial::LayerCount;

protected:
    MetaBSDF& Records() override { return *this; }
    const MetaBSDF& Records() const override { return *this; }
    LayerStackMaterial* NewCopy() const override;
};

}  // namespace mireo
