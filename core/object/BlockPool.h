#pragma once
// Pool of entries in a singly linked chain of blocks of N entries each. A
// block holds one word (its entries in use), its entries and the link to
// the next block. Entries live until the pool is cleared.

#include <cstdint>
#include <new>

namespace mireo {

template <class Entry, uint32_t N>
class BlockPool {
public:
    BlockPool() = default;
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    ~BlockPool() { Clear(); }

    // A default-made entry, or null when no block could be made.
    Entry* Allocate()
    {
        if (head_ == nullptr || head_->used == N) {
            Block* block = new (std::nothrow) Block();
            if (block == nullptr) {
                return nullptr;
            }
            block->next = head_;
            head_ = block;
            ++blockCount_;
        }
        return &head_->entries[head_->used++];
    }
    // Unlinks and frees every block, destroying its entries first.
    void Clear()
    {
        while (head_ != nullptr) {
            Block* block = head_;
            head_ = block->next;
            delete block;
        }
        blockCount_ = 0;
    }
    uint32_t BlockCount() const { return blockCount_; }
    bool IsEmpty() const { return head_ == nullptr; }

private:
    struct Block {
        uint32_t used = 0;
        Entry entries[N];
        Block* next = nullptr;
    };

    Block* head_ = nullptr;
    uint32_t blockCount_ = 0;
};

}  // namespace mireo
