#pragma once
// The "Glossy Material": glossy reflection and transmission with their
// colours, index, extinction and roughness. Here: its links, its parameters
// and the BSDF type and components it answers.

#include <cstdint>

#include "core/object/MaterialObject.h"
#include "core/object/Ref.h"
#include "core/object/BSDF.h"
#include "core/object/TextureEvaluator.h"

namespace mireo {

class GlossyMaterial : public MaterialObject {
public:
    static constexpr const char* kClassName = "Glossy Material";
    static constexpr uint32_t kType = 19;
    // "./Reflectance 0/", "./Reflectance 90/", "./Transmittance/", "./Bump Map/".
    static constexpr uint32_t kLinkCount = 4;

    GlossyMaterial();
    GlossyMaterial(const GlossyMaterial& other);
    ~GlossyMaterial() override;
    // The classic conversion's material: Roughness Tr. equals roughness and
    // both sampling switches are on.
    static GlossyMaterial* FromLegacy(const ObjectRef& reflectance0, const ObjectRef& reflectance90,
                                      const ObjectRef& transmittance, float ior, float extinction, float roughness);

    String GetClassName() const override { return String(kClassName); }
    void Clone(ObjectRef& out) const override;
    uint32_t GetChildCount() const override { return kLinkCount; }
    uint32_t GetAllChildCount() const override { return kLinkCount; }
    const ObjectRef* GetChildSlotConst(uint32_t index) const override;
    ObjectRef* GetChildSlot(uint32_t index) override;
    String GetChildName(uint32_t index) const override;
    ObjectKind GetChildKind(uint32_t index) const override;
    uint32_t GetTextureLinkCount() const override { return kLinkCount; }
    ObjectRef* GetTextureLink(uint32_t index) override { return GetChildSlot(index); }
    const BSDF* GetBsdfSlotConst() const override { return &bsdf_; }
    BSDF* GetBsdfSlot() override { return &bsdf_; }
    void RebuildRenderObjects() override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;

    ObjectRef links[kLinkCount];
    float ior = 1.5f;
    float extinction = 0.0f;
    float roughness = 0.1f;
    float roughnessTransmitted = 0.1f;
    float bumpStrength = 1.0f;
    uint8_t normalMapping = 0;
    uint8_t specularSampling = 1;
    uint8_t transmittedSampling = 1;

private:
    class Bsdf : public BSDF {
    public:
        uint32_t GetType() const override { return kType; }
        void GetTexture(Ref<TextureEvaluator>& out, uint32_t code) const override;
        Ref<TextureEvaluator> reflection;
        Ref<TextureEvaluator> transmission;
    };
    Bsdf bsdf_;
};

}  // namespace mireo
