#pragma once
// How renders are written to OpenEXR files (kind 10, "EXR Configuration"):
// the depth of each of the 23 film channels, "Force RGB" and "Save Multi
// Layered". Every kernel holds one; the writers read the process-wide
// ExrOutputDefaults, which StoreDefaults fills from it.

#include <cstdint>

#include "core/object/ExrOutputDefaults.h"
#include "core/object/Object.h"

namespace mireo {

class ExrConfiguration : public Object {
public:
    static constexpr uint32_t kChannelCount = ExrOutputDefaults::kChannelCount;

    ExrConfiguration();
    // Label and values copied; the copy is unreferenced.
    ExrConfiguration(const ExrConfiguration& source) = default;
    ExrConfiguration& operator=(const ExrConfiguration& source)
    {
        Assign(source);
        return *this;
    }
    ~ExrConfiguration() override;

    ObjectKind GetKind() const override;
    String GetClassName() const override;
    // The 23 channel names, "Force RGB", "Save Multi Layered".
    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    // Also takes "Commit", which stores the values as the output defaults.
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;

    // Copies the label and the values.
    void Assign(const ExrConfiguration& source);
    void StoreDefaults() const;
    void LoadDefaults();

    // The parameter name of channel index (below kChannelCount).
    static const char* ChannelName(uint32_t index);
    // The channel index of a parameter name, or -1.
    static int32_t FindChannel(const String& name);

    uint8_t channelBits[kChannelCount];
    uint8_t forceRgb;
    uint32_t flags;
};

}  // namespace mireo
