#pragma once
// The Alpha Material: a base material ("./Base Material/") shown with the
// share that its alpha map gives; the rest of every ray passes through.

#include "core/object/MaterialObject.h"
#include "shading/AlphaBSDF.h"

namespace mireo {

class AlphaMaterial : public MaterialObject {
public:
    static constexpr const char* kClassName = "Alpha Material";

    // Either reference may be empty.
    AlphaMaterial(const ObjectRef& baseMaterial, const ObjectRef& alphaMap);
    ~AlphaMaterial() override;
    // A copy with a clone of the base material; the alpha map is shared.
    void Clone(ObjectRef& out) const override;

    String GetClassName() const override;
    const BSDF* GetBsdfSlotConst() const override;
    BSDF* GetBsdfSlot() override;
    // Sub-material 0 is the base material.
    uint32_t GetSubMaterialCount() const override;
    ObjectRef* GetSubMaterialSlot(uint32_t index) override;
    // Texture link 0 is the alpha map.
    uint32_t GetTextureLinkCount() const override;
    ObjectRef* GetTextureLink(uint32_t index) override;

private:
    ObjectRef baseMaterial_;
    ObjectRef alphaMap_;
    AlphaBSDF bsdf_;
};

// A new Alpha Material without a base material whose alpha map is a new
// constant grey of the value; the material holds the only reference to it.
void MakeAlphaMaterial(ObjectRef& out, float value);

// Replaces a reference to an Alpha Material by its base material, or empties
// it when the base is missing or renders nothing; other materials stay.
void UnwrapAlphaMaterial(ObjectRef& material);

}  // namespace mireo
