#include "scene/ExposureFilter.h"

#include <cmath>

#include "core/object/Variant.h"
#include "scene/Display.h"

namespace mireo {

bool ExposureFilter::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    if (name.EqualsExact("Reverse Correction")) {
        value = Variant::FromBoolean(true);
    } else if (name.EqualsExact("Exposure")) {
        value = Variant::FromReal(exposure);
    } else if (name.EqualsExact("Gamma")) {
        value = Variant::FromReal(gamma);
    } else if (name.EqualsExact("Brightness")) {
        value = Variant::FromReal(brightness);
    } else if (name.EqualsExact("Burn Weight")) {
        value = Variant::FromReal(burnWeight);
    } else if (name.EqualsExact("Reverse Gamma")) {
        value = Variant::FromReal(2.2f);
    } else {
        return false;
    }
    return true;
}

float* ExposureFilter::Apply(float out[3], const float in[3])
{
    float rgb[3];
    for (int c = 0; c < 3; ++c) {
        const float v = in[c] * exposure;
        rgb[c] = v > 0.0f ? v : 0.0f;
    }
    if (burnWeight < 1.0f) {
        BurnHighlights(rgb, burnWeight);
    }
    for (int c = 0; c < 3; ++c) {
        out[c] = rgb[c] > 0.0f ? std::pow(rgb[c], inverseGamma) * brightness : 0.0f;
    }
    return out;
}

}  // namespace mireo
