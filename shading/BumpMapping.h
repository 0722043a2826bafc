#pragma once
// Bump Mapping: tilts the shading normal of every hit by the slope of a
// height texture linked under "./Texture/", its tangential part scaled by
// "Strength". Only the shading frame of the one hit changes.

#include "core/object/IntersectionModifier.h"

namespace mireo {

class BumpMapping : public IntersectionModifier {
public:
    static constexpr const char* kClassName = "Bump Mapping";
    static constexpr const char* kRevision = "$Revision: 948 $";
    static constexpr uint32_t kLinkFlags = 2;
    static constexpr uint32_t kStrengthFlags = 1;

    BumpMapping() = default;
    ~BumpMapping() override;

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

    // False, leaving the point untouched, without a positive Strength or a
    // usable texture, or when the tilted normal comes out zero.
    bool ModifyIntersection(ShadingPoint& point) const override;
    uint32_t GetTextureLinkCount() const override;
    ObjectRef* GetTextureLink(uint32_t index) override;

    ObjectRef texture;
    float strength = 1.0f;
};

// Stores a unit normal as the point's shading normal and rebuilds the
// tangent and bitangent from it alone (right-handed, bitangent = n x tangent).
void SetShadingNormal(ShadingPoint& point, const float normal[3]);

}  // namespace mireo
