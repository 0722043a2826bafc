#pragma once
// "IES Light": a point light whose intensity by direction follows a measured
// luminaire profile (IES LM-63). The profile comes from the file "IES File"
// or, while that is empty, from the file text kept in "IES Stream"; it is
// resampled once into the emitter's grid. "Multiplier" scales the light and
// the colour texture "./Color/" tints it. No power, unit, efficacy or
// attenuation of its own: the profile holds absolute candelas.

#include <cstdio>

#include "scene/IesEmitter.h"
#include "scene/LightModule.h"

namespace mireo {

struct IesProfile;

class IesLight : public LightModuleOf<IesEmitter> {
public:
    static constexpr const char* kClassName = "IES Light";
    static constexpr const char* kRevision = "$Revision: 1527 $";

    IesLight() = default;

    String GetClassName() const override { return String(kClassName); }
    String GetRevision() const override { return String(kRevision); }
    void Clone(ObjectRef& out) const override;
    bool IsEmpty() const override;
    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;

    uint32_t GetUiGroupSize(uint32_t group) const override;
    UiItemFlags GetUiItemFlags(uint32_t group, uint32_t entry) const override;
    String GetUiItemName(uint32_t group, uint32_t entry) const override;

    float GetPowerToIntensityFactor() const override { return multiplier; }
    float GetAreaFactor(float area) const override { return area > 0.0f ? 1.0f / area : 1.0f; }
    StringArray GetReferencedFiles() const override;

    // Opens the profile file for reading: the stored path, the file's name
    // beside the file being loaded, the name alone, then the data folder's
    // "ies" folder with the name and with the whole path. Null when none
    // opens; foundPath receives the path that opened.
    FILE* OpenProfileFile(String* foundPath) const;
    // Reads the profile again and resamples it; false (the table emptied,
    // one log line written) when it cannot be found or read.
    bool RebuildTable();
    // Fills the grid from a read profile.
    void ResampleProfile(const IesProfile& profile);

    String iesFile;
    String iesStream;
    float multiplier = 1.0f;

protected:
    uint32_t GetUiSecondFlags() const override { return 0x80000u; }
};

}  // namespace mireo
