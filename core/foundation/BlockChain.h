#pragma once
// Chains of fixed-size blocks from which arenas and pools hand out records:
// a block holds its count of records in use, N records and the link to the
// next block. A request on a full block moves on to the next one, making it
// when absent; Reset keeps nothing. Chains are destroyed iteratively, so a
// chain of any length never recurses. Owned by one thread at a time.

#include <cstdint>
#include <new>

namespace mireo {

template <class Record, uint32_t N>
struct ChainBlock {
    static constexpr uint32_t kCapacity = N;

    uint32_t used = 0;
    Record records[N];
    ChainBlock* next = nullptr;

    // Frees every block after this one, then this one when asked. Each
    // block's records are all destroyed with it, in use or not.
    static void DestroyChain(ChainBlock* block, bool freeThis)
    {
        if (block == nullptr) {
            return;
        }
        ChainBlock* following = block->next;
        block->next = nullptr;
        while (following != nullptr) {
            ChainBlock* after = following->next;
            following->next = nullptr;
            delete following;
            following = after;
        }
        if (freeThis) {
            delete block;
        }
    }
};

template <class Record, uint32_t N>
class BlockChain {
public:
    using Block = ChainBlock<Record, N>;

    BlockChain() = default;
    BlockChain(const BlockChain&) = delete;
    BlockChain& operator=(const BlockChain&) = delete;
    ~BlockChain() { Reset(); }

    // A record of the current block, moving on along the chain when it is
    // full; null when no block could be made.
    Record* Allocate()
    {
        if (current_ == nullptr) {
            if (head_ == nullptr && (head_ = new (std::nothrow) Block()) == nullptr) {
                return nullptr;
            }
            current_ = head_;
        }
        while (current_->used == N) {
            if (current_->next == nullptr && (current_->next = new (std::nothrow) Block()) == nullptr) {
                return nullptr;
            }
            current_ = current_->next;
            ++blockIndex_;
        }
        ++count_;
        return &current_->records[current_->used++];
    }
    // Destroys the chain; the next request starts a new one.
    void Reset()
    {
        Block::DestroyChain(head_, true);
        head_ = current_ = nullptr;
        count_ = 0;
        blockIndex_ = 0;
    }
    Block* Head() const { return head_; }
    // Records handed out since the last reset.
    uint32_t Count() const { return count_; }
    // The position of the block requests are served from.
    uint32_t BlockIndex() const { return blockIndex_; }

private:
    Block* head_ = nullptr;
    Block* current_ = nullptr;
    uint32_t count_ = 0;
    uint32_t blockIndex_ = 0;
};

// The chains of the memory arenas (small, medium and large records) and of
// the octree pools (nodes, pointer entries, String-headed entries).
template <class Record>
using ArenaSmallBlock = ChainBlock<Record, 64>;
template <class Record>
using ArenaMediumBlock = ChainBlock<Record, 64>;
template <class Record>
using ArenaLargeBlock = ChainBlock<Record, 64>;
template <class Record>
using NodePoolBlock = ChainBlock<Record, 64>;
using PoolBlock8 = ChainBlock<void*, 512>;
template <class Entry>
using StringPoolBlock = ChainBlock<Entry, 256>;

// A memory arena: three chains of records of three sizes with their
// bookkeeping. Release destroys the chains and resets the counters.
template <class Small, class Medium, class Large>
class MemoryArena {
public:
    Small* AllocateSmall() { return Note(small_.Allocate(), 0); }
    Medium* AllocateMedium() { return Note(medium_.Allocate(), 1); }
    Large* AllocateLarge() { return Note(large_.Allocate(), 2); }

    void Release()
    {
        small_.Reset();
        medium_.Reset();
        large_.Reset();
        lastUsed_ = -1;
    }
    uint32_t Count() const { return small_.Count() + medium_.Count() + large_.Count(); }
    // The chain of the last request (0 small, 1 medium, 2 large), or -1.
    int32_t LastUsed() const { return lastUsed_; }

private:
    template <class T>
    T* Note(T* record, int32_t chain)
    {
        if (record != nullptr) {
            lastUsed_ = chain;
        }
        return record;
    }

    BlockChain<Small, 64> small_;
    BlockChain<Medium, 64> medium_;
    BlockChain<Large, 64> large_;
    int32_t lastUsed_ = -1;
};

}  // namespace mireo
