#pragma once
// The display filter that the kernel hands every engine before a render: a
// snapshot of the scene display's exposure scale, gamma, brightness and
// highlight burn, made by Display::CreateExposureFilter. Engines map sample
// colours to display values with it and learn the display's exposure and
// reverse gamma from its parameters.

#include "core/object/Filter.h"

namespace mireo {

class ExposureFilter : public Filter {
public:
    String GetClassName() const override { return String("Exposure Filter"); }

    // "Reverse Correction" (always true), "Exposure", "Gamma", "Brightness",
    // "Burn Weight" and "Reverse Gamma" (always 2.2); false for other names.
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;

    // Exposure (clamped below at 0), burn when the weight is below 1, then
    // gamma and brightness.
    float* Apply(float out[3], const float in[3]) override;

    float exposure = 1.0f;
    float gamma = 2.2f;
    float inverseGamma = 1.0f / 2.2f;
    float brightness = 1.0f;
    // "Burn Weight" when "Burn" is set, else exactly 1 (no burn).
    float burnWeight = 1.0f;
};

}  // namespace mireo
