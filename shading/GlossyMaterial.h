#pragma once
// The "Glossy Material": a reflecting and refracting surface, dielectric or
// conductor. Reflectance colours at normal and grazing incidence, a
// transmittance colour, roughness for the reflected and (with "Rough Tr.")
// the transmitted lobe, anisotropy with its rotation, an index of
// refraction that is constant, follows an Abbe number or comes from a
// measured n/k file, a custom grazing curve, absorption inside the body,
// bump or normal mapping and micro-roughness. The material is its own
// GlossyBSDF: deleting through the BSDF destroys the whole material.

#include <cstdint>

#include "core/object/MaterialObject.h"
#include "shading/GlossyBSDF.h"

namespace mireo {

class GlossyMaterial : public MaterialObject, public GlossyBSDF {
public:
    static constexpr const char* kClassName = "Glossy Material";
    static constexpr const char* kRevision = "$Revision: 1718 $";
    static constexpr uint32_t kType = GlossyBSDF::kType;
    // "./Reflectance 0/", "./Reflectance 90/", "./Transmittance/",
    // "./Roughness Map/", "./Anisotropy Map/", "./Rotation Map/",
    // "./Bump Map/", "./Roughness Tr. Map/".
    static constexpr uint32_t kLinkCount = 8;

    GlossyMaterial();
    // Links 0 and 1 take the two textures (either may be empty).
    GlossyMaterial(const ObjectRef& reflectance0, const ObjectRef& reflectance90);
    // The same settings, links, evaluators and curves (shared), unreferenced.
    GlossyMaterial(const GlossyMaterial& other);
    ~GlossyMaterial() override;
    // The legacy conversion's material: both roughnesses equal, index and
    // extinction as given (unclamped), links 0 to 2 as given.
    static GlossyMaterial* FromLegacy(const ObjectRef& reflectance0, const ObjectRef& reflectance90,
                                      const ObjectRef& transmittance, float ior, float extinction, float roughness);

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

    // The interior absorption (a MediumDescription): false without density
    // or under the spectral source.
    bool FillRecord1(void* record) const override;
    // The bump link, strength and normal-mapping switch; false without one.
    bool FillRecord2(void* record) const override;
    const BSDF* GetBsdfSlotConst() const override;
    BSDF* GetBsdfSlot() override;
    uint32_t GetTextureLinkCount() const override;
    ObjectRef* GetTextureLink(uint32_t index) override;
    // Empty links get Null Textures; every evaluator is bound again.
    void RebuildRenderObjects() override;
    const ObjectRef* GetSelectedTextureLink(int32_t* usage) const override;
    bool SelectTextureLink(const String& linkPath) override;
    // The located "IOR File", when it is found.
    StringArray GetReferencedFiles() const override;

    // The BSDF field that holds the evaluator of link index (0-7), or null.
    Ref<TextureEvaluator>* EvaluatorSlot(uint32_t index);
    // The colour the absorption evaluator holds (black without one).
    void GetAbsorptionColor(float out[3]) const;
    // Reads the "IOR File" into new dispersion and absorption curves; false
    // (curves and source kept) when it cannot be read. The source is not
    // changed: the curves count only under "Spectral".
    bool LoadIorData();

    ObjectRef links[kLinkCount];
    String iorFileName;
};

}  // namespace mireo
