#pragma once
// Root base of objects shared by counted references whose count word is
// changed with locked atomic additions, so references may be taken and
// released from several threads at once.

#include <atomic>
#include <cstdint>

namespace mireo {

class RefCounted {
public:
    // Count word: 4 x references + flags; bit 1 marks a heap-owned object
    // that the last release destroys.
    static constexpr uint32_t kHeapOwned = 2;
    static constexpr uint32_t kOneReference = 4;
    // The word a new heap object gets when stored in its first reference.
    static constexpr uint32_t kFirstReference = kOneReference | kHeapOwned;
    // Bit 0 marks an object a reader made to stand for one it has not found
    // yet; the resolve pass after loading replaces it.
    static constexpr uint32_t kPlaceholderBit = 1;

    constexpr RefCounted() noexcept = default;
    // A copy is a new, unreferenced object.
    constexpr RefCounted(const RefCounted&) noexcept {}
    RefCounted& operator=(const RefCounted&) noexcept { return *this; }
    virtual ~RefCounted();

    // A new heap copy with count word 0, or null when the class has none.
    virtual RefCounted* Duplicate() const;

    uint32_t GetCountWord() const noexcept
    {
        return std::atomic_ref<const uint32_t>(countWord_).load(std::memory_order_relaxed);
    }
    void SetCountWord(uint32_t word) noexcept
    {
        std::atomic_ref<uint32_t>(countWord_).store(word, std::memory_order_relaxed);
    }

    bool IsPlaceholder() const noexcept { return (GetCountWord() & kPlaceholderBit) != 0; }
    void MarkPlaceholder() noexcept
    {
        std::atomic_ref<uint32_t>(countWord_).fetch_or(kPlaceholderBit, std::memory_order_relaxed);
    }

    void AddReference() noexcept
    {
        std::atomic_ref<uint32_t>(countWord_).fetch_add(kOneReference, std::memory_order_relaxed);
    }
    // Drops one reference; a heap-owned object whose count reaches zero is
    // destroyed and freed.
    void ReleaseReference() noexcept
    {
        uint32_t before =
            std::atomic_ref<uint32_t>(countWord_).fetch_sub(kOneReference, std::memory_order_acq_rel);
        if (before <= 7 && (GetCountWord() & kHeapOwned) != 0) {
            delete this;
        }
    }
    // The same release for a bare pointer; null is a no-op.
    static void ReleaseObject(RefCounted* object) noexcept
    {
        if (object != nullptr) {
            object->ReleaseReference();
        }
    }

private:
    alignas(std::atomic_ref<uint32_t>::required_alignment) uint32_t countWord_ = 0;
};

}  // namespace mireo
