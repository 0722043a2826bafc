#pragma once
// The layer model shared by the "Physically Layered Material" and the "Meta
// Material": an ordered list of layer materials (top first: coatings, then
// stacks, then mix substrates), a parallel list of weight maps that may be
// shorter, and one record per layer in the material's own layer BSDF (the
// layer's BSDF, the weight map's evaluator and the layer's weight).
//
// Children: "./Layer #i/<name>" and "./Weight Map #i/<name>". Parameters:
// "Coatings", "Stacks", "./Weight #i/Weight" and the read-only "Substrates",
// "Mix Substrates" and "Layers". Commands: "Add <class>", "Duplicate #i",
// "MoveUp i", "MoveDown i", "Delete ...", "Keep ...", "Remove All", the
// weight-map commands and the layer and weight-map paths.
//
// The derived class is also the layer BSDF (its second base, which holds the
// records); the records point into the layers without keeping them alive,
// so the derived destructor empties them before this part lets go.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/MaterialObject.h"
#include "core/object/ObjectRef.h"
#include "core/object/Ref.h"
#include "core/object/TextureEvaluator.h"
#include "shading/MetaBSDF.h"

namespace mireo {

class LayerStackMaterial : public MaterialObject {
public:
    static constexpr uint32_t kNoLayer = 0xFFFFFFFFu;
    // Limits of adding by region through child names.
    static constexpr uint32_t kMaxCoatings = 20;
    static constexpr uint32_t kMaxLayers = 40;
    static constexpr int32_t kWeightUsage = 10;

    LayerStackMaterial() = default;
    LayerStackMaterial(const LayerStackMaterial& other) = default;
    LayerStackMaterial& operator=(const LayerStackMaterial&) = delete;
    ~LayerStackMaterial() override;

    // No layer records.
    bool IsEmpty() const override;
    // No records, or one full-weight record without a weight map, no
    // coatings and no overall opacity.
    bool IsTrivial() const override;
    // Drops the layers that are empty or whose weight map is empty.
    void Simplify() override;
    // A copy sharing no layer material and no weight map with this one.
    void Clone(ObjectRef& out) const override;
    // The one layer when the material reduces to it, else a simplified clone.
    void Duplicate(ObjectRef& out) const override;

    uint32_t GetChildCount() const override;
    uint32_t GetAllChildCount() const override;
    const ObjectRef* GetChildSlotConst(uint32_t index) const override;
    ObjectRef* GetChildSlot(uint32_t index) override;
    Object* GetChild(uint32_t index) override;
    String GetChildName(uint32_t index) const override;
    ObjectKind GetChildKind(uint32_t index) const override;
    // Adds, inserts, replaces or removes layers and weight maps by name;
    // null when refused.
    ObjectRef* SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind kind) override;
    int32_t FindChildIndex(const String& name, ObjectKind kind) const override;

    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;

    StringArray GetMessageNames(ObjectStack* stack) override;
    bool Message(const String& text, ObjectStack* stack) override;

    // Editor layout: one "Layer" group per layer (a "Weight" row of the
    // weight and its map); "Commands" and "Parameters" follow, answered by
    // index but not counted.
    uint32_t GetUiGroupCount() const override;
    String GetUiGroupName(uint32_t group) const override;
    uint32_t GetUiGroupSize(uint32_t group) const override;
    UiItemFlags GetUiItemFlags(uint32_t group, uint32_t entry) const override;
    String GetUiItemName(uint32_t group, uint32_t entry) const override;

    // Subsurface parameters: the weighted mean over the layers below the
    // coatings that answer.
    bool FillRecord1(void* record) const override;
    // Bump map: the first layer that has one.
    bool FillRecord2(void* record) const override;
    uint32_t GetSubMaterialCount() const override;
    ObjectRef* GetSubMaterialSlot(uint32_t index) override;
    uint32_t GetTextureLinkCount() const override;
    ObjectRef* GetTextureLink(uint32_t index) override;
    // Derives every record again from the layers and weight maps, then
    // rebuilds the layers and the weight maps.
    void RebuildRenderObjects() override;
    // The selected layer's weight map (usage 10), or the display texture of
    // the selected or the default layer.
    const ObjectRef* GetSelectedTextureLink(int32_t* usage) const override;
    bool SelectTextureLink(const String& linkPath) override;
    StringArray GetReferencedFiles() const override;

