#pragma once
// "Projector Light": a point light that projects its colour texture through
// a "Width" x "Height" rectangle at "Focal Length" along the +z axis of its
// light's frame.

#include "scene/LightModule.h"
#include "scene/ProjectorEmitter.h"

namespace mireo {

class ProjectorLight : public LightModuleOf<ProjectorEmitter> {
public:
    static constexpr const char* kClassName = "Projector Light";
    static constexpr const char* kRevision = "$Revision: 1236 $";

    ProjectorLight()
    {
        power = 10.0f;
        efficacy = 16.36f;
    }

    String GetClassName() const override { return String(kClassName); }
    String GetRevision() const override { return String(kRevision); }
    void Clone(ObjectRef& out) const override;
    StringArray GetParameterNames(ObjectStack* stack) override;
    float GetPowerToIntensityFactor() const override { return ConvertPower(power, efficacy, FormFactor()); }
    // The rectangle's projected solid angle over pi (Lambert's polygon
    // formula); 0 for a degenerate rectangle.
    float FormFactor() const;

protected:
    bool GetOwnParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetOwnParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    uint32_t GetOwnUiItemCount() const override { return 3; }
    String GetOwnUiItemName(uint32_t item) const override;
    uint32_t GetUiSecondFlags() const override { return 0x100000u; }
};

}  // namespace mireo
