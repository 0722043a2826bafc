#include "core/foundation/OwnedRecords.h"

#include <gtest/gtest.h>

namespace mireo {
namespace {

TEST(OwnedRecordsTest, BuffersGoBackToTheirAllocator)
{
    HeapBuffer heap;
    heap.first = 7;
    ASSERT_TRUE(heap.Allocate(64));
    EXPECT_EQ(heap.size, 64u);
    heap.Destroy();
    EXPECT_EQ(heap.buffer, nullptr);
    EXPECT_EQ(heap.size, 0u);
    EXPECT_EQ(heap.first, 0u);
    ASSERT_TRUE(heap.Allocate(0));
    EXPECT_EQ(heap.buffer, nullptr);

    OwnedPointer<char> owned(new char[16]);
    owned.Free();
    EXPECT_EQ(owned.pointer, nullptr);
    owned.Free();

    // Only a pointer with both flag bits owns its buffer.
    TaggedPointerPair pair;
    EXPECT_FALSE(pair.OwnsBuffer());
    pair.Own(new unsigned char[32]);
    pair.word = 5;
    EXPECT_TRUE(pair.OwnsBuffer());
    pair.Reset();
    EXPECT_EQ(pair.word, 0u);
    EXPECT_EQ(pair.tagged, 3u);
    unsigned char borrowed[8];
    pair.tagged = reinterpret_cast<uintptr_t>(borrowed) | 1;
    EXPECT_FALSE(pair.OwnsBuffer());
    pair.Reset();  // a borrowed buffer is left alone
    EXPECT_EQ(pair.tagged, 3u);

    const StringRecord record;
    EXPECT_TRUE(record.text.IsEmpty());
    EXPECT_EQ(record.first, 1u);
    EXPECT_EQ(record.second, 1u);
}

}  // namespace
}  // namespace mireo
