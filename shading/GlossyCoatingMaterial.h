#pragma once
// The "Glossy Coating Material": a rough, possibly anisotropic glossy coat
// whose colour runs from "./Reflectance 0/" to "./Reflectance 90/", scaled
// by a Fresnel factor from an index and extinction (or measured n and k
// from an "IOR File"), and with "Coating Absorption" an absorbing layer of
// "Thickness" micrometres ("./Thickness Map/", "./Absorption Map/"). The
// material is its own BSDF through its coat base: deleting through the BSDF
// destroys the whole material.

#include <cstdint>

#include "core/object/MaterialObject.h"
#include "shading/BasicCoatBSDF.h"

namespace mireo {

class GlossyCoatingMaterial : public MaterialObject, public BasicCoatBSDF {
public:
    static constexpr const char* kClassName = "Glossy Coating Material";
    static constexpr const char* kRevision = "$Revision: 1335 $";
    static constexpr uint32_t kLinkCount = 8;

    GlossyCoatingMaterial();
    // Links 0 and 1 take the two textures (either may be empty).
    GlossyCoatingMaterial(const ObjectRef& reflectance0, const ObjectRef& reflectance90);
    // The same settings and links (shared), unreferenced.
    GlossyCoatingMaterial(const GlossyCoatingMaterial& other);
    // The coat lets go of the links' evaluators before the links go.
    ~GlossyCoatingMaterial() override;

    String GetClassName() const override;
    String GetRevision() const override;
    void Simplify() override;
    // A copy whose links hold clones of the textures.
    void Clone(ObjectRef& out) const override;
    // Children 0-7 are the links, 8 is link 0 under "./Reflectance/".
    uint32_t GetChildCount() const override;
    uint32_t GetAllChildCount() const override;
    const ObjectRef* GetChildSlotConst(uint32_t index) const override;
    // The object of child index (no reference added); the slots are changed
    // only through SetChildByName and the link commands.
    Object* GetChild(uint32_t index) override;
    String GetChildName(uint32_t index) const override;
    ObjectKind GetChildKind(uint32_t index) const override;
    ObjectRef* SetChildByName(const String& name, const ObjectRef& texture, ObjectKind kind) override;

    StringArray GetMessageNames(ObjectStack* stack) override;
    bool Message(const String& text, ObjectStack* stack) override;

    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    String GetParameterHelp(const String& name, ObjectStack* stack) override;
    int32_t GetParameterType(const String& name, ObjectStack* stack) override;
    StringArray GetParameterOptions(const String& name, ObjectStack* stack) override;
    bool GetParameterRange(const String& name, float& minimum, float& maximum, float& step,
                           ObjectStack* stack) override;

    uint32_t GetUiGroupCount() const override;
    String GetUiGroupName(uint32_t group) const override;
    uint32_t GetUiGroupSize(uint32_t group) const override;
    UiItemFlags GetUiItemFlags(uint32_t group, uint32_t entry) const override;
    String GetUiItemName(uint32_t group, uint32_t entry) const override;

    // The bump link, strength and normal-mapping switch; false without one.
    bool FillRecord2(void* record) const override;
    const BSDF* GetBsdfSlotConst() const override;
    BSDF* GetBsdfSlot() override;
    uint32_t GetTextureLinkCount() const override;
    ObjectRef* GetTextureLink(uint32_t index) override;
    // Empty links get Null Textures; every evaluator is bound again.
    void RebuildRenderObjects() override;
    // The selected link and its usage code (0 and the empty slot when none).
    const ObjectRef* GetSelectedTextureLink(int32_t* usage) const override;
    bool SelectTextureLink(const String& linkPath) override;

    // The coat field that holds the evaluator of link index (0-7), or null.
    Ref<TextureEvaluator>* EvaluatorSlot(uint32_t index);
    // Reads the "IOR File" into the n and k curves; false (curves, scalars
    // and measured mode kept) when it cannot be read.
    bool LoadIorData();

    ObjectRef links[kLinkCount];
    String iorFileName;
};

}  // namespace mireo
