#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "core/foundation/String.h"

namespace mireo {

// How Array treats its element type. Slots of new storage are
// default-constructed when constructSlots is true (empty String, null
// reference, identity Frame); otherwise they are left uninitialised and the
// type must be trivially copyable and destructible. A header may specialise
// this for a record type with a constructor that should stay uninitialised.
template <typename T>
struct ArrayElementTraits {
    static constexpr bool constructSlots = !std::is_trivially_default_constructible_v<T>;
};

// Exchanges n Strings pairwise as String::Swap does.
inline void SwapStringRange(String* a, String* b, uint32_t n) {
    if (b >= a) {
        for (uint32_t i = 0; i < n; ++i) a[i].Swap(b[i]);
    } else {
        for (uint32_t i = n; i-- > 0;) a[i].Swap(b[i]);
    }
}

// Exchanges the contents of two byte ranges.
inline void SwapBytes(void* a, void* b, uint32_t n) {
    auto* pa = static_cast<unsigned char*>(a);
    auto* pb = static_cast<unsigned char*>(b);
    if (pb < pa) {
        for (uint32_t i = n; i-- > 0;) std::swap(pa[i], pb[i]);
    } else {
        for (uint32_t i = 0; i < n; ++i) std::swap(pa[i], pb[i]);
    }
}

// Growable array. capacityWord holds 2 x capacity, plus 1 when the storage is
// borrowed (never freed, never replaced, written in place). Slots from count
// to capacity keep whatever the last operation left in them.
template <typename T>
class Array {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    static constexpr uint32_t kMaxCapacity = 0x7FFFFFFFu;  // fits the capacity word
    static constexpr bool kConstructSlots = ArrayElementTraits<T>::constructSlots;
    static constexpr bool kPlain = std::is_trivially_copyable_v<T>;
    static_assert(kConstructSlots || (kPlain && std::is_trivially_destructible_v<T>),
                  "uninitialised slots need a plain element type");

    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    Array() = default;
    Array(const Array& other) { CopyFrom(other); }
    Array(Array&& other) noexcept
        : capacityWord_(other.capacityWord_), items_(other.items_), count_(other.count_) {
        other.Forget();
    }
    ~Array() { Destroy(); }

    Array& operator=(const Array& other) { CopyFrom(other); return *this; }
    Array& operator=(Array&& other) noexcept {
        if (this != &other) {
            Destroy();
            capacityWord_ = other.capacityWord_;
            items_ = other.items_;
            count_ = other.count_;
            other.Forget();
        }
        return *this;
    }

    // A borrowed view of count elements held elsewhere (capacity = count).
    static Array View(T* items, uint32_t count) {
        Array view;
        view.Adopt(count, items, true);
        view.count_ = view.Capacity();
        return view;
    }

    // Owned storage blocks as Array creates and releases them (for Adopt).
    static T* NewStorage(uint32_t capacity);
    static void ReleaseStorage(T* items, uint32_t capacity);

    uint32_t Count() const { return count_; }
    uint32_t Capacity() const { return capacityWord_ >> 1; }
    uint32_t CapacityWord() const { return capacityWord_; }
    bool IsBorrowed() const { return (capacityWord_ & 1u) != 0; }
    bool IsEmpty() const { return count_ == 0; }
    T* Items() { return items_; }
    const T* Items() const { return items_; }
    // Sets the live count of storage filled by the caller (at most the capacity).
    void SetCount(uint32_t count) { count_ = count < Capacity() ? count : Capacity(); }

    T& operator[](uint32_t i) { return items_[i]; }
    const T& operator[](uint32_t i) const { return items_[i]; }
    T* begin() { return items_; }
    T* end() { return items_ + count_; }
    const T* begin() const { return items_; }
    const T* end() const { return items_ + count_; }

