#pragma once
// The "Matte Material": a diffuse surface, Lambertian at roughness 0 and
// Oren-Nayar above it, with diffuse transmission and a bump or normal map.
// Parameters "Roughness", "Bump Strength", "Normal Mapping"; texture links
// "./Reflectance/", "./Transmittance/", "./Roughness Map/", "./Bump Map/".
// The material is its own BSDF through the Matte BSDF base: deleting
// through the BSDF destroys the whole material.

#include <cstdint>

#include "core/object/MaterialObject.h"
#include "shading/MatteBSDF.h"

namespace mireo {

class MatteMaterial : public MaterialObject, public MatteBSDF {
public:
    static constexpr const char* kClassName = "Matte Material";
    static constexpr const char* kRevision = "$Revision: 948 $";
    static constexpr uint32_t kLinkCount = 4;
    // Link paths, in link order.
    static constexpr const char* kLinkPaths[kLinkCount] = {"./Reflectance/", "./Transmittance/", "./Roughness Map/",
                                                           "./Bump Map/"};

    MatteMaterial() = default;
    // Links 0 and 1 take the textures (either may be empty) and their
    // evaluators are bound at once.
    MatteMaterial(const ObjectRef& reflectance, const ObjectRef& transmittance, float roughness);
    // The same settings, links and evaluators (shared), unreferenced.
    MatteMaterial(const MatteMaterial& other) = default;
    // The evaluators go before the textures that may embed them.
    ~MatteMaterial() override;
    // The registered factory: a new material with its initial values.
    static MatteMaterial* Create();

    String GetClassName() const override;
    String GetRevision() const override;
    // Drops links whose texture is empty, with their evaluators.
    void Simplify() override;
    // A copy that owns copies of the linked textures.
    void Clone(ObjectRef& out) const override;

    uint32_t GetChildCount() const override;
    const ObjectRef* GetChildSlotConst(uint32_t index) const override;
    Object* GetChild(uint32_t index) override;
    // The link path followed by the name of the linked texture ("Null
    // Texture" for an empty link).
    String GetChildName(uint32_t index) const override;
    ObjectKind GetChildKind(uint32_t index) const override;
    // Only textures are taken; an empty reference empties the link.
    ObjectRef* SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind kind) override;
    // The link commands of every link, behind its path.
    StringArray GetMessageNames(ObjectStack* stack) override;
    bool Message(const String& text, ObjectStack* stack) override;

    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;

    uint32_t GetUiGroupCount() const override;
    String GetUiGroupName(uint32_t group) const override;
    uint32_t GetUiGroupSize(uint32_t group) const override;
    UiItemFlags GetUiItemFlags(uint32_t group, uint32_t entry) const override;
    String GetUiItemName(uint32_t group, uint32_t entry) const override;

    const BSDF* GetBsdfSlotConst() const override;
    BSDF* GetBsdfSlot() override;
    uint32_t GetTextureLinkCount() const override;
    ObjectRef* GetTextureLink(uint32_t index) override;
    // Every empty link gets a Null Texture; every evaluator is bound anew.
    void RebuildRenderObjects() override;

    // The evaluator field that link i feeds; null outside.
    Ref<TextureEvaluator>* EvaluatorField(uint32_t index);

    ObjectRef links[kLinkCount];

private:
    // The link whose path begins the text, or -1.
    static int32_t MatchLink(const String& text);
    // Binds the field of link i to the evaluator of the texture in it.
    void BindEvaluator(uint32_t index);
};

}  // namespace mireo
