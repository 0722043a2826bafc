#pragma once
// Base of materials (kind 17). An object of the base alone is the null
// material: the shared default BSDF, no texture links, no sub-materials.

#include <cstdint>

#include "core/object/ColorRetrieval.h"
#include "core/object/Object.h"

namespace mireo {

class BSDF;

class MaterialObject : public Object {
public:
    MaterialObject() = default;
    MaterialObject(const MaterialObject& other) = default;
    ~MaterialObject() override;

    ObjectKind GetKind() const override;
    String GetClassName() const override;

    // Two queries that fill a record for the caller; false here. The record
    // layouts belong to the modules that answer them.
    virtual bool FillRecord1(void* record) const;
    virtual bool FillRecord2(void* record) const;
    // The material's render BSDF.
    virtual const BSDF* GetBsdfSlotConst() const;
    virtual BSDF* GetBsdfSlot();
    // Sub-materials (layers, the base of a composite material).
    virtual uint32_t GetSubMaterialCount() const;
    virtual ObjectRef* GetSubMaterialSlot(uint32_t index);
    virtual int32_t Query7() const;
    // Texture links: ObjectRef slots holding a texture or null. The const
    // forms forward to the others.
    virtual uint32_t GetTextureLinkCount() const;
    virtual const ObjectRef* GetTextureLinkConst(uint32_t index) const;
    virtual ObjectRef* GetTextureLink(uint32_t index);
    // The render-time evaluator kept for each link.
    virtual const ObjectRef* GetRenderObjectSlotConst(uint32_t index) const;
    virtual ObjectRef* GetRenderObjectSlot(uint32_t index);
    virtual void RebuildRenderObjects();
    // The link shown on the model in the viewport, with its usage code;
    // never null.
    virtual const ObjectRef* GetSelectedTextureLink(int32_t* usage) const;
    // Selects the link that the path names; false (and no selection) when none.
    virtual bool SelectTextureLink(const String& linkPath);
    virtual ObjectRefArray CollectObjects() const;
    // The outside data files the object needs; a pack file carries them.
    virtual StringArray GetReferencedFiles() const { return StringArray(); }
    virtual uint32_t MapIndex(uint32_t index) const;

    // The class-wide colour-retrieval settings of all material modules.
    static void SetColorRetrieval(ColorConversion conversion, float real, bool squaring);
    static const ColorRetrieval& GetColorRetrieval() { return colorRetrieval_; }

    int32_t GetSelectionIndex() const { return selectionIndex_; }

protected:
    int32_t selectionIndex_ = -1;

private:
    static inline ColorRetrieval colorRetrieval_;
};

}  // namespace mireo