    // Inserts n elements at index, from source (may lie in this array) or,
    // without a source, leaving the slots for the caller to assign.
    // growBy -1 doubles the room. False when nothing could be inserted.
    bool InsertAt(uint32_t index, uint32_t n, const T* source, int32_t growBy = -1);
    bool Append(const T& element, int32_t growBy = -1) {
        if (count_ < Capacity()) {
            items_[count_++] = element;
            return true;
        }
        // The element is read before the old storage goes, so it may lie in it.
        return InsertAt(count_, 1, &element, growBy);
    }
    bool Grow(uint32_t n, int32_t growBy = -1) { return InsertAt(count_, n, nullptr, growBy); }
    // capacityHint -1 keeps the storage; otherwise the new capacity is
    // count - n + capacityHint.
    void RemoveAt(uint32_t start, uint32_t n, uint32_t capacityHint = kNone);

    void CopyFrom(const Array& other);
    // Copies all of other's slots (its storage part; count is the caller's).
    void AssignStorage(const Array& other);
    // Owned copy of other's live elements, exactly count slots (or in place
    // when this storage is borrowed or already that size).
    void CopyLiveFrom(const Array& other) {
        if (this == &other) return;
        Array view = View(const_cast<T*>(other.items_), other.count_);
        AssignStorage(view);
        SetCount(other.count_);
    }
    // New owned storage of exactly capacity slots; elements are not kept.
    bool Reserve(uint32_t capacity);
    // New capacity keeping the first min(keep, old, new) elements; owned storage only.
    void Resize(uint32_t capacity, uint32_t keep);
    // Takes a block: owned ones must come from NewStorage.
    void Adopt(uint32_t capacity, T* storage, bool borrowed);
    // Resets the slots from the count up to the capacity to empty elements
    // (releasing what they held).
    void ClearSpareSlots() {
        for (uint32_t i = count_; i < Capacity(); ++i) items_[i] = T();
    }
    // Exchanges the storages of two arrays; the counts stay where they are.
    // With either storage borrowed the elements are exchanged one by one
    // over the smaller capacity.
    void SwapStorage(Array& other) {
        if (this == &other) return;
        if (!IsBorrowed() && !other.IsBorrowed()) {
            std::swap(capacityWord_, other.capacityWord_);
            std::swap(items_, other.items_);
            return;
        }
        const uint32_t n = Capacity() < other.Capacity() ? Capacity() : other.Capacity();
        using std::swap;
        if (other.items_ < items_) {
            for (uint32_t i = n; i-- > 0;) swap(items_[i], other.items_[i]);
        } else {
            for (uint32_t i = 0; i < n; ++i) swap(items_[i], other.items_[i]);
        }
    }

    template <typename Pred>
    uint32_t Find(Pred pred, uint32_t after = kNone) const {
        for (uint32_t i = after + 1; i < count_; ++i) {
            if (pred(items_[i])) return i;
        }
        return kNone;
    }
    uint32_t Find(const T& value, uint32_t after = kNone) const {
        return Find([&value](const T& item) { return item == value; }, after);
    }
    bool Contains(const T& value) const { return Find(value) != kNone; }

    // Releases owned storage; the array is then empty.
    void Destroy() {
        if (!IsBorrowed()) ReleaseStorage(items_, Capacity());
        Forget();
    }

private:
    void Forget() { capacityWord_ = 0; items_ = nullptr; count_ = 0; }
    static void CopyRange(T* to, const T* from, uint32_t n);
    static void MoveRange(T* to, const T* from, uint32_t n);
    // Moves elements out of storage that is about to be released.
    static void Transfer(T* to, T* from, uint32_t n);
    // Exchanges this storage with fresh owned storage (step G4), then releases the old one.
    void ExchangeStorage(T* fresh, uint32_t freshCapacity);

