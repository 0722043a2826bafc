#pragma once
// The optional lock around mesh preparation: when a lock is registered,
// mesh preparation calls the hook with 1 before and 0 after its guarded
// section.

#include "core/foundation/Mutex.h"

namespace mireo {

using MeshLockFunction = void (*)(int enter);

// Null until a lock is registered.
inline constinit MeshLockFunction MeshLockHook = nullptr;

namespace mesh_lock_detail {
inline constinit Mutex* registeredLock = nullptr;
inline void EnterOrLeave(int enter)
{
    if (registeredLock == nullptr) {
        return;
    }
    if (enter != 0) {
        registeredLock->Lock();
    } else {
        registeredLock->Unlock();
    }
}
}  // namespace mesh_lock_detail

// Stores the lock and sets the hook; true when a lock was passed.
inline bool RegisterMeshLock(Mutex* lock)
{
    mesh_lock_detail::registeredLock = lock;
    MeshLockHook = &mesh_lock_detail::EnterOrLeave;
    return lock != nullptr;
}

}  // namespace mireo
