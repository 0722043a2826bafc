#pragma once
// The irradiance cache of the adaptive engines: cached records under ten
// locks, a photon map and lists of further maps. Used through plain counted
// references.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/ReadWriteLock.h"
#include "core/foundation/String.h"
#include "core/object/PlainRefCounted.h"
#include "core/object/StaticDefault.h"
#include "engines/PhotonMap.h"

namespace mireo {

class IrradianceCacheStore : public PlainRefCounted {
public:
    static constexpr uint32_t kLockCount = 10;
    static constexpr uint32_t kListCount = 11;

    struct NamedArray {
        String name;
        UIntArray values;
    };

    IrradianceCacheStore() = default;

    // Destroyed in reverse: the String records, the plain array, the two
    // photon-map arrays, the photon map, the named array, the file lock and
    // the ten locks. The list heads and counters need nothing.
    ReadWriteLock locks[kLockCount];
    void* listHeads[kListCount] = {};
    ReadWriteLock fileLock;
    uint32_t recordCount = 0;
    uint32_t lookupCount = 0;
    NamedArray source;
    PhotonMap photonMap;
    Array<PhotonMap> photonMaps[2];
    UIntArray plain;
    StringArray records;
};

// Stands in for an empty irradiance-cache reference.
inline IrradianceCacheStore& SharedDefaultIrradianceCache()
{
    return SharedDefaultSlot<IrradianceCacheStore, DefaultRank::SharedDefaultIrradianceCache>::Get();
}
template <>
struct SharedDefaultOf<IrradianceCacheStore> {
    static IrradianceCacheStore& Get() { return SharedDefaultIrradianceCache(); }
};

}  // namespace mireo
