#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engines/CandidateHeap.h"

namespace mireo {
namespace {

bool Lower(const CandidateHeapEntry& a, const CandidateHeapEntry& b) { return a.priority < b.priority; }

std::vector<uint32_t> Order(const std::vector<CandidateHeapEntry>& entries)
{
    std::vector<uint32_t> order;
    for (const CandidateHeapEntry& e : entries) order.push_back(e.candidate);
    return order;
}

TEST(CandidateHeapTest, TiesGoToTheSecondChildAndRisingStopsAtEqualParents)
{
    // Root 1 with equal children: popping moves the second child (index 2) up.
    std::vector<CandidateHeapEntry> heap = {{5.0f, 0}, {3.0f, 1}, {3.0f, 2}, {1.0f, 3}};
    CandidateHeap::PopTop(heap.data(), 4);
    EXPECT_EQ(heap[0].candidate, 2u);
    EXPECT_EQ(heap[3].candidate, 0u);

    // A pushed entry equal to its parent stays below it.
    std::vector<CandidateHeapEntry> rising = {{4.0f, 0}, {2.0f, 1}, {2.0f, 2}};
    rising.push_back({2.0f, 3});
    CandidateHeap::Push(rising.data(), 4);
    EXPECT_EQ(rising[3].candidate, 3u);
    rising.push_back({4.0f, 4});
    CandidateHeap::Push(rising.data(), 5);
    EXPECT_EQ(rising[0].candidate, 0u);  // equal to the root: not above it
    EXPECT_EQ(rising[1].candidate, 4u);
}

TEST(CandidateHeapTest, MatchesTheStandardHeapOperationsWithManyTies)
{
    std::mt19937 random(17);
    for (uint32_t size : {1u, 2u, 3u, 4u, 7u, 8u, 33u, 100u}) {
        std::vector<CandidateHeapEntry> mine(size);
        for (uint32_t i = 0; i < size; ++i) mine[i] = {float(random() % 5), i};
        std::vector<CandidateHeapEntry> standard = mine;

        CandidateHeap::Build(mine.data(), size);
        std::make_heap(standard.begin(), standard.end(), Lower);
        ASSERT_EQ(Order(mine), Order(standard)) << size;

        for (uint32_t n = size; n > size / 2; --n) {
            CandidateHeap::PopTop(mine.data(), n);
            std::pop_heap(standard.begin(), standard.begin() + n, Lower);
            ASSERT_EQ(Order(mine), Order(standard)) << size << " pop " << n;
        }
        for (uint32_t n = size / 2 + 1; n <= size; ++n) {
            mine[n - 1] = standard[n - 1] = {float(random() % 5), 1000 + n};
            CandidateHeap::Push(mine.data(), n);
            std::push_heap(standard.begin(), standard.begin() + n, Lower);
            ASSERT_EQ(Order(mine), Order(standard)) << size << " push " << n;
        }
        // Popping everything yields priorities from largest down.
        for (uint32_t n = size; n > 1; --n) CandidateHeap::PopTop(mine.data(), n);
        for (uint32_t i = 1; i < size; ++i) EXPECT_LE(mine[i - 1].priority, mine[i].priority) << size;
    }
}

}  // namespace
}  // namespace mireo
