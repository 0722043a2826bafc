#pragma once
// The "Physically Layered Material": coatings, stacks and substrates, each
// a material layer with a weight and an optional weight map. The material
// is its own Physically Layered BSDF (second base): deleting through the
// BSDF destroys the whole material, and counted references held on that
// base never free it.
//
// Ownership: the layer list keeps the layer materials alive, the weight-map
// list the weight textures; the BSDF's layer records point into them
// without keeping them, so the destructor empties the records first, then
// the weight maps go, then the layers (members in that declaration order).

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/MaterialObject.h"
#include "core/object/ObjectRef.h"
#include "shading/PhysicallyLayeredBSDF.h"

namespace mireo {

class PhysicallyLayeredMaterial : public MaterialObject, public PhysicallyLayeredBSDF {
public:
    static constexpr const char* kClassName = "Physically Layered Material";
    static constexpr uint32_t kType = PhysicallyLayeredBSDF::kType;
    static constexpr uint32_t kMaxLayers = 40;
    static constexpr uint32_t kMaxCoatings = 20;

    PhysicallyLayeredMaterial() = default;
    PhysicallyLayeredMaterial(const PhysicallyLayeredMaterial& other);
    // Empties the layer records before the lists let their objects go.
    ~PhysicallyLayeredMaterial() override;

    String GetClassName() const override { return String(kClassName); }
    void Clone(ObjectRef& out) const override;
    uint32_t GetChildCount() const override { return layerMaterials_.Count(); }
    uint32_t GetAllChildCount() const override { return layerMaterials_.Count(); }
    const ObjectRef* GetChildSlotConst(uint32_t index) const override;
    ObjectRef* GetChildSlot(uint32_t index) override;
    String GetChildName(uint32_t index) const override;
    ObjectKind GetChildKind(uint32_t index) const override;
    // "./Layer #i/" replaces layer i, "./Weight Map #i/" links layer i's
    // weight map (an empty reference unlinks it). A material named as a
    // layer replaces it; otherwise "Coating" inserts it first (a coating),
    // "Stack" after the coatings and stacks, any other name appends it (a
    // substrate). Null past the limits, for the material itself or for a
    // reference of the wrong kind.
    ObjectRef* SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind kind) override;
    uint32_t GetSubMaterialCount() const override { return layerMaterials_.Count(); }
    ObjectRef* GetSubMaterialSlot(uint32_t index) override { return GetChildSlot(index); }
    uint32_t GetTextureLinkCount() const override { return weightLinks_.Count(); }
    ObjectRef* GetTextureLink(uint32_t index) override;
    const BSDF* GetBsdfSlotConst() const override { return static_cast<const PhysicallyLayeredBSDF*>(this); }
    BSDF* GetBsdfSlot() override { return static_cast<PhysicallyLayeredBSDF*>(this); }
    // "Coatings", "Stacks" and "./Weight #i" (the layer's weight, not
    // clamped).
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    // Refills the layer records from the layers and weight maps and
    // rebuilds the layers and weight textures.
    void RebuildRenderObjects() override;

    // Replaces the material of an existing layer; false out of range or for
    // the material itself.
    bool SetLayer(uint32_t index, const ObjectRef& material);
    uint32_t Coatings() const { return GetCoatingCount(); }
    uint32_t Stacks() const { return GetStackCount(); }
    using PhysicallyLayeredBSDF::LayerCount;

private:
    bool InsertLayer(uint32_t at, const ObjectRef& material);
    // The layers' BSDFs and the weight maps' evaluators into the records
    // (records and weight list sized to the layers).
    void BindRecords();
    // The layer index of "<prefix><i>/" or "<prefix><i>"; false when the
    // name is not of that form or the index is out of range.
    bool IndexedName(const String& name, const char* prefix, uint32_t& index) const;

    ObjectRefArray layerMaterials_;
    ObjectRefArray weightLinks_;
};

}  // namespace mireo
