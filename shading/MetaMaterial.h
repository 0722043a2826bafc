#pragma once
// The "Meta Material": the older twin of the Physically Layered Material
// with the same layer model (the shared layer-stack material). Its layer
// and weight-map command paths carry the object's name as a second segment
// ("./Layer #i/<name>/..."), it has no "./Layer #i" child form, no
// "Duplicate #" or "Keep " commands and no merge, and a material reduced to
// its one layer stands for that layer itself. The material is its own Meta
// BSDF through that base: deleting through the BSDF destroys the whole
// material.

#include <cstdint>

#include "shading/LayerStackMaterial.h"
#include "shading/MetaBSDF.h"

namespace mireo {

class MetaMaterial : public LayerStackMaterial, public MetaBSDF {
public:
    static constexpr const char* kClassName = "Meta Material";
    static constexpr const char* kRevision = "$Revision: 1112 $";

    MetaMaterial() = default;
    MetaMaterial(const MetaMaterial& other) = default;
    // Empties the layer records before the lists let their objects go.
    ~MetaMaterial() override;
    static MetaMaterial* Create();

    String GetClassName() const override;
    String GetRevision() const override;
    // Also not trivial with the BSDF's extra word or reference set.
    bool IsTrivial() const override;
    const BSDF* GetBsdfSlotConst() const override;
    BSDF* GetBsdfSlot() override;

    using LayerStackMaterial::LayerCount;

protected:
    MetaBSDF& Records() override { return *this; }
    const MetaBSDF& Records() const override { return *this; }
    LayerStackMaterial* NewCopy() const override;
    bool NamedPaths() const override { return true; }
    uint32_t DefaultDisplayLayer() const override { return 0; }
    void DuplicateOnlyLayer(ObjectRef& out) const override;
};

}  // namespace mireo
