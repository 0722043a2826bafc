#pragma once
// Small records that own buffers, and how each is released: a buffer of the
// C allocator with its size, an owning pointer, a tagged pointer whose two
// low bits say whether it owns its buffer, and the String records of the
// engines' channel and render lists.

#include <cstdint>
#include <cstdlib>

#include "core/foundation/String.h"

namespace mireo {

// A buffer from the C allocator (malloc), returned to it when destroyed.
struct HeapBuffer {
    HeapBuffer() = default;
    HeapBuffer(const HeapBuffer&) = delete;
    HeapBuffer& operator=(const HeapBuffer&) = delete;
    ~HeapBuffer() { Destroy(); }

    // size bytes of new storage (the old freed first); false without memory.
    bool Allocate(uint64_t size)
    {
        Destroy();
        buffer = size != 0 ? std::malloc(size) : nullptr;
        this->size = buffer != nullptr ? size : 0;
        return buffer != nullptr || size == 0;
    }
    void Destroy()
    {
        if (buffer != nullptr) {
            std::free(buffer);
            buffer = nullptr;
            size = 0;
        }
        first = second = 0;
    }

    uint32_t first = 0;
    uint32_t second = 0;
    void* buffer = nullptr;
    uint64_t size = 0;
};

// One owning pointer to an array buffer.
template <class T>
struct OwnedPointer {
    OwnedPointer() = default;
    explicit OwnedPointer(T* owned) : pointer(owned) {}
    OwnedPointer(const OwnedPointer&) = delete;
    OwnedPointer& operator=(const OwnedPointer&) = delete;
    ~OwnedPointer() { Free(); }

    void Free()
    {
        delete[] pointer;
        pointer = nullptr;
    }
    T* pointer = nullptr;
};

// A word and a pointer whose two low bits are flags; with both set the
// pointer (bits cleared) owns its buffer.
struct TaggedPointerPair {
    static constexpr uintptr_t kFlags = 3;

    TaggedPointerPair() = default;
    TaggedPointerPair(const TaggedPointerPair&) = delete;
    TaggedPointerPair& operator=(const TaggedPointerPair&) = delete;
    ~TaggedPointerPair() { Reset(); }

    // Takes ownership of a buffer from new[] (aligned to at least 4).
    void Own(unsigned char* buffer) { Reset(), tagged = reinterpret_cast<uintptr_t>(buffer) | kFlags; }
    unsigned char* Pointer() const { return reinterpret_cast<unsigned char*>(tagged & ~kFlags); }
    bool OwnsBuffer() const { return (tagged & kFlags) == kFlags && tagged > kFlags; }
    // Frees an owned buffer; then the word 0 and the tagged word 3 (no buffer).
    void Reset()
    {
        if (OwnsBuffer()) {
            delete[] Pointer();
        }
        word = 0;
        tagged = kFlags;
    }

    uint32_t word = 0;
    uintptr_t tagged = kFlags;
};

// A String and two words, both 1 when made.
struct StringRecord {
    String text;
    uint32_t first = 1;
    uint32_t second = 1;
};

// Three Strings followed by plain values.
struct ThreeStringRecord {
    String texts[3];
    uint32_t values[2] = {0, 0};
};

// Nine Strings.
struct NineStringRecord {
    String texts[9];
};

}  // namespace mireo