    uint32_t capacityWord_ = 0;
    T* items_ = nullptr;
    uint32_t count_ = 0;
};

template <typename T>
T* Array<T>::NewStorage(uint32_t capacity) {
    if (capacity == 0 || capacity > kMaxCapacity) return nullptr;
    void* block = ::operator new(size_t(capacity) * sizeof(T), std::align_val_t(alignof(T)),
                                 std::nothrow);
    if (!block) return nullptr;
    T* items = static_cast<T*>(block);
    if constexpr (kConstructSlots) {
        for (uint32_t i = 0; i < capacity; ++i) new (items + i) T();
    }
    return items;
}

template <typename T>
void Array<T>::ReleaseStorage(T* items, uint32_t capacity) {
    if (!items) return;
    if constexpr (!std::is_trivially_destructible_v<T>) {
        for (uint32_t i = 0; i < capacity; ++i) items[i].~T();
    }
    (void)capacity;
    ::operator delete(items, std::align_val_t(alignof(T)));
}

template <typename T>
void Array<T>::CopyRange(T* to, const T* from, uint32_t n) {
    if constexpr (kPlain) {
        if (n) std::memcpy(static_cast<void*>(to), static_cast<const void*>(from), size_t(n) * sizeof(T));
    } else {
        for (uint32_t i = 0; i < n; ++i) to[i] = from[i];
    }
}

template <typename T>
void Array<T>::Transfer(T* to, T* from, uint32_t n) {
    if constexpr (kPlain) {
        CopyRange(to, from, n);
    } else {
        for (uint32_t i = 0; i < n; ++i) to[i] = std::move(from[i]);
    }
}

// Overlap-safe element copy.
template <typename T>
void Array<T>::MoveRange(T* to, const T* from, uint32_t n) {
    if constexpr (kPlain) {
        if (n) std::memmove(static_cast<void*>(to), static_cast<const void*>(from), size_t(n) * sizeof(T));
    } else if (from < to) {
        for (uint32_t i = n; i-- > 0;) to[i] = from[i];
    } else if (from > to) {
        for (uint32_t i = 0; i < n; ++i) to[i] = from[i];
    }
}

template <typename T>
void Array<T>::ExchangeStorage(T* fresh, uint32_t freshCapacity) {
    if (!IsBorrowed()) {
        T* old = items_;
        uint32_t oldCapacity = Capacity();
        items_ = fresh;
        capacityWord_ = freshCapacity << 1;
        ReleaseStorage(old, oldCapacity);
        return;
    }
    // Borrowed storage keeps its block and capacity: exchange the slots.
    uint32_t n = freshCapacity < Capacity() ? freshCapacity : Capacity();
    if constexpr (kPlain) {
        if (n) std::memcpy(static_cast<void*>(items_), static_cast<const void*>(fresh), size_t(n) * sizeof(T));
    } else {
        using std::swap;
        for (uint32_t i = 0; i < n; ++i) swap(items_[i], fresh[i]);
    }
    ReleaseStorage(fresh, freshCapacity);
}

template <typename T>
bool Array<T>::InsertAt(uint32_t index, uint32_t n, const T* source, int32_t growBy) {
    const uint32_t c = count_;
    if (n == 0) return true;
    if (index > c) return false;
    const uint32_t capacity = Capacity();
    if (capacity - c >= n) {
        MoveRange(items_ + index + n, items_ + index, c - index);
        if (source) {
            // Source elements the tail move shifted are read from their new slots.
            const T* shiftedFrom = items_ + index;
            const T* shiftedTo = items_ + c;
            for (uint32_t i = 0; i < n; ++i) {
                const T* s = source + i;
                if (s >= shiftedFrom && s < shiftedTo) s += n;
                items_[index + i] = *s;
            }
        }
        count_ = c + n;
        return true;
    }
    if (IsBorrowed()) return false;  // borrowed storage has fixed room
    const uint64_t wanted = uint64_t(c) + n + (growBy < 0 ? c : uint32_t(growBy));
    if (wanted > kMaxCapacity) return false;
    const uint32_t newCapacity = uint32_t(wanted);
    T* fresh = NewStorage(newCapacity);
    if (!fresh) return false;
    if (source) CopyRange(fresh + index, source, n);
    Transfer(fresh, items_, index);
    Transfer(fresh + index + n, items_ + index, c - index);
    ExchangeStorage(fresh, newCapacity);
    count_ = c + n;
    return true;
}

template <typename T>
void Array<T>::RemoveAt(uint32_t start, uint32_t n, uint32_t capacityHint) {
    const uint32_t c = count_;
    if (start >= c) return;
    if (n > c - start) n = c - start;
    if (n == 0) return;
    const uint32_t k = c - n;
    const uint64_t wanted = uint64_t(k) + capacityHint;
    if (capacityHint == kNone || wanted == Capacity() || wanted > kMaxCapacity ||
        (IsBorrowed() && wanted > Capacity())) {
        MoveRange(items_ + start, items_ + start + n, c - start - n);
        count_ = k;
        return;
    }
    const uint32_t newCapacity = uint32_t(wanted);
    T* fresh = nullptr;
    if (newCapacity) {
        fresh = NewStorage(newCapacity);
        if (!fresh) return;
    }
    if (IsBorrowed()) {  // borrowed slots beyond the new capacity keep their elements
        CopyRange(fresh, items_, start);
        CopyRange(fresh + start, items_ + start + n, c - start - n);
    } else {
        Transfer(fresh, items_, start);
        Transfer(fresh + start, items_ + start + n, c - start - n);
    }
    ExchangeStorage(fresh, newCapacity);
    count_ = k;
}

template <typename T>
void Array<T>::CopyFrom(const Array& other) {
    if (this == &other) return;
    if (other.IsBorrowed()) {
        T* shared = other.items_;
        uint32_t sharedCount = other.count_;
        Destroy();
        items_ = shared;
        capacityWord_ = (sharedCount << 1) | 1u;
        count_ = sharedCount;
        return;
    }
    // Built before the old storage goes, so a source viewing it stays valid.
    T* fresh = NewStorage(other.count_);
    uint32_t freshCount = 0;
    if (fresh) {
        CopyRange(fresh, other.items_, other.count_);
        freshCount = other.count_;
    }
    if (!IsBorrowed()) ReleaseStorage(items_, Capacity());
    items_ = fresh;
    capacityWord_ = freshCount << 1;
    count_ = freshCount;
}

template <typename T>
void Array<T>::AssignStorage(const Array& other) {
    if (this == &other) return;
    uint32_t n = other.Capacity();
    if (IsBorrowed() || Capacity() == n) {
        if (n > Capacity()) n = Capacity();
        MoveRange(items_, other.items_, n);
        return;
    }
    T* old = items_;
    const uint32_t oldCapacity = Capacity();
    T* fresh = NewStorage(n);
    if (fresh) CopyRange(fresh, other.items_, n);
    else n = 0;
    items_ = fresh;
    capacityWord_ = n << 1;
    ReleaseStorage(old, oldCapacity);
    if (count_ > n) count_ = n;
}

template <typename T>
bool Array<T>::Reserve(uint32_t capacity) {
    const uint32_t count = count_;
    Destroy();
    T* fresh = NewStorage(capacity);
    if (!fresh) return capacity == 0;
    items_ = fresh;
    capacityWord_ = capacity << 1;
    count_ = count < capacity ? count : capacity;
    return true;
}

template <typename T>
void Array<T>::Resize(uint32_t capacity, uint32_t keep) {
    const uint32_t oldCapacity = Capacity();
    if (IsBorrowed() || capacity == oldCapacity) return;
    if (keep == 0) {
        Reserve(capacity);
        return;
    }
    T* fresh = NewStorage(capacity);
    uint32_t kept = keep < oldCapacity ? keep : oldCapacity;
    if (kept > capacity) kept = capacity;
    if (fresh) Transfer(fresh, items_, kept);
    else capacity = 0;
    ReleaseStorage(items_, oldCapacity);
    items_ = fresh;
    capacityWord_ = capacity << 1;
    if (count_ > capacity) count_ = capacity;
}

template <typename T>
void Array<T>::Adopt(uint32_t capacity, T* storage, bool borrowed) {
    const uint32_t count = count_;
    Destroy();
    if (!storage || capacity > kMaxCapacity) capacity = 0, storage = nullptr;
    items_ = storage;
    capacityWord_ = (capacity << 1) | (borrowed && storage ? 1u : 0u);
    count_ = count < capacity ? count : capacity;
}

using IntArray = Array<int32_t>;
using UIntArray = Array<uint32_t>;
using PointerArray = Array<void*>;

extern template class Array<String>;
extern template class Array<int32_t>;
extern template class Array<uint32_t>;
extern template class Array<void*>;

}  // namespace mireo
