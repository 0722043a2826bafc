#include "core/foundation/LargeMemory.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace mireo {
namespace {

TEST(LargeMemory, BlocksAreAlignedZeroedAndWritable)
{
    EXPECT_EQ(AllocateLargeBlock(0), nullptr);
    for (size_t bytes : {size_t(1), size_t(3) << 20, (size_t(8) << 20) + 5}) {
        auto* block = static_cast<uint8_t*>(AllocateLargeBlock(bytes));
        ASSERT_NE(block, nullptr) << bytes;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % (size_t(2) << 20), 0u);
        EXPECT_EQ(block[0], 0u);
        EXPECT_EQ(block[bytes - 1], 0u);
        block[0] = 1;
        block[bytes - 1] = 2;
        FreeLargeBlock(block, bytes);
    }
    FreeLargeBlock(nullptr, 10);
}

}  // namespace
}  // namespace mireo
