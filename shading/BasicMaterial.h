#pragma once
// The "Basic Material" module: nine texture links and the Basic BSDF it
// renders with. The material is its own BSDF through that member base:
// deleting through the BSDF destroys the whole material.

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

    BasicMaterial() = default;
    // The coat lets go of the links' evaluators before the links go.
    // The same settings and links (shared), unreferenced.
    BasicMaterial(const BasicMaterial& other) = default;
    ~BasicMaterial() override;
    void Clone(ObjectRef& out) const override;
    // A Basic Material with those links and values; other settings default.
    static BasicMaterial* FromLinks(const ObjectRef& reflectance0, const ObjectRef& reflectance90,
                                    const ObjectRef& diffuse, const ObjectRef& translucent, float ior,
                                    float extinction, float roughness, bool specularSampling);

    String GetClassName() const override;
    String GetRevision() const override;
    // Children: the nine links; index 9 is link 0 again (its second name).
    uint32_t GetChildCount() const override;
    uint32_t GetAllChildCount() const override;
    const ObjectRef* GetChildSlotConst(uint32_t index) const override;
    ObjectRef* GetChildSlot(uint32_t index) override;
    // "./Reflectance 0/", "./Reflectance 90/", "./Roughness Map/",
    // "./Anisotropy Map/", "./Rotation Map/", "./Bump Map/" (the coat's),
    // "./Diffuse/", "./Sigma Map/", "./Translucent/"; index 9 "./Reflectance/".
    String GetChildName(uint32_t index) const override;
    ObjectKind GetChildKind(uint32_t index) const override;
    uint32_t GetTextureLinkCount() const override;
    ObjectRef* GetTextureLink(uint32_t index) override;
    const BSDF* GetBsdfSlotConst() const override;
    BSDF* GetBsdfSlot() override;
    // The coat's evaluators from the first six links.
    void RebuildRenderObjects() override;
    // The coat's parameters (no thickness or coating absorption).
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;

    ObjectRef links[kLinkCount];
};

// A new Basic Material with its default settings, in its only reference;
// empty when it cannot be made.
inline void MakeBasicMaterial(ObjectRef& out)
{
    out.ResetNew(new (std::nothrow) BasicMaterial());
}

}  // namespace mireo
