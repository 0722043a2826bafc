#pragma once
// The "Glossy Coating Material": a coat alone, as the coating layer of a
// layered material. The material is its own BSDF through that base:
// deleting through the BSDF destroys the whole material.

#include <cstdint>

#include "core/object/MaterialObject.h"
#include "shading/BasicCoatBSDF.h"
#include "shading/CoatLinks.h"

namespace mireo {

class GlossyCoatingMaterial : public MaterialObject, public BasicCoatBSDF {
public:
    static constexpr const char* kClassName = "Glossy Coating Material";
    static constexpr const char* kRevision = "$Revision: 1335 $";
    static constexpr uint32_t kLinkCount = CoatLinks::kCount;

    GlossyCoatingMaterial() = default;
    // The same settings and links (shared), unreferenced.
    GlossyCoatingMaterial(const GlossyCoatingMaterial& other);
    // The coat lets go of the links' evaluators before the links go.
    ~GlossyCoatingMaterial() override;

    String GetClassName() const override;
    String GetRevision() const override;
    void Clone(ObjectRef& out) const override;
    uint32_t GetChildCount() const override;
    uint32_t GetAllChildCount() const override;
    const ObjectRef* GetChildSlotConst(uint32_t index) const override;
    ObjectRef* GetChildSlot(uint32_t index) override;
    String GetChildName(uint32_t index) const override;
    ObjectKind GetChildKind(uint32_t index) const override;
    uint32_t GetTextureLinkCount() const override;
    ObjectRef* GetTextureLink(uint32_t index) override;
    const BSDF* GetBsdfSlotConst() const override;
    BSDF* GetBsdfSlot() override;
    // The coat's evaluators from the links.
    void RebuildRenderObjects() override;

    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    StringArray GetParameterNames(ObjectStack* stack) override;

    ObjectRef links[kLinkCount];
};

}  // namespace mireo
