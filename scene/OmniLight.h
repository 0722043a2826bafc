#pragma once
// "Omni Light": a point light at the origin of its light's frame that emits
// the same intensity in every direction.

#include "scene/LightModule.h"
#include "scene/OmniEmitter.h"

namespace mireo {

class OmniLight : public LightModuleOf<OmniEmitter> {
public:
    static constexpr const char* kClassName = "Omni Light";
    static constexpr const char* kRevision = "$Revision: 1236 $";

    OmniLight() { efficacy = 85.83f; }

    String GetClassName() const override { return String(kClassName); }
    String GetRevision() const override { return String(kRevision); }
    void Clone(ObjectRef& out) const override;
    StringArray GetParameterNames(ObjectStack* stack) override;
    float GetPowerToIntensityFactor() const override { return ConvertPower(power, efficacy, kFourPi); }

protected:
    uint32_t GetOwnUiItemCount() const override { return 1; }
    String GetOwnUiItemName(uint32_t) const override { return String("Attenuation"); }
    uint32_t GetUiSecondFlags() const override { return 0x100000u; }
};

}  // namespace mireo
