#pragma once
// The render devices chosen for the Corvex Engine's render loop: three own
// arrays, the third one byte per device, non-zero when selected.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/PlainRefCounted.h"
#include "core/object/StaticDefault.h"

namespace mireo {

class DeviceSelectionRecord : public PlainRefCounted {
public:
    DeviceSelectionRecord() = default;

    UIntArray deviceIds;
    UIntArray deviceKinds;
    Array<uint8_t> selected;
};

// The selection of an engine that holds none.
inline DeviceSelectionRecord& SharedEmptyDeviceSelection()
{
    return SharedDefaultSlot<DeviceSelectionRecord, DefaultRank::SharedEmptyDeviceSelection>::Get();
}
template <>
struct SharedDefaultOf<DeviceSelectionRecord> {
    static DeviceSelectionRecord& Get() { return SharedEmptyDeviceSelection(); }
};

}  // namespace mireo
