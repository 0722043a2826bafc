#include "core/foundation/String.h"

#include <gtest/gtest.h>

#include "core/foundation/Array.h"

namespace mireo {
namespace {

TEST(String, FromTextOwnsExactBlock) {
    EXPECT_EQ(String::FromText(nullptr).Data(), nullptr);
    EXPECT_EQ(String::FromText("").Data(), nullptr);
    String s = String::FromText("abc");
    EXPECT_EQ(s.SizeWord(), 8u);
    EXPECT_STREQ(s.GetText(), "abc");
    EXPECT_EQ(String::FromTextN("abc", 2), "ab");
    EXPECT_EQ(String::FromTextN("ab", 10), "ab");
}

TEST(String, SplitDropsEmptyPieces) {
    StringArray pieces;
    EXPECT_TRUE(String("a,,b,").Split(pieces, ','));
    ASSERT_EQ(pieces.Count(), 2u);
    EXPECT_EQ(pieces[0], "a");
    EXPECT_EQ(pieces[1], "b");
}

}  // namespace
}  // namespace mireo
