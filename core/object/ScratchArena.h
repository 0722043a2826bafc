#pragma once
// Per-thread scratch of per-hit BSDF data: a used offset into a growable
// byte buffer. Hits keep offsets, never pointers, since the buffer may move
// when it grows; callers roll the offset back instead of freeing.

#include <cstdint>

#include "core/foundation/Array.h"

namespace mireo {

struct ScratchArena {
    uint32_t used = 0;
    Array<uint8_t> buffer;

    // Reserves n bytes at the used offset: a buffer shorter than used + n
    // grows by n (reallocated to twice its length plus n when out of room).
    // The reserved block, or null when the buffer cannot grow; used is
    // advanced only on success.
    uint8_t* Reserve(uint32_t n)
    {
        const uint64_t needed = uint64_t(used) + n;
        if (needed > 0xFFFFFFFFu) return nullptr;
        if (buffer.Count() < needed && !buffer.Grow(n)) return nullptr;
        if (buffer.Count() < needed) return nullptr;
        uint8_t* block = buffer.Items() + used;
        used = uint32_t(needed);
        return block;
    }
};

}  // namespace mireo
