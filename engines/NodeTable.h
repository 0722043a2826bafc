#pragma once
// The network nodes of a render job under their lock, with the roles and
// counters the network log reads. Used by one thread at a time; the lock
// guards the node list against the network threads.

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
    String status;
    uint32_t state = 0;
    uint32_t threads = 0;
};

class NodeTable : public PlainRefCounted {
public:
    // The batch's role: none, serving frames, or a client of a server.
    enum Role : uint32_t { RoleNone = 0, RoleServesFrames = 1, RoleClient = 2 };

    NodeTable() = default;

    // Roles, bytes, counters and times back to 0 and the node records
    // freed; the lock stays.
    void Reset()
    {
        role = 0;
        networkRole = 0;
        totalMode = 0;
        rolesRunning = 0;
        unusedCounter = 0;
        total = 0;
        commits = 0;
        localThreads = 0;
        startTime = 0;
        lastCommitTime = 0;
        nodes.Destroy();
    }

    uint32_t role = 0;
    uint32_t networkRole = 0;
    uint8_t totalMode = 0;
    uint8_t rolesRunning = 0;
    uint32_t unusedCounter = 0;
    // The base of every node's contribution while totalMode is set.
    uint32_t total = 0;
    // Frames this node saved itself, and its thread count.
    uint32_t commits = 0;
    uint32_t localThreads = 0;
    // Seconds since 1970.
    int64_t startTime = 0;
    int64_t lastCommitTime = 0;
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
