#include "core/foundation/WideText.h"

#include <gtest/gtest.h>

#include <cstring>

namespace mireo {
namespace {

TEST(WideTextTest, FromUtf8)
{
    struct Case {
        const char* utf8;
        const wchar_t* wide;
    };
    const Case cases[] = {
        {"", L""},
        {"plain", L"plain"},
        {"\xC3\xA9t\xC3\xA9", L"\u00E9t\u00E9"},
        {"\xE2\x82\xAC", L"\u20AC"},
        {"\xF0\x9F\x98\x80", L"\U0001F600"},
        {"a\xFF" "b", L"a\uFFFD" "b"},          // invalid lead byte
        {"\xE2\x82", L"\uFFFD"},                // truncated sequence
        {"\xC0\xAF", L"\uFFFD"},                // overlong
        {"\xED\xA0\x80", L"\uFFFD"},            // surrogate
        {"\xE2\x28\xA1", L"\uFFFD(\uFFFD"},     // broken continuation
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WideText::FromUtf8(c.utf8, std::strlen(c.utf8)), c.wide) << c.utf8;
    }
}

TEST(WideTextTest, ToUtf8RoundTrips)
{
    const wchar_t* texts[] = {L"", L"Rendering", L"\u00E9t\u00E9 \u20AC \U0001F600"};
    for (const wchar_t* text : texts) {
        const String utf8 = WideText::ToUtf8(text, std::wcslen(text));
        EXPECT_EQ(WideText::FromUtf8(utf8), text);
    }
    const wchar_t bad[] = {L'a', wchar_t(0xD800), wchar_t(0x110000)};
    EXPECT_TRUE(WideText::ToUtf8(bad, 3) == "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace mireo
