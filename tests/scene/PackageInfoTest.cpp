#include "scene/PackageInfo.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace mireo {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs PairsOf(const char* text)
{
    PackageInfo info;
    info.Parse(String(text));
    Pairs pairs;
    for (uint32_t i = 0; i < info.Count(); ++i) {
        pairs.emplace_back(info.KeyAt(i).GetText(), info.ValueAt(i).GetText());
    }
    return pairs;
}

TEST(PackageInfoTest, ParsesKeyedAndPositionalLines)
{
    const struct {
        const char* text;
        Pairs expected;
    } cases[] = {
        {"My Library\n1.0.0.0\nversion=2.0.0.0\n",
         {{"name", "My Library"}, {"version", "1.0.0.0"}, {"version", "2.0.0.0"}}},
        // The positional counter counts lines without '=' wherever they stand.
        {"version=2.0\n1.0\n", {{"version", "2.0"}, {"name", "1.0"}}},
        {"Name=A\nB\n", {{"Name", "A"}, {"name", "B"}}},
        {"  =  x\r\na=\n\n", {{"", "x"}, {"a", ""}}},
        // A positional key already present is not added again; a fourth is ignored.
        {"name=n\nfirst\nv\nwho\nfourth\n", {{"name", "n"}, {"version", "v"}, {"author", "who"}}},
        {"   \n", {{"name", ""}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PairsOf(c.text), c.expected) << c.text;
    }
}

TEST(PackageInfoTest, AnOverlongLineEndsTheParsing)
{
    const std::string text = "a=1\n" + std::string(2000, 'x') + "\nb=2\n";
    EXPECT_EQ(PairsOf(text.c_str()), (Pairs{{"a", "1"}}));
    const std::string fits = "a=1\n" + std::string(1999, 'x') + "\nb=2\n";
    EXPECT_EQ(PairsOf(fits.c_str()).size(), 3u);
}

TEST(PackageInfoTest, LookupsTakeTheFirstKeyIgnoringCase)
{
    PackageInfo info;
    info.Parse(String("Name=A\nname =B\nname=C\n"));
    EXPECT_STREQ(info.Get("NAME").GetText(), "A");
    EXPECT_STREQ(info.Get("name ").GetText(), "");
    EXPECT_STREQ(info.Get("author").GetText(), "");
}

}  // namespace
}  // namespace mireo
