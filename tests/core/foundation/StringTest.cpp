#include "core/foundation/String.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

#include "core/foundation/Array.h"
#include "tests/CaseText.h"

namespace mireo {
namespace {

constexpr uint32_t kNone = String::kNone;

TEST(String, FromTextOwnsExactBlock) {
    EXPECT_EQ(String::FromText(nullptr).Data(), nullptr);
    EXPECT_EQ(String::FromText("").Data(), nullptr);
    EXPECT_EQ(String::FromTextN("abc", 0).Data(), nullptr);
    String s = String::FromText("abc");
    EXPECT_EQ(s.SizeWord(), 8u);
    EXPECT_EQ(s.Length(), 3u);
    EXPECT_STREQ(s.GetText(), "abc");
    EXPECT_EQ(String::FromTextN("abc", 2), "ab");
    EXPECT_EQ(String::FromTextN("ab", 10), "ab");
    EXPECT_EQ(String::FromTextN("a\0b", 3).SizeWord(), 4u);
}

TEST(String, EmptyReadsAsEmptyText) {
    String s;
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_STREQ(s.GetText(), "");
    EXPECT_EQ(s.Length(), 0u);
    EXPECT_TRUE(s == "");
    EXPECT_TRUE(s == String());
    EXPECT_TRUE(s.EqualsExact(nullptr));
}

TEST(String, AssignReusesBlockOfEqualSize) {
    String s("abc");
    const char* block = s.Data();
    const String xyz("xyz");
    s = xyz;
    EXPECT_EQ(s.Data(), block);
    EXPECT_EQ(s, "xyz");
    const String xy("xy");
    s = xy;
    EXPECT_EQ(s.SizeWord(), 6u);
    EXPECT_EQ(s, "xy");
    s = String();
    EXPECT_EQ(s.Data(), nullptr);
    EXPECT_EQ(s.SizeWord(), 0u);
}

TEST(String, AssignFromOwnPieces) {
    String s("abcdef");
    s = s;
    EXPECT_EQ(s, "abcdef");
    // A borrowed view of the target's own characters.
    String view = String::Borrow(s.Data() + 2);
    s.Assign(view);
    EXPECT_EQ(s, "cdef");
    s.AssignText(s.GetText() + 1);
    EXPECT_EQ(s, "def");
}

TEST(String, CopyAndMove) {
    String a("hello");
    String b(a);
    EXPECT_NE(a.Data(), b.Data());
    EXPECT_EQ(a, b);
    const char* block = a.Data();
    String c(std::move(a));
    EXPECT_EQ(c.Data(), block);
    EXPECT_TRUE(a.IsEmpty());
    b = std::move(c);
    EXPECT_EQ(b.Data(), block);
    EXPECT_EQ(b, "hello");
}

TEST(String, SwapOwningExchangesBlocks) {
    String a("one"), b("three");
    const char* blockA = a.Data();
    a.Swap(b);
    EXPECT_EQ(a, "three");
    EXPECT_EQ(b, "one");
    EXPECT_EQ(b.Data(), blockA);
}

TEST(String, BorrowedWritesInPlace) {
    char buffer[] = "abcdef";
    String s = String::Borrow(buffer);
    EXPECT_TRUE(s.IsBorrowed());
    EXPECT_EQ(s.SizeWord(), 2u * 7 + 1);
    String copy(s);
    EXPECT_EQ(copy.Data(), buffer);  // copies share the characters

    s = String("xy");
    EXPECT_STREQ(buffer, "xy");
    EXPECT_EQ(s.SizeWord(), 2u * 7 + 1);
    EXPECT_EQ(s.Data(), buffer);

    s.AssignText("12345678901");  // more than the window holds: cut to it
    EXPECT_STREQ(buffer, "123456");

    s = String();
    EXPECT_STREQ(buffer, "");

    String owning("QRS");
    s.Swap(owning);
    EXPECT_STREQ(buffer, "QRS");
    EXPECT_STREQ(owning.GetText(), "");
    EXPECT_FALSE(owning.IsBorrowed());

    String blockless;
    s.Swap(blockless);
    EXPECT_EQ(blockless, "QRS");
    EXPECT_STREQ(buffer, "");

    s.AppendText("long text that does not fit");  // stays within the window
    EXPECT_EQ(buffer[6], 0);
    EXPECT_EQ(s.SizeWord(), 2u * 7 + 1);
    EXPECT_EQ(String::Borrow(nullptr).Data(), nullptr);
}

TEST(String, Concatenation) {
    EXPECT_EQ(String::Concat(String("ab"), String("cd")), "abcd");
    EXPECT_EQ(String::ConcatText(String("ab"), nullptr), "ab");
    EXPECT_EQ(String::ConcatTextFirst("x", String("yz")), "xyz");
    EXPECT_EQ(String::Concat(String(), String()).Data(), nullptr);
    String joined = String("ab") + "c";
    EXPECT_EQ(joined.SizeWord(), 8u);
    EXPECT_EQ("a" + String("b") + String("c"), "abc");
}

struct EqualsCase {
    const char* string;
    const char* text;
    bool caseSensitive;
    uint32_t maxLen;
    uint32_t offset;
    bool expected;
};
void PrintTo(const EqualsCase& c, std::ostream* os) { *os << CaseText(c.string, "vs", c.text, c.caseSensitive ? "case" : "nocase", "max", c.maxLen, "from", c.offset); }

class StringEquals : public testing::TestWithParam<EqualsCase> {};

TEST_P(StringEquals, MatchesTextAndString) {
    const EqualsCase& c = GetParam();
    String s(c.string);
    EXPECT_EQ(s.Equals(c.text, c.caseSensitive, c.maxLen, c.offset), c.expected);
    EXPECT_EQ(s.EqualsString(String(c.text), c.caseSensitive, c.maxLen, c.offset), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StringEquals,
    testing::Values(EqualsCase{"Memory", "Memory", true, kNone, 0, true},
                    EqualsCase{"memory", "Memory", true, kNone, 0, false},
                    EqualsCase{"memory", "Memory", false, kNone, 0, true},
                    EqualsCase{"MEMORY[", "memory[", false, kNone, 0, true},
                    EqualsCase{"memory{", "memory[", false, kNone, 0, false},
                    EqualsCase{"upload file", "upload ", true, 7, 0, true},
                    EqualsCase{"upload", "upload ", true, 7, 0, false},
                    EqualsCase{"abc", "", true, kNone, 3, true},
                    EqualsCase{"abc", "xyz", true, 0, 3, true},
                    EqualsCase{"abc", "", true, kNone, 4, false},
                    EqualsCase{"abcdef", "cde", true, 3, 2, true},
                    EqualsCase{"abcdef", "cde", true, kNone, 2, false},
                    EqualsCase{"", "", true, kNone, 0, true},
                    EqualsCase{"ab", "abc", true, kNone, 0, false}));

TEST(String, EqualsNullText) {
    EXPECT_TRUE(String().Equals(nullptr));
    EXPECT_FALSE(String("a").Equals(nullptr));
}

TEST(String, StartsAndEndsWith) {
    String s("scene.xml");
    EXPECT_TRUE(s.EndsWith(".XML", false));
    EXPECT_FALSE(s.EndsWith(".XML", true));
    EXPECT_TRUE(s.EndsWith("", true));
    EXPECT_TRUE(s.EndsWith(nullptr, true));
    EXPECT_FALSE(s.EndsWith("xscene.xml", true));
    EXPECT_FALSE(s.StartsWith("scene.xml.bak", true));
    EXPECT_TRUE(s.StartsWith("SCENE", false));
    EXPECT_FALSE(s.StartsWith("SCENE", true));
    EXPECT_TRUE(s.StartsWith("scene.xml", true));
    EXPECT_TRUE(String().StartsWith("", true));
}

TEST(String, FindChar) {
    String s("abcabc");
    EXPECT_EQ(s.FindChar('c', kNone, 0), 5u);
    EXPECT_EQ(s.FindChar('c', 0, kNone), 2u);
    EXPECT_EQ(s.FindChar('z', 0, kNone), kNone);
    EXPECT_EQ(s.FindChar('a', 1, 2), kNone);
    EXPECT_EQ(s.FindChar('a', 4, 1), 3u);
    EXPECT_EQ(s.FindChar('a', 4, 6), kNone);  // backward needs to < length
    EXPECT_EQ(s.FindChar('a', 9, 8), kNone);
    EXPECT_EQ(s.FindChar('a', 6, 9), kNone);
    EXPECT_EQ(String().FindChar('a', kNone, 0), kNone);
    EXPECT_EQ(String().FindChar('a', 0, kNone), kNone);
}

struct ExtensionCase {
    const char* path;
    uint32_t first;
    uint32_t second;
};
void PrintTo(const ExtensionCase& c, std::ostream* os) { *os << CaseText(c.path); }

class StringExtensions : public testing::TestWithParam<ExtensionCase> {};

TEST_P(StringExtensions, FindsLastTwoDots) {
    uint32_t first = 0, second = 0;
    String(GetParam().path).FindExtensions(first, second);
    EXPECT_EQ(first, GetParam().first);
    EXPECT_EQ(second, GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Cases, StringExtensions,
                         testing::Values(ExtensionCase{"dir/model.scn.x", 13, 9},
                                         ExtensionCase{"dir.x/model", kNone, kNone},
                                         ExtensionCase{".x", 0, kNone},
                                         ExtensionCase{"a\\.b.c", 4, 2},
                                         ExtensionCase{"a.b/c\\d.e", 7, kNone},
                                         ExtensionCase{"x.y\\.e", 4, kNone},
                                         ExtensionCase{"", kNone, kNone},
                                         ExtensionCase{"name", kNone, kNone}));

TEST(String, SubstringAndLeft) {
    String s("abcdef");
    EXPECT_EQ(s.Substring(2, 3), "cd");
    EXPECT_EQ(s.Substring(2, 100), "cdef");
    EXPECT_TRUE(s.Substring(6, 8).IsEmpty());
    EXPECT_TRUE(s.Substring(3, 2).IsEmpty());
    EXPECT_EQ(s.Substring(3, 1), "def");  // wraps to the rest
    EXPECT_TRUE(String().Substring(0, 3).IsEmpty());
    EXPECT_EQ(s.Left(2), "ab");
    EXPECT_EQ(s.Left(99), "abcdef");
    EXPECT_EQ(s.Left(0).Data(), nullptr);
}

struct SplitCase {
    const char* text;
    bool found;
    std::vector<const char*> pieces;
};
void PrintTo(const SplitCase& c, std::ostream* os) { *os << CaseText(c.text); }

class StringSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(StringSplit, AppendsNonEmptyPieces) {
    const SplitCase& c = GetParam();
    StringArray out;
    out.Append(String("kept"));
    EXPECT_EQ(String(c.text).Split(out, ','), c.found);
    ASSERT_EQ(out.Count(), c.pieces.size() + 1);
    EXPECT_EQ(out[0], "kept");
    for (uint32_t i = 0; i < c.pieces.size(); ++i) EXPECT_EQ(out[i + 1], c.pieces[i]);
}

INSTANTIATE_TEST_SUITE_P(Cases, StringSplit,
                         testing::Values(SplitCase{"a,,b,", true, {"a", "b"}},
                                         SplitCase{"abc", false, {}},
                                         SplitCase{",", true, {}},
                                         SplitCase{",x", true, {"x"}},
                                         SplitCase{"one,two,three", true, {"one", "two", "three"}}));

TEST(String, SplitAnElementOfTheTarget) {
    StringArray out;
    out.Append(String("a,b,c"));
    EXPECT_TRUE(out[0].Split(out, ','));
    ASSERT_EQ(out.Count(), 4u);
    EXPECT_EQ(out[3], "c");
}

TEST(String, AppendChains) {
    String s("x");
    s.AppendText(" ").AppendReal(0.5f).AppendText(" ").AppendInteger(-3).AppendString(String());
    EXPECT_EQ(s, "x 0.5 -3");
    s.AppendString(s);
    EXPECT_EQ(s, "x 0.5 -3x 0.5 -3");
    String t;
    t += "ab";
    t += String("c");
    EXPECT_EQ(t, "abc");
    EXPECT_EQ(t.SizeWord(), 8u);
}

TEST(NumberText, Integers) {
    EXPECT_EQ(String().AppendInteger(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(String().AppendInteger(0), "0");
    EXPECT_EQ(String().AppendInteger(2147483647), "2147483647");
    EXPECT_EQ(String().AppendUnsigned(4294967295u), "4294967295");
    EXPECT_EQ(String().AppendUnsigned(0), "0");
}

struct RealCase {
    float value;
    const char* text;
};
void PrintTo(const RealCase& c, std::ostream* os) { *os << CaseText(c.value, "->", c.text); }

class NumberTextReal : public testing::TestWithParam<RealCase> {};

TEST_P(NumberTextReal, WritesPercentG) {
    EXPECT_STREQ(String().AppendReal(GetParam().value).GetText(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberTextReal,
    testing::Values(RealCase{0.5f, "0.5"}, RealCase{1.0f, "1"}, RealCase{380.0f, "380"},
                    RealCase{0.1f, "0.1"}, RealCase{3.14159274f, "3.14159"},
                    RealCase{100000.0f, "100000"}, RealCase{1000000.0f, "1e+006"},
                    RealCase{1234567.0f, "1.23457e+006"}, RealCase{0.0001f, "0.0001"},
                    RealCase{0.00001f, "1e-005"}, RealCase{-0.0f, "-0"},
                    RealCase{123456.7f, "123457"}, RealCase{999999.5f, "1e+006"},
                    RealCase{0.000123456f, "0.000123456"}, RealCase{3.4028235e38f, "3.40282e+038"},
                    RealCase{1e-45f, "1.4013e-045"}, RealCase{-2.5f, "-2.5"}));

TEST(NumberText, DecimalPointIgnoresLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma";
    String s = String().AppendReal(0.5f);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(s, "0.5");
}

}  // namespace
}  // namespace mireo
