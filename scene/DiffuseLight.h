#pragma once
// "Diffuse Light": turns the surface that carries it into a Lambertian area
// light, from one or both sides. A per-light power is spread over the
// carrier's area by the area factor.

#include "scene/DiffuseEmitter.h"
#include "scene/LightModule.h"

namespace mireo {

class DiffuseLight : public LightModuleOf<DiffuseEmitter> {
public:
    static constexpr const char* kClassName = "Diffuse Light";
    static constexpr const char* kRevision = "$Revision: 1236 $";

    DiffuseLight() { efficacy = 20.0f; }

    String GetClassName() const override { return String(kClassName); }
    String GetRevision() const override { return String(kRevision); }
    void Clone(ObjectRef& out) const override;
    // Also empty without power or efficacy, whatever the unit.
    bool IsEmpty() const override;
    StringArray GetParameterNames(ObjectStack* stack) override;
    float GetPowerToIntensityFactor() const override { return ConvertPower(power, efficacy, kPi); }
    // Every group index answers group 0's items; only group 0 has a name.
    uint32_t GetUiGroupSize(uint32_t) const override { return LightModule::GetUiGroupSize(0); }
    UiItemFlags GetUiItemFlags(uint32_t, uint32_t entry) const override { return LightModule::GetUiItemFlags(0, entry); }
    String GetUiItemName(uint32_t, uint32_t entry) const override { return LightModule::GetUiItemName(0, entry); }

protected:
    bool GetOwnParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetOwnParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    bool HasColorParameter() const override { return false; }
    uint32_t GetOwnUiItemCount() const override { return 2; }
    String GetOwnUiItemName(uint32_t item) const override;
    uint32_t GetUiSecondFlags() const override { return 0x80000u; }
};

}  // namespace mireo
