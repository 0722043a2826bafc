#pragma once
// Parsed value of an index selector ("{index:0,2-4}"): entries of a single
// position (N, -1) or a range (A, B); -1 means the number is not given.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/String.h"

namespace mireo {

class SelectorCondition {
public:
    struct Entry {
        int32_t first;
        int32_t second;
    };

    // Empties the condition and reads the list; false when a character other
    // than "," or "-" follows a number (the entries read so far stay).
    bool Parse(const String& text);
    // True when some entry accepts the counter (compared as unsigned numbers).
    bool Accepts(uint32_t counter) const;

    bool IsEmpty() const { return entries_.IsEmpty(); }
    const Array<Entry>& GetEntries() const { return entries_; }

private:
    Array<Entry> entries_;
};

}  // namespace mireo
