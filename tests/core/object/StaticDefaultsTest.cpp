#include "core/object/StaticDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/object/BitmapEntry.h"

namespace mireo {
namespace {

TEST(StaticDefaultsTest, MadeBeforeMainInRankOrder)
{
    // Every default this program names was made by the start-up pass, in
    // the order of the ranks.
    const uint32_t made = StaticDefaults::MadeCount();
    ASSERT_GE(made, 5u);
    for (uint32_t i = 1; i < made; ++i) {
        EXPECT_LT(uint32_t(StaticDefaults::MadeAt(i - 1)), uint32_t(StaticDefaults::MadeAt(i)));
    }
    EXPECT_EQ(StaticDefaults::DestroyedCount(), 0u);
}

TEST(StaticDefaultsTest, MakersRunOnce)
{
    const uint32_t made = StaticDefaults::MadeCount();
    BitmapEntry* first = &SharedEmptyBitmapEntry();
    StaticDefaults::MakeAll();
    EXPECT_EQ(&SharedEmptyBitmapEntry(), first);
    EXPECT_EQ(StaticDefaults::MadeCount(), made);
}

TEST(StaticDefaultsTest, ReferencesNeverDestroyADefault)
{
    BitmapEntry& entry = SharedEmptyBitmapEntry();
    entry.name = "kept";
    EXPECT_EQ(entry.GetCountWord(), 0u);
    {
        Ref<BitmapEntry> a(&entry);
        Ref<BitmapEntry> b = a;
        EXPECT_EQ(entry.GetCountWord(), 8u);
    }
    EXPECT_EQ(entry.GetCountWord(), 0u);
    Ref<BitmapEntry> again(&entry);
    again.Release();
    EXPECT_EQ(entry.GetCountWord(), 0u);
    EXPECT_STREQ(entry.name.GetText(), "kept");
    entry.name.AssignText(nullptr);
}

TEST(StaticDefaultsTest, ReadRuleLeavesTheSlotEmpty)
{
    Ref<BitmapEntry> slot;
    BitmapEntry& read = OrDefault(slot);
    EXPECT_EQ(&read, &SharedEmptyBitmapEntry());
    EXPECT_TRUE(slot.IsEmpty());
    // A later write replaces nothing.
    slot = MakeRef<BitmapEntry>();
    EXPECT_NE(&OrDefault(slot), &SharedEmptyBitmapEntry());
    EXPECT_EQ(SharedEmptyBitmapEntry().GetCountWord(), 0u);
}

// At exit the defaults go in the reverse order of making.
void ExitInReverseOrder()
{
    const uint32_t made = StaticDefaults::MadeCount();
    StaticDefaults::RunExitSteps();
    bool reversed = StaticDefaults::DestroyedCount() == made;
    for (uint32_t i = 0; reversed && i < made; ++i) {
        reversed = StaticDefaults::DestroyedAt(i) == StaticDefaults::MadeAt(made - 1 - i);
    }
    // A second run finds nothing left to destroy.
    StaticDefaults::RunExitSteps();
    reversed = reversed && StaticDefaults::DestroyedCount() == made;
    std::_Exit(reversed ? 0 : 1);
}

TEST(StaticDefaultsDeathTest, DestroyedInReverseOrder)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitInReverseOrder(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace mireo
