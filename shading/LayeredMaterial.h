#pragma once
// The Layered Material: any number of layer materials ("#n"), each scaled by
// an optional weight texture ("Weight #n", white by default), rendered as
// their weighted sum. Edited through its messages: "Add <material class>",
// "Remove All", "Fill Weights", "Update Weights", "Remove Weights" and the
// commands of each layer and weight behind "./<name>/".

#include <cstdint>
#include <vector>

#include "core/object/MaterialObject.h"
#include "shading/LayeredBSDF.h"

namespace mireo {

class LayeredMaterial : public MaterialObject, public LayeredBSDF {
public:
    static constexpr const char* kClassName = "Layered Material";
    static constexpr const char* kRevision = "$Revision: 948 $";

    LayeredMaterial() = default;
    ~LayeredMaterial() override;
    static LayeredMaterial* Create();

    String GetClassName() const override;
    String GetRevision() const override;
    bool IsEmpty() const override;
    // Drops layers that are empty or whose weight is empty.
    void Simplify() override;
    // A copy that shares nothing with this material.
    void Clone(ObjectRef& out) const override;

    uint32_t GetChildCount() const override;
    const ObjectRef* GetChildSlotConst(uint32_t index) const override;
    Object* GetChild(uint32_t index) override;
    // A material replaces the layer of that name or is appended; a texture
    // likewise for the weights.
    ObjectRef* SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind kind) override;
    StringArray GetMessageNames(ObjectStack* stack) override;
    bool Message(const String& text, ObjectStack* stack) override;
    // The three weight commands, as command parameters.
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;

    uint32_t GetUiGroupCount() const override;
    String GetUiGroupName(uint32_t group) const override;
    uint32_t GetUiGroupSize(uint32_t group) const override;
    UiItemFlags GetUiItemFlags(uint32_t group, uint32_t entry) const override;
    String GetUiItemName(uint32_t group, uint32_t entry) const override;

    const BSDF* GetBsdfSlotConst() const override;
    BSDF* GetBsdfSlot() override;
    uint32_t GetSubMaterialCount() const override;
    ObjectRef* GetSubMaterialSlot(uint32_t index) override;
    uint32_t GetTextureLinkCount() const override;
    ObjectRef* GetTextureLink(uint32_t index) override;
    // Rebinds every layer BSDF and weight evaluator, then rebuilds the children.
    void RebuildRenderObjects() override;

    // Removes layer i with its weight; false when there is no such layer.
    bool RemoveLayer(uint32_t index);

    std::vector<ObjectRef> layers;
    std::vector<ObjectRef> weights;

private:
    bool AddLayer(const String& className, ObjectStack* stack);
    void RemoveAll();
    void FillWeights();
    void UpdateWeights();
    void RemoveWeights();
    // Appends a white weight labelled "Weight #" + number.
    void AppendWhiteWeight(uint32_t number);
    // The group shown at a position, after skipping the missing ones.
    uint32_t MapGroup(uint32_t group) const;
};

}  // namespace mireo
