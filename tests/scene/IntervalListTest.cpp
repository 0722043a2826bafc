#include "scene/IntervalList.h"
#include "tests/CaseText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mireo {
namespace {

constexpr uint32_t A = IntervalItem::kAbsent;

struct ParseCase {
    const char* text;
    bool result;
    std::vector<std::pair<uint32_t, uint32_t>> items;
    const char* written;
    std::vector<uint32_t> covered;
};
void PrintTo(const ParseCase& c, std::ostream* os) { *os << CaseText(c.text); }

class IntervalListParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(IntervalListParseTest, ReadsItemsWritesThemBackAndCoversTheirNumbers)
{
    const ParseCase& c = GetParam();
    IntervalList list;
    list.Parse("99");  // earlier content is always replaced
    EXPECT_EQ(list.Parse(c.text), c.result);
    std::vector<std::pair<uint32_t, uint32_t>> items;
    for (const IntervalItem& item : list) {
        items.emplace_back(item.first, item.last);
    }
    EXPECT_EQ(items, c.items);
    EXPECT_STREQ(list.ToText().GetText(), c.written);
    std::vector<uint32_t> covered;
    uint32_t number = 0;
    for (uint64_t k = 0; list.CoveredNumber(k, number); ++k) {
        covered.push_back(number);
    }
    EXPECT_EQ(covered, c.covered);
    EXPECT_EQ(list.CoveredCount(), c.covered.size());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, IntervalListParseTest,
    testing::Values(
        ParseCase{"3-8,15,17-20", true, {{3, 8}, {15, A}, {17, 20}}, "3-8,15,17-20",
                  {3, 4, 5, 6, 7, 8, 15, 17, 18, 19, 20}},
        ParseCase{" 3 - 8 , 15 ,17- 20", true, {{3, 8}, {15, A}, {17, 20}}, "3-8,15,17-20",
                  {3, 4, 5, 6, 7, 8, 15, 17, 18, 19, 20}},
        ParseCase{"", true, {}, "", {}}, ParseCase{"x1", true, {}, "", {}},
        ParseCase{"8-3", true, {{8, 3}}, "8-3", {3, 4, 5, 6, 7, 8}},
        ParseCase{"5,", true, {{5, A}}, "5", {5}}, ParseCase{"1,5;6", false, {{1, A}}, "1", {1}},
        ParseCase{"1-5;6", true, {{1, 5}, {6, A}}, "1-5,6", {1, 2, 3, 4, 5, 6}},
        ParseCase{"1-5 16", true, {{1, 5}, {6, A}}, "1-5,6", {1, 2, 3, 4, 5, 6}},
        ParseCase{"2,2,1-3", true, {{2, A}, {2, A}, {1, 3}}, "2,2,1-3", {2, 2, 1, 2, 3}},
        ParseCase{"1,4294967295,2", true, {{1, A}, {A, A}, {2, A}}, "1,,2", {1, 2}},
        ParseCase{"1,4294967296", true, {{1, A}}, "1", {1}}, ParseCase{"1,,2", true, {{1, A}}, "1", {1}},
        ParseCase{"4-", true, {{4, A}}, "4", {4}}));

TEST(IntervalListTest, AppendingToAFullListGrowsToTwiceTheCountPlusOne)
{
    IntervalList list;
    list.Parse("1,2,3");
    const uint32_t count = list.Count();
    while (list.Count() < list.Capacity()) {
        list.Append(IntervalItem{});
    }
    const uint32_t full = list.Count();
    list.Append(IntervalItem{7, A});
    EXPECT_GE(full, count);
    EXPECT_EQ(list.Capacity(), 2 * full + 1);
}

}  // namespace
}  // namespace mireo