    // Inserts a layer (an empty reference becomes a bare material) and its
    // record; regions and selection stay. False past the end.
    bool InsertLayer(uint32_t index, const ObjectRef& material);
    // Replaces a layer, keeping its weight and weight map.
    bool SetLayer(uint32_t index, const ObjectRef& material);
    // Replaces weight map index (below the weight-map count).
    bool SetWeightMap(uint32_t index, const ObjectRef& texture);
    // Removes one layer with its record and weight map; the region counts
    // follow.
    bool RemoveLayer(uint32_t index);
    // The layer's BSDF is a Thin Film BSDF (the one kind of coating that
    // may move between the coatings and the stacks).
    bool IsThinFilmLayer(uint32_t index) const;
    // Selects the layer holding that object (first match); none otherwise.
    bool SelectLayer(const Object* layer);

    uint32_t LayerCount() const { return layerMaterials_.Count(); }
    uint32_t WeightMapCount() const { return weightMaps_.Count(); }
    uint32_t Coatings() const { return Records().firstActiveLayer; }
    uint32_t Stacks() const { return Records().stackCount; }
    uint32_t SelectedLayer() const { return selectedLayer_; }
    void SetSelectedLayer(uint32_t index) { selectedLayer_ = index; }
    // The slot of layer i's weight evaluator in its record; null from the
    // weight-map count on.
    Ref<TextureEvaluator>* GetWeightEvaluatorSlot(uint32_t index);

protected:
    // The BSDF part holding the records and region counts.
    virtual MetaBSDF& Records() = 0;
    virtual const MetaBSDF& Records() const = 0;
    // A shallow copy of the same class (lists and records shared).
    virtual LayerStackMaterial* NewCopy() const = 0;
    // The Meta form: layer and weight-map paths carry the object's name as
    // a second segment, no "./Layer #" child form, no Duplicate or Keep.
    virtual bool NamedPaths() const { return false; }
    // The default layer shown when no layer is selected.
    virtual uint32_t DefaultDisplayLayer() const;
    // Duplicate of a material that reduces to its one layer.
    virtual void DuplicateOnlyLayer(ObjectRef& out) const;
    // Inserts other's layers region by region (weights 1, objects shared).
    void MergeFrom(LayerStackMaterial& other);

private:
    bool AddLayer(const String& className, ObjectStack* stack);
    bool DuplicateLayer(uint32_t index, bool above);
    bool MoveUp(uint32_t index);
    bool MoveDown(uint32_t index);
    // Exchanges layers i and i + 1 with their records and weight maps.
    void SwapWithNext(uint32_t index);
    bool KeepOnly(uint32_t index);
    void RemoveAll();
    void FillWeights();
    void UpdateWeights();
    void RemoveWeights();
    bool LayerPath(const String& text, ObjectStack* stack);
    bool WeightMapPath(const String& text, ObjectStack* stack);
    // The layer addressed by "Coating #n", "Stack #n", "Substrate #n" or
    // "#i" after a command word; false when unreadable.
    bool RegionIndex(const String& text, uint32_t skip, uint32_t& index) const;
    // Record count to the layer count and weight maps cut to it.
    void FitRecords();
    void Reselect(const ObjectRef& kept);
    ObjectRef KeepSelected() const;
    ObjectRef* AddByRegion(const String& name, const ObjectRef& material);
    ObjectRef* SetWeightMapByName(const String& name, const ObjectRef& reference);
    ObjectRef* SetLayerByName(const String& name, const ObjectRef& material);

protected:
    ObjectRefArray layerMaterials_;
    ObjectRefArray weightMaps_;
    uint32_t selectedLayer_ = 0;
};

}  // namespace mireo
