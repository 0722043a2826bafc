#pragma once
// Matches the items equal to one pointer value, read through a reference.

#include "core/object/PointerPredicate.h"

namespace mireo {

class PointerEqualsPredicate : public PointerPredicate {
public:
    // Refers to the pointer variable, which must outlive the predicate.
    explicit PointerEqualsPredicate(const void* const& value) : value_(value) {}

    bool Match(const void* item) const override { return item == value_; }

private:
    const void* const& value_;
};

}  // namespace mireo
