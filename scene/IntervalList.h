#pragma once
// An ordered selection of whole numbers, such as frame numbers, made of
// single numbers and ranges, with the text form "3-8,15,17-20". Items keep
// the order in which they were appended; nothing sorts or merges them.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/String.h"

namespace mireo {

// One item: a single number (last absent), a range, or nothing.
struct IntervalItem {
    static constexpr uint32_t kAbsent = 0xFFFFFFFFu;

    uint32_t first = kAbsent;
    uint32_t last = kAbsent;

    // Numbers this item covers: 1, the span of a range, or 0.
    uint32_t CoveredCount() const
    {
        if (first == kAbsent) {
            return last == kAbsent ? 0 : 1;
        }
        if (last == kAbsent) {
            return 1;
        }
        return (first < last ? last - first : first - last) + 1;
    }
};

class IntervalList : public Array<IntervalItem> {
public:
    // The text form: items joined with ",", ranges as "N-M", no blanks.
    String ToText() const;
    // Replaces the list with the items of the text; false when a character
    // other than ",", "-" or the end follows a single number (the items read
    // before it stay).
    bool Parse(const char* text);

    // The count of covered numbers, item by item (duplicates count twice).
    uint64_t CoveredCount() const;
    // The k-th covered number, counting from 0, walking the items in order;
    // false when k is past the end.
    bool CoveredNumber(uint64_t k, uint32_t& number) const;
};

}  // namespace mireo
