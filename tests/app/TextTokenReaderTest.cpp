#include "app/console/TextTokenReader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/CaseText.h"

namespace mireo {
namespace {

struct TokenCase {
    const char* input;
    char delimiter;
    const char* first;
    int rule;
    const char* rest;  // what the stream still holds after the first call
};

std::ostream& operator<<(std::ostream& out, const TokenCase& c)
{
    return out << CaseText(c.input, c.delimiter);
}

std::string Rest(std::istream& in)
{
    std::string rest;
    for (int c = in.get(); c != EOF; c = in.get()) rest += char(c);
    return rest;
}

class TokenRules : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenRules, ReadsOneTokenAndLeavesTheRest)
{
    const TokenCase& c = GetParam();
    std::istringstream in(c.input);
    String token("stale");
    EXPECT_EQ(ReadStreamToken(in, token, c.delimiter), c.rule);
    EXPECT_STREQ(token.GetText(), c.first);
    EXPECT_EQ(Rest(in), c.rest);
}

INSTANTIATE_TEST_SUITE_P(
    Delimiters, TokenRules,
    ::testing::Values(TokenCase{"  first second", '$', "first", ' ', "second"},
                      TokenCase{"  my scene.scn", '%', "my scene.scn", '\t', ""},
                      TokenCase{"one name\tother", '%', "one name", '\t', "other"},
                      TokenCase{"x \"a b\"", '$', "x", ' ', "\"a b\""},
                      TokenCase{"x \"a b\"", '%', "x \"a b\"", '\t', ""},
                      TokenCase{"\"a b\" c", '$', "a b", '"', " c"},
                      TokenCase{"\"a b\" c", '%', "a b", '"', " c"},
                      // The closing quote is the opening one, whatever was named.
                      TokenCase{"'it\"s' x", '"', "it\"s", '"', " x"},
                      TokenCase{"'open to the end", '$', "open to the end", '\'', ""},
                      // A quoted rule on unquoted input reads nothing.
                      TokenCase{"  word", '"', "", '"', "word"},
                      TokenCase{"a\tb", ' ', "a", ' ', "b"},
                      TokenCase{"a b\tc", '\t', "a b", '\t', "c"},
                      TokenCase{"", '$', "", '$', ""},
                      TokenCase{"", '"', "", '"', ""},
                      TokenCase{"   ", ' ', "", ' ', ""}));

TEST(TextTokenReaderTest, SecondCallsReadTheNextToken)
{
    std::istringstream words("  first second");
    String token;
    ReadStreamToken(words, token, '$');
    ReadStreamToken(words, token, '$');
    EXPECT_STREQ(token.GetText(), "second");

    std::istringstream names("first name\tsecond name");
    ReadStreamToken(names, token, '%');
    ReadStreamToken(names, token, '%');
    EXPECT_STREQ(token.GetText(), "second name");
    // Exhausted: every rule gives the empty token.
    for (char delimiter : {'$', '%', '"', '\'', ' ', '\t'}) {
        ReadStreamToken(names, token, delimiter);
        EXPECT_TRUE(token.IsEmpty()) << delimiter;
    }
}

TEST(TextTokenReaderTest, LineEndsAreReportedAndScratchIsReused)
{
    std::istringstream in("upload\nnext\r\nlast");
    ByteArray scratch;
    String token;
    bool endOfLine = false;
    ReadStreamLine(in, token, scratch, ' ', endOfLine);
    EXPECT_STREQ(token.GetText(), "upload");
    EXPECT_TRUE(endOfLine);
    ReadStreamLine(in, token, scratch, ' ', endOfLine);
    EXPECT_STREQ(token.GetText(), "next");
    EXPECT_TRUE(endOfLine);
    ReadStreamLine(in, token, scratch, ' ', endOfLine);
    EXPECT_STREQ(token.GetText(), "last");
    EXPECT_FALSE(endOfLine);

    // A failed stream reads nothing.
    std::istringstream failed("word");
    failed.setstate(std::ios::failbit);
    ReadStreamLine(failed, token, scratch, '$', endOfLine);
    EXPECT_TRUE(token.IsEmpty());
}

TEST(TextTokenReaderTest, BoundedStrLen)
{
    EXPECT_EQ(BoundedStrLen("upload ", uint32_t(-1)), 7u);
    EXPECT_EQ(BoundedStrLen("upload ", 3), 3u);
    EXPECT_EQ(BoundedStrLen(nullptr, 10), 0u);
    EXPECT_EQ(BoundedStrLen("", 10), 0u);
}

}  // namespace
}  // namespace mireo
