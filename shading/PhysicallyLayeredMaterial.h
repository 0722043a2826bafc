#pragma once
// The "Physically Layered Material": coatings, stacks and substrates, each
// a material layer. Here: the layer list with its counts, the placement of
// new layers by name, SetLayer, the "Coatings" and "Stacks" parameters and
// a BSDF (type 24) that lists the layers' BSDFs.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/MaterialObject.h"
#include "core/object/BSDF.h"

namespace mireo {

class PhysicallyLayeredMaterial : public MaterialObject {
public:
    static constexpr const char* kClassName = "Physically Layered Material";
    static constexpr uint32_t kType = 24;
    static constexpr uint32_t kMaxLayers = 40;
    static constexpr uint32_t kMaxCoatings = 20;

    class Bsdf : public BSDF {
    public:
        uint32_t GetType() const override { return kType; }
        // One BSDF per layer in layer order (null: empty).
        Array<Ref<BSDF>> layers;
    };

    PhysicallyLayeredMaterial() = default;
    PhysicallyLayeredMaterial(const PhysicallyLayeredMaterial& other);
    ~PhysicallyLayeredMaterial() override;

    String GetClassName() const override { return String(kClassName); }
    void Clone(ObjectRef& out) const override;
    uint32_t GetChildCount() const override { return layers_.Count(); }
    uint32_t GetAllChildCount() const override { return layers_.Count(); }
    const ObjectRef* GetChildSlotConst(uint32_t index) const override;
    ObjectRef* GetChildSlot(uint32_t index) override;
    String GetChildName(uint32_t index) const override;
    ObjectKind GetChildKind(uint32_t index) const override;
    // A material whose name is no layer's: "Coating" inserts it first (a
    // coating), "Stack" after the coatings and stacks, any other name appends
    // it (a substrate); null past the limits.
    ObjectRef* SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind kind) override;
    uint32_t GetSubMaterialCount() const override { return layers_.Count(); }
    ObjectRef* GetSubMaterialSlot(uint32_t index) override { return GetChildSlot(index); }
    const BSDF* GetBsdfSlotConst() const override { return &bsdf_; }
    BSDF* GetBsdfSlot() override { return &bsdf_; }
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;

    // Replaces the material of an existing layer; false out of range.
    bool SetLayer(uint32_t index, const ObjectRef& material);
    uint32_t LayerCount() const { return layers_.Count(); }
    uint32_t Coatings() const { return coatings_; }
    uint32_t Stacks() const { return stacks_; }

private:
    bool InsertLayer(uint32_t at, const ObjectRef& material);
    // The layers' BSDFs into the BSDF's list.
    void RebuildBsdf();

    Array<ObjectRef> layers_;
    uint32_t coatings_ = 0;
    uint32_t stacks_ = 0;
    Bsdf bsdf_;
};

}  // namespace mireo
