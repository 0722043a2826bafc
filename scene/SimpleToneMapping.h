#pragma once
// "Simple Tone Mapping" (kind 6): the filter module that the darkroom keeps
// in the kernel's filter list. It undoes the display gamma ("Reverse
// Correction", "Reverse Gamma"), then maps by "Method": "None", "Simple"
// (gamma and exposure), "Linear" (dark and bright multipliers by the mean),
// "Exponential" per component or "Exponential HSV" on the value alone.
// Parameters: "Enabled", "Method", "Exposure", "Gamma", "Dark Multiplier",
// "Bright Multiplier", "Reverse Correction", "Reverse Gamma"; Set also takes
// "Gamma Correction".

#include <cstdint>

#include "core/object/Filter.h"

namespace mireo {

enum ToneMappingMethod : int32_t {
    ToneMappingNone = 0,
    ToneMappingSimple = 1,
    ToneMappingLinear = 2,
    ToneMappingExponential = 3,
    ToneMappingExponentialHsv = 4,
};

class SimpleToneMapping : public Filter {
public:
    SimpleToneMapping() = default;

    // Module class: factory (labelled with the class name), name, revision.
    static Object* Create();
    static const char* GetModuleName() { return "Simple Tone Mapping"; }
    static const char* GetModuleRevision() { return "$Revision: 1335 $"; }

    String GetClassName() const override { return String(GetModuleName()); }
    String GetRevision() const override { return String(GetModuleRevision()); }
    bool SetEnabled(bool enabled) override
    {
        this->enabled = enabled;
        return true;
    }
    bool IsEnabled() const override { return enabled; }
    void Clone(ObjectRef& out) const override;

    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    StringArray GetParameterOptions(const String& name, ObjectStack* stack) override;

    bool QueryFlag() override { return true; }
    // Every colour element of the channel through Apply (in RGB), in place;
    // a disabled filter leaves the channel alone.
    bool ProcessChannel(FilmChannel& channel) override;
    float* Apply(float out[3], const float in[3]) override;

    bool enabled = true;
    bool reverseCorrection = true;
    int32_t method = ToneMappingSimple;
    float reverseGamma = 2.2f;
    float gamma = 1.0f;
    float exposure = 1.0f;
    float darkMultiplier = 1.0f;
    float brightMultiplier = 1.0f;
};

}  // namespace mireo
