#pragma once
// "Spot Light": a point light that emits in a cone around the +z axis of its
// light's frame. "Hot Spot" and "Fall Off" are the full cone angles in
// degrees; the emitter keeps only the cosines of their halves.

#include "scene/LightModule.h"
#include "scene/SpotEmitter.h"

namespace mireo {

class SpotLight : public LightModuleOf<SpotEmitter> {
public:
    static constexpr const char* kClassName = "Spot Light";
    static constexpr const char* kRevision = "$Revision: 1236 $";

    SpotLight()
    {
        power = 10.0f;
        efficacy = 25.88f;
    }

    String GetClassName() const override { return String(kClassName); }
    String GetRevision() const override { return String(kRevision); }
    void Clone(ObjectRef& out) const override;
    StringArray GetParameterNames(ObjectStack* stack) override;
    // The mean solid angle of the hot-spot and fall-off cones.
    float GetPowerToIntensityFactor() const override
    {
        const float extent = 0.5f * kTwoPi * ((1.0f - hotSpotCosine) + (1.0f - fallOffCosine));
        return ConvertPower(power, efficacy, extent);
    }

protected:
    bool GetOwnParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetOwnParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    uint32_t GetOwnUiItemCount() const override { return 3; }
    String GetOwnUiItemName(uint32_t item) const override;
    uint32_t GetUiSecondFlags() const override { return 0x100000u; }
    // "Radiance": takes the colour evaluator another module answers for
    // "...@Base".
    bool TakeRadiance(const Variant& value);
};

}  // namespace mireo
