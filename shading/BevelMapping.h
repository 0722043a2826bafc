#pragma once
// Bevel Mapping: rounds the sharp edges of triangle meshes in shading only.
// A hit within the bevel radius of one of its face's sharp edges has its
// shading normal bent towards the neighbouring face's normal: half-way on
// the edge, less with distance, not at all at the radius.

#include "core/object/IntersectionModifier.h"

namespace mireo {

class BevelMapping : public IntersectionModifier {
public:
    static constexpr const char* kClassName = "Bevel Mapping";
    static constexpr const char* kRevision = "$Revision: 433 $";
    static constexpr uint32_t kParameterFlags = 1;

    BevelMapping() = default;
    ~BevelMapping() override;

    String GetClassName() const override;
    String GetRevision() const override;
    bool IsEmpty() const override;
    void Clone(ObjectRef& out) const override;

    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    StringArray GetParameterOptions(const String& name, ObjectStack* stack) override;

    uint32_t GetUiGroupCount() const override;
    String GetUiGroupName(uint32_t group) const override;
    uint32_t GetUiGroupSize(uint32_t group) const override;
    UiItemFlags GetUiItemFlags(uint32_t group, uint32_t entry) const override;
    String GetUiItemName(uint32_t group, uint32_t entry) const override;

    // False, leaving the point untouched, unless the hit lies on a triangle
    // mesh within the radius of one of its face's sharp edges.
    bool ModifyIntersection(ShadingPoint& point) const override;

    float thickness = 0.0f;        // bevel radius x 100, mesh units
    float smoothingAngle = 45.0f;  // degrees; edges with a larger fold are sharp
};

}  // namespace mireo
