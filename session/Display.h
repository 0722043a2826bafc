#pragma once
// The display settings of a scene (kind 8): post-processing state, its
// frame table and buffers under a read-write lock.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/OrderedMap.h"
#include "core/foundation/ReadWriteLock.h"
#include "core/foundation/String.h"
#include "core/object/Object.h"
#include "core/object/StaticDefault.h"

namespace mireo {

class Display : public Object {
public:
    Display() = default;

    ObjectKind GetKind() const override { return KindDisplay; }

    // Destroyed in reverse: the first buffer, the frame table, the four
    // further buffers, the lock, the name.
    String name;
    ReadWriteLock lock;
    Array<float> buffers[4];
    OrderedMap<Array<float>> frames;
    Array<uint8_t> image;
};

// Stands in for an empty Display reference.
inline Display& SharedDefaultDisplay()
{
    return SharedDefaultSlot<Display, DefaultRank::SharedDefaultDisplay>::Get();
}
template <>
struct SharedDefaultOf<Display> {
    static Display& Get() { return SharedDefaultDisplay(); }
};

}  // namespace mireo
