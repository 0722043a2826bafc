#pragma once
// The five on/off switches the material editor shows for the optional parts
// of the appearance it edits: emitter, medium and the acceptance,
// intersection and shape modifiers. The object only keeps the values and
// answers for them as parameters by path; the editor adds or removes the
// parts itself.

#include <cstdint>

#include "core/object/Object.h"

namespace mireo {

class MaterialFeatureSwitches : public Object {
public:
    enum Feature : uint32_t { Emittance, Medium, AcceptanceModifier, IntersectionModifier, ShapeModifier, FeatureCount };

    MaterialFeatureSwitches() = default;

    // "./Emittance/Enable" and the like; -1 for other names.
    static int32_t FindFeature(const String& name);
    static const char* PathOf(uint32_t feature);

    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    // No named group, but group 0 answers for the five switches.
    uint32_t GetUiGroupCount() const override { return 0; }
    String GetUiGroupName(uint32_t) const override { return String(); }
    uint32_t GetUiGroupSize(uint32_t group) const override { return group == 0 ? uint32_t(FeatureCount) : 0u; }
    UiItemFlags GetUiItemFlags(uint32_t group, uint32_t entry) const override;
    String GetUiItemName(uint32_t group, uint32_t entry) const override;

    bool enabled[FeatureCount] = {false, false, false, false, false};
};

}  // namespace mireo
