#include "core/foundation/OrderedMap.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/foundation/Array.h"

namespace mireo {
namespace {

struct FrameRecord {
    UIntArray a;
    IntArray b;
};

TEST(OrderedMap, AscendingKeysAndLowerBound) {
    OrderedMap<FrameRecord> map;
    for (uint32_t key : {30u, 10u, 20u, 40u}) map[key].a.Append(key);
    map[20].b.Append(-1);  // unique keys: the same entry
    EXPECT_EQ(map.Count(), 4u);
    std::vector<uint32_t> keys;
    for (auto& [key, record] : map) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<uint32_t>{10, 20, 30, 40}));
    EXPECT_EQ(map.LowerBound(15)->first, 20u);
    EXPECT_EQ(map.LowerBound(20)->first, 20u);
    EXPECT_EQ(map.LowerBound(41), map.end());
    ASSERT_NE(map.Find(20), nullptr);
    EXPECT_EQ(map.Find(20)->b.Count(), 1u);
    EXPECT_EQ(map.Find(25), nullptr);
}

TEST(OrderedMap, EraseReleasesValues) {
    OrderedMap<FrameRecord> map;
    for (uint32_t key = 0; key < 6; ++key) map.Set(key, FrameRecord()).a.Grow(key + 1);
    EXPECT_TRUE(map.Erase(2));
    EXPECT_FALSE(map.Erase(2));
    map.Erase(map.LowerBound(3), map.LowerBound(5));
    std::vector<uint32_t> keys;
    for (auto& entry : map) keys.push_back(entry.first);
    EXPECT_EQ(keys, (std::vector<uint32_t>{0, 1, 5}));
    map.Clear();
    EXPECT_TRUE(map.IsEmpty());
}

}  // namespace
}  // namespace mireo
