#pragma once
// The "Basic Material": a diffuse base (colour, Oren-Nayar sigma,
// translucency, an absorbing interior) under a glossy coat (reflectance at
// normal and grazing incidence, roughness, anisotropy, rotation, a Fresnel
// factor from an index and extinction or a measured N-K file, a custom
// reflectance curve, micro roughness, a bump or normal map). Nine texture
// links: "./Reflectance 0/" (also "./Reflectance/"), "./Reflectance 90/",
// "./Roughness Map/", "./Anisotropy Map/", "./Rotation Map/", "./Bump Map/",
// "./Diffuse/", "./Sigma Map/", "./Translucent/". The material is its own
// BSDF through the Basic BSDF base: deleting through the BSDF destroys the
// whole material.

#include <cstdint>
#include <new>

#include "core/object/MaterialObject.h"
#include "shading/BasicBSDF.h"

namespace mireo {

class BasicMaterial : public MaterialObject, public BasicBSDF {
public:
    static constexpr const char* kClassName = "Basic Material";
    static constexpr const char* kRevision = "$Revision: 1335 $";
    static constexpr uint32_t kLinkCount = 9;
    static constexpr uint32_t kDiffuseLink = 6;

    BasicMaterial();
    // The Material Lab's and the legacy conversion's form: links 0, 1, 6 and
    // 8 take the textures (each may be empty) with their evaluators; the
    // index and extinction are stored as given.
    BasicMaterial(const ObjectRef& reflectance0, const ObjectRef& reflectance90, const ObjectRef& diffuse,
                  const ObjectRef& translucent, float ior, float extinction, float roughness, bool traceReflections);
    // The same settings, links and evaluators (shared), unreferenced.
    BasicMaterial(const BasicMaterial& other) = default;
    // The evaluators go before the textures that may embed them.
    ~BasicMaterial() override;
    // The registered factory: a new material with its initial values.
    static BasicMaterial* Create();
    // The constructor above on the heap; null when memory is short.
    static BasicMaterial* FromLinks(const ObjectRef& reflectance0, const ObjectRef& reflectance90,
                                    const ObjectRef& diffuse, const ObjectRef& translucent, float ior,
                                    float extinction, float roughness, bool traceReflections);

    String GetClassName() const override;
    String GetRevision() const override;
    void Simplify() override;
    // A copy that owns copies of the linked textures; the absorption colour
    // stays shared.
    void Clone(ObjectRef& out) const override;

    // Children: the nine links; index 9 shows link 0 as "./Reflectance/".
    uint32_t GetChildCount() const override;
    uint32_t GetAllChildCount() const override;
    const ObjectRef* GetChildSlotConst(uint32_t index) const override;
    Object* GetChild(uint32_t index) override;
    String GetChildName(uint32_t index) const override;
    ObjectKind GetChildKind(uint32_t index) const override;
    ObjectRef* SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind kind) override;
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

    // The interior medium (a MediumDescription): absorption colour and density.
    bool FillRecord1(void* record) const override;
    // The bump map (a BumpMapRecord).
    bool FillRecord2(void* record) const override;
    const BSDF* GetBsdfSlotConst() const override;
    BSDF* GetBsdfSlot() override;
    uint32_t GetTextureLinkCount() const override;
    ObjectRef* GetTextureLink(uint32_t index) override;
    // Every empty link gets a Null Texture; every evaluator is bound anew.
    void RebuildRenderObjects() override;
    const ObjectRef* GetSelectedTextureLink(int32_t* usage) const override;
    bool SelectTextureLink(const String& linkPath) override;

    // The evaluator field that link i feeds; null outside.
    Ref<TextureEvaluator>* EvaluatorField(uint32_t index);
    // Reads nkFileName into the coat's measured curves; false (curves,
    // scalars and the measured switch unchanged) when it cannot be read.
    bool LoadNKFile();

    ObjectRef links[kLinkCount];
    String nkFileName;

private:
    void BindEvaluator(uint32_t index);
    void GetAbsorptionRgb(float out[3]) const;
};

// A new Basic Material with its default settings, in its only reference;
// empty when it cannot be made.
inline void MakeBasicMaterial(ObjectRef& out)
{
    out.ResetNew(new (std::nothrow) BasicMaterial());
}

}  // namespace mireo
