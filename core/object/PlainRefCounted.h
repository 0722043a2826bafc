#pragma once
// Root base of counted objects used by one thread at a time: the count word
// has the meaning of RefCounted's but is changed with plain reads and writes.

#include <cstdint>

#include "core/object/RefCounted.h"

namespace mireo {

class PlainRefCounted {
public:
    static constexpr uint32_t kHeapOwned = RefCounted::kHeapOwned;
    static constexpr uint32_t kOneReference = RefCounted::kOneReference;
    static constexpr uint32_t kFirstReference = RefCounted::kFirstReference;

    constexpr PlainRefCounted() noexcept = default;
    constexpr PlainRefCounted(const PlainRefCounted&) noexcept {}
    PlainRefCounted& operator=(const PlainRefCounted&) noexcept { return *this; }
    virtual ~PlainRefCounted();

    // A new heap copy with count word 0, or null when the class has none.
    virtual PlainRefCounted* Duplicate() const;

    uint32_t GetCountWord() const noexcept { return countWord_; }
    void SetCountWord(uint32_t word) noexcept { countWord_ = word; }

    void AddReference() noexcept { countWord_ += kOneReference; }
    void ReleaseReference() noexcept
    {
        countWord_ -= kOneReference;
        if (countWord_ <= 3 && (countWord_ & kHeapOwned) != 0) {
            delete this;
        }
    }
    // The plain release for a bare pointer; null is a no-op.
    static void ReleaseNonAtomic(PlainRefCounted* object) noexcept
    {
        if (object != nullptr) {
            object->ReleaseReference();
        }
    }

private:
    uint32_t countWord_ = 0;
};

}  // namespace mireo
