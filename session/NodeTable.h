#pragma once
// The network nodes of a render job under their lock. Used by one thread at
// a time; the lock guards the node list against the network threads.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/Mutex.h"
#include "core/foundation/String.h"
#include "core/object/PlainRefCounted.h"
#include "core/object/StaticDefault.h"

namespace mireo {

// One render node; destroying it releases what it owns.
struct NetworkNodeRecord {
    String address;
    String name;
    uint32_t state = 0;
    uint32_t threads = 0;
};

class NodeTable : public PlainRefCounted {
public:
    NodeTable() = default;

    // Destroyed first: the records, then the lock.
    Mutex lock;
    Array<NetworkNodeRecord> nodes;
};

// The node table of a job that holds none.
inline NodeTable& SharedEmptyNodeTable()
{
    return SharedDefaultSlot<NodeTable, DefaultRank::SharedEmptyNodeTable>::Get();
}
template <>
struct SharedDefaultOf<NodeTable> {
    static NodeTable& Get() { return SharedEmptyNodeTable(); }
};

}  // namespace mireo
