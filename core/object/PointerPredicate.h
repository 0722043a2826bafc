#pragma once
// A test on the items of a pointer array, for searches that return the
// first matching index after a start position. The base matches nothing.

#include <cstdint>

#include "core/foundation/Array.h"

namespace mireo {

class PointerPredicate {
public:
    PointerPredicate() = default;
    virtual ~PointerPredicate() = default;

    virtual bool Match(const void* item) const
    {
        (void)item;
        return false;
    }

    // The first index after `after` whose item matches, or -1; kNone as
    // `after` searches from the start.
    int32_t FindIn(const PointerArray& items, uint32_t after = PointerArray::kNone) const
    {
        const uint32_t index = items.Find([this](const void* item) { return Match(item); }, after);
        return index == PointerArray::kNone ? -1 : int32_t(index);
    }
};

}  // namespace mireo
