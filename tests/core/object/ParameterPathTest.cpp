#include "core/object/ParameterPath.h"

#include <gtest/gtest.h>

#include <string>

#include "core/object/SelectorCondition.h"
#include "tests/CaseText.h"

namespace mireo {
namespace {

std::string Text(const String& s)
{
    return std::string(s.GetText(), s.Length());
}

using PathFunction = String (*)(const String&);

struct TextCase {
    const char* name;
    PathFunction function;
    const char* input;
    const char* expected;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << CaseText(c.name, c.input); }

class PathTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(PathTextTest, GivesExpectedText)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(Text(c.function(String(c.input))), c.expected) << c.name << "(" << c.input << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathTextTest,
    testing::Values(TextCase{"PathChildHead", PathChildHead, "Diffuse", "./Diffuse/"},
                    TextCase{"PathChildHead", PathChildHead, "./A", "./A/"},
                    TextCase{"PathChildHead", PathChildHead, "./A/", "./A/"},
                    TextCase{"PathChildHead", PathChildHead, "", ""},
                    TextCase{"PathRest", PathRest, "./A/B/name", "./B/name"},
                    TextCase{"PathRest", PathRest, "./A/name", "name"},
                    TextCase{"PathRest", PathRest, "./A/", ""},
                    TextCase{"PathRest", PathRest, "./name", "name"},
                    TextCase{"PathRest", PathRest, "./", ""},
                    TextCase{"PathRest", PathRest, "abc", "abc"},
                    TextCase{"PathAfterPrefix", PathAfterPrefix, "./System/Foo bar", "Foo bar"},
                    TextCase{"PathAfterPrefix", PathAfterPrefix, "./A/B/C", "B/C"},
                    TextCase{"PathAfterPrefix", PathAfterPrefix, "./A", "A"},
                    TextCase{"PathAfterPrefix", PathAfterPrefix, "./A/", ""},
                    TextCase{"PathAfterPrefix", PathAfterPrefix, "./", ""},
                    TextCase{"PathLastSegment", PathLastSegment, "./A/B/name", "name"},
                    TextCase{"PathLastSegment", PathLastSegment, "./A/", ""},
                    TextCase{"PathLastSegment", PathLastSegment, "./name", "name"},
                    TextCase{"PathLastSegment", PathLastSegment, "abc", "abc"},
                    TextCase{"PathFirstSegment", PathFirstSegment, "./A/B", "A"},
                    TextCase{"PathFirstSegment", PathFirstSegment, "./A/", "A"},
                    TextCase{"PathFirstSegment", PathFirstSegment, "./A", ""},
                    TextCase{"PathFirstSegment", PathFirstSegment, "A/B", ""},
                    TextCase{"PathFirstSegment", PathFirstSegment, ".//B", ""},
                    TextCase{"PathParentName", PathParentName, "./A/B/name", "B"},
                    TextCase{"PathParentName", PathParentName, "./A/name", "A"},
                    TextCase{"PathParentName", PathParentName, "./name", ""},
                    TextCase{"PathParentName", PathParentName, "./A/B/", "B"},
                    TextCase{"PathParentName", PathParentName, "abc", ""}));

TEST(PathTextTest, RelativeAndDepth)
{
    EXPECT_TRUE(IsRelativePath("./A"));
    EXPECT_TRUE(IsRelativePath("./"));
    EXPECT_FALSE(IsRelativePath("."));
    EXPECT_FALSE(IsRelativePath(""));
    EXPECT_EQ(PathDepth("./A"), 0);
    EXPECT_EQ(PathDepth("./A/B"), 1);
    EXPECT_EQ(PathDepth("./A/"), 1);
    EXPECT_EQ(PathDepth("A/B"), 0);
}

TEST(PathTextTest, Wildcards)
{
    EXPECT_TRUE(PathHasWildcard("./*"));
    EXPECT_TRUE(PathHasWildcard("./*/x"));
    EXPECT_TRUE(PathHasWildcard("./x/*"));
    EXPECT_FALSE(PathHasWildcard("./a*"));
    EXPECT_FALSE(PathHasWildcard("./*x/"));
    EXPECT_FALSE(PathHasWildcard("*"));

    bool star = false;
    EXPECT_TRUE(WildcardMatch("./*/", "./Diffuse/", &star));
    EXPECT_TRUE(star);
    EXPECT_TRUE(WildcardMatch("./Diffuse/*/C/", "./Diffuse/", &star));
    EXPECT_FALSE(star);
    EXPECT_FALSE(WildcardMatch("./A/", "./AB/", &star));
    EXPECT_FALSE(WildcardMatch("./Dif*/", "./Diffuse/", nullptr));
    EXPECT_TRUE(WildcardMatch("", "", nullptr));
    EXPECT_FALSE(WildcardMatch("", "x", nullptr));
    EXPECT_TRUE(WildcardMatch("x", "", nullptr));
}

TEST(PathTextTest, JoinAndPrefixList)
{
    EXPECT_EQ(Text(PathJoinSelected("./Color", "./Diffuse/")), "./Diffuse/Color");
    EXPECT_EQ(Text(PathJoinSelected("Color", "./Diffuse/")), "./Diffuse/Color");
    EXPECT_EQ(Text(PathJoinSelected("./Color", "")), "./Color");
    EXPECT_EQ(Text(PathJoinSelected("./", "./D/")), "./D/");

    StringArray list;
    list.Append("Time");
    list.Append("./Output/Filename");
    PrefixPathList(list, "./Animation/");
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(Text(list[0]), "./Animation/Time");
    EXPECT_EQ(Text(list[1]), "./Animation/Output/Filename");
}

struct RestCase {
    const char* path;
    const char* head;
    const char* afterHead;
    const char* splitFirst;
};
void PrintTo(const RestCase& c, std::ostream* os) { *os << CaseText(c.path, "below", c.head); }

class PathRestTest : public testing::TestWithParam<RestCase> {};

TEST_P(PathRestTest, AfterHeadAndSplitFirst)
{
    const RestCase& c = GetParam();
    EXPECT_EQ(Text(PathAfterHead(c.path, c.head)), c.afterHead) << c.path << " " << c.head;
    EXPECT_EQ(Text(PathSplitFirst(c.path, c.head)), c.splitFirst) << c.path << " " << c.head;
}

INSTANTIATE_TEST_SUITE_P(Cases, PathRestTest,
                         testing::Values(RestCase{"./A/B/C", "./A/", "./B/C", "./B/C"},
                                         RestCase{"./A/name", "./A/", "name", "name"},
                                         RestCase{"./A/", "./A/", "", ""},
                                         RestCase{"Diffuse", "./Diffuse/", "", ""},
                                         RestCase{"./Diffuse/Tex/Color", "./Diffuse/", "./Tex/Color", "./Tex/Color"},
                                         RestCase{"./A/*/C", "./A/", "./*/C", "./*/C"},
                                         RestCase{"./A/B", "A", "B", "B"},
                                         RestCase{"./*/Tex/Color", "./Diffuse/", "lor", "./Tex/Color"},
                                         RestCase{"./*/Color", "./Diffuse/", "", "Color"},
                                         RestCase{"./*/B", "A", "B", "B"}));

struct SelectorCase {
    const char* path;
    SelectorKind kind;
    const char* value;  // expected value text for kinds 0 to 3
};
void PrintTo(const SelectorCase& c, std::ostream* os) { *os << CaseText(c.path); }

class ParsePathSelectorTest : public testing::TestWithParam<SelectorCase> {};

TEST_P(ParsePathSelectorTest, KindAndValue)
{
    const SelectorCase& c = GetParam();
    String value("unchanged");
    EXPECT_EQ(ParsePathSelector(c.path, value), c.kind) << c.path;
    EXPECT_EQ(Text(value), c.value) << c.path;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParsePathSelectorTest,
    testing::Values(SelectorCase{"./{label:Bitmap}/Color", SelectorLabel, "Bitmap"},
                    SelectorCase{"./{label=Bitmap}/x", SelectorLabel, "Bitmap"},
                    SelectorCase{"./{type:Texture}/", SelectorType, "Texture"},
                    SelectorCase{"./{index:0,2-4}/x", SelectorIndex, "0,2-4"},
                    SelectorCase{"./{property:Color=1 0 0}/x", SelectorProperty, "Color=1 0 0"},
                    SelectorCase{"./{property=x}/y", SelectorProperty, "property=x"},
                    SelectorCase{"./{Color=1}/x", SelectorProperty, "Color=1"},
                    SelectorCase{"./{label:}/x", SelectorLabel, ""},
                    SelectorCase{"./{a}b}/x", SelectorNone, "unchanged"},
                    SelectorCase{"./.../Color", SelectorAnyDepth, "unchanged"},
                    SelectorCase{"./{label}/x", SelectorNone, "unchanged"},
                    SelectorCase{"./{a/b}/x", SelectorNone, "unchanged"},
                    SelectorCase{"./{label:X}", SelectorNone, "unchanged"},
                    SelectorCase{"./{label:X", SelectorNone, "unchanged"},
                    SelectorCase{"./{Label:X}/y", SelectorNone, "unchanged"},
                    SelectorCase{"./{", SelectorNone, "unchanged"},
                    SelectorCase{"./...", SelectorNone, "unchanged"},
                    SelectorCase{"abc", SelectorNone, "unchanged"}));

struct ConditionCase {
    const char* text;
    bool whole;
    std::vector<SelectorCondition::Entry> entries;
};
void PrintTo(const ConditionCase& c, std::ostream* os) { *os << CaseText(c.text); }

class SelectorConditionTest : public testing::TestWithParam<ConditionCase> {};

TEST_P(SelectorConditionTest, ParsesEntries)
{
    const ConditionCase& c = GetParam();
    SelectorCondition condition;
    condition.Parse("9");  // parsing empties what an earlier parse left
    EXPECT_EQ(condition.Parse(c.text), c.whole) << c.text;
    const auto& entries = condition.GetEntries();
    ASSERT_EQ(entries.Count(), c.entries.size()) << c.text;
    for (uint32_t i = 0; i < entries.Count(); ++i) {
        EXPECT_EQ(entries[i].first, c.entries[i].first) << c.text << " entry " << i;
        EXPECT_EQ(entries[i].second, c.entries[i].second) << c.text << " entry " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SelectorConditionTest,
                         testing::Values(ConditionCase{"3", true, {{3, -1}}},
                                         ConditionCase{"0,2-4", true, {{0, -1}, {2, 4}}},
                                         ConditionCase{"5-1, 7", true, {{5, 1}, {7, -1}}},
                                         ConditionCase{" 1 - 2 , 3 ", true, {{1, 2}, {3, -1}}},
                                         ConditionCase{"x", true, {}},
                                         ConditionCase{"", true, {}},
                                         ConditionCase{"1;2", false, {}},
                                         ConditionCase{"1,2x", false, {{1, -1}}},
                                         ConditionCase{"3-", true, {{3, -1}}},
                                         ConditionCase{"99999999999", true, {}}));

TEST(SelectorConditionTest, AcceptsPositionsAndRanges)
{
    SelectorCondition condition;
    EXPECT_FALSE(condition.Accepts(0));  // empty accepts nothing
    condition.Parse("1, 5-3, -1");
    EXPECT_FALSE(condition.Accepts(0));
    EXPECT_TRUE(condition.Accepts(1));
    EXPECT_FALSE(condition.Accepts(2));
    EXPECT_TRUE(condition.Accepts(3));
    EXPECT_TRUE(condition.Accepts(4));
    EXPECT_TRUE(condition.Accepts(5));
    EXPECT_FALSE(condition.Accepts(6));
    EXPECT_FALSE(condition.Accepts(0xFFFFFFFFu));  // (-1, -1) accepts nothing
}

}  // namespace
}  // namespace mireo
