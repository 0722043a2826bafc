#pragma once
// Normal Mapping: replaces the shading normal of every hit by the vector
// value of the texture linked under "./Texture/", taken as a world-space
// direction and turned to the side of the old normal.

#include "core/object/IntersectionModifier.h"

namespace mireo {

class NormalMapping : public IntersectionModifier {
public:
    static constexpr const char* kClassName = "Normal Mapping";
    static constexpr const char* kRevision = "$Revision: 948 $";
    static constexpr uint32_t kLinkFlags = 2;

    NormalMapping() = default;
    ~NormalMapping() override;

    String GetClassName() const override;
    String GetRevision() const override;
    bool IsEmpty() const override;
    void Clone(ObjectRef& out) const override;

    uint32_t GetChildCount() const override;
    const ObjectRef* GetChildSlotConst(uint32_t index) const override;
    String GetChildName(uint32_t index) const override;
    ObjectRef* SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind kind) override;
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

    // False, leaving the point untouched, without a varying texture or when
    // the texture's vector is zero or not finite.
    bool ModifyIntersection(ShadingPoint& point) const override;
    uint32_t GetTextureLinkCount() const override;
    ObjectRef* GetTextureLink(uint32_t index) override;

    ObjectRef texture;
};

}  // namespace mireo
