#include "core/foundation/BlockChain.h"

#include <gtest/gtest.h>

#include "core/foundation/String.h"

namespace mireo {
namespace {

// Counts live records, so destruction of whole blocks can be checked.
struct Counted {
    Counted() { ++live; }
    ~Counted() { --live; }
    static inline int live = 0;
};

struct NamedEntry {
    String name;
    uint32_t value = 0;
};

TEST(BlockChainTest, RequestsMoveAlongTheChainAndResetDestroysIt)
{
    {
        BlockChain<Counted, 4> chain;
        for (int i = 0; i < 9; ++i) ASSERT_NE(chain.Allocate(), nullptr);
        EXPECT_EQ(chain.Count(), 9u);
        EXPECT_EQ(chain.BlockIndex(), 2u);
        EXPECT_EQ(Counted::live, 12);  // three blocks, every record made
        chain.Reset();
        EXPECT_EQ(Counted::live, 0);
        EXPECT_EQ(chain.Head(), nullptr);
        ASSERT_NE(chain.Allocate(), nullptr);
        EXPECT_EQ(chain.Count(), 1u);
    }
    EXPECT_EQ(Counted::live, 0);
}

TEST(BlockChainTest, DestroyChainFreesFollowersAndThisBlockWhenAsked)
{
    using Block = ChainBlock<Counted, 2>;
    Block* head = new Block();
    Block* last = head;
    // A chain of thousands of blocks is destroyed without recursion.
    for (int i = 0; i < 5000; ++i) {
        last->next = new Block();
        last = last->next;
    }
    EXPECT_EQ(Counted::live, 2 * 5001);
    Block::DestroyChain(head, false);
    EXPECT_EQ(Counted::live, 2);
    EXPECT_EQ(head->next, nullptr);
    Block::DestroyChain(head, true);
    EXPECT_EQ(Counted::live, 0);
    Block::DestroyChain(nullptr, true);
}

TEST(BlockChainTest, StringPoolBlocksDestroyAllEntriesAndArenasReset)
{
    auto* block = new StringPoolBlock<NamedEntry>();
    block->records[0].name = String("first");
    block->records[255].name = String("beyond the count");  // not in use
    block->used = 1;
    StringPoolBlock<NamedEntry>::DestroyChain(block, true);  // sanitizers check the Strings

    MemoryArena<Counted, NamedEntry, double> arena;
    EXPECT_EQ(arena.LastUsed(), -1);
    for (int i = 0; i < 65; ++i) ASSERT_NE(arena.AllocateSmall(), nullptr);
    ASSERT_NE(arena.AllocateLarge(), nullptr);
    EXPECT_EQ(arena.LastUsed(), 2);
    EXPECT_EQ(arena.Count(), 66u);
    EXPECT_EQ(Counted::live, 128);
    arena.Release();
    EXPECT_EQ(Counted::live, 0);
    EXPECT_EQ(arena.Count(), 0u);
    EXPECT_EQ(arena.LastUsed(), -1);
}

}  // namespace
}  // namespace mireo
