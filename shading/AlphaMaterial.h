#pragma once
// The Alpha Material: a base material ("./Base Material/") shown with the
// share that its alpha map ("./Alpha Map/") gives; the rest of every ray
// passes straight through. The material is its own AlphaBSDF, whose base
// BSDF and alpha evaluator follow the two links.

#include "core/object/MaterialObject.h"
#include "shading/AlphaBSDF.h"

namespace mireo {

class AlphaMaterial : public MaterialObject, public AlphaBSDF {
public:
    static constexpr const char* kClassName = "Alpha Material";
    static constexpr const char* kRevision = "$Revision: 948 $";
    static constexpr const char* kBasePath = "./Base Material/";
    static constexpr const char* kAlphaPath = "./Alpha Map/";

    AlphaMaterial() = default;
    // Either reference may be empty; the render objects are bound at once.
    AlphaMaterial(const ObjectRef& baseMaterial, const ObjectRef& alphaMap);
    ~AlphaMaterial() override;
    static AlphaMaterial* Create();

    String GetClassName() const override;
    String GetRevision() const override;
    // Fills empty links with null objects, then drops the empty ones.
    void Simplify() override;
    // A copy with clones of the base material and the alpha map.
    void Clone(ObjectRef& out) const override;

    uint32_t GetChildCount() const override;
    const ObjectRef* GetChildSlotConst(uint32_t index) const override;
    Object* GetChild(uint32_t index) override;
    String GetChildName(uint32_t index) const override;
    ObjectKind GetChildKind(uint32_t index) const override;
    // Base material: materials only; alpha map: textures only.
    ObjectRef* SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind kind) override;
    // The base material's commands behind its path, then the alpha map's
    // link commands.
    StringArray GetMessageNames(ObjectStack* stack) override;
    bool Message(const String& text, ObjectStack* stack) override;
    // "./Alpha/...@Base": the address of the alpha evaluator field.
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;

    const BSDF* GetBsdfSlotConst() const override;
    BSDF* GetBsdfSlot() override;
    // Sub-material 0 is the base material.
    uint32_t GetSubMaterialCount() const override;
    ObjectRef* GetSubMaterialSlot(uint32_t index) override;
    // Texture link 0 is the alpha map.
    uint32_t GetTextureLinkCount() const override;
    ObjectRef* GetTextureLink(uint32_t index) override;
    // Empty links get null objects; both render objects are bound anew.
    void RebuildRenderObjects() override;
    const ObjectRef* GetSelectedTextureLink(int32_t* usage) const override;
    bool SelectTextureLink(const String& linkPath) override;
    StringArray GetReferencedFiles() const override;

    ObjectRef baseMaterial;
    ObjectRef alphaMap;

private:
    void BindBase();
    void BindAlpha();
};

// A new Alpha Material without a base material whose alpha map is a new
// constant grey of the value; the material holds the only reference to it.
void MakeAlphaMaterial(ObjectRef& out, float value);

// Replaces a reference to an Alpha Material by its base material, or empties
// it when the base is missing or renders nothing; other materials stay.
void UnwrapAlphaMaterial(ObjectRef& material);

}  // namespace mireo
