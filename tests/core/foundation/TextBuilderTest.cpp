#include "core/foundation/TextBuilder.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/foundation/String.h"

namespace mireo {
namespace {

TEST(TextBuilderTest, PiecesMatchTheStringFormats)
{
    const float reals[] = {0.0f, -0.0f, 1.5f, 3.14159274f, 1e6f, -1e-5f, 1e38f,
                           std::numeric_limits<float>::infinity(), std::nanf("")};
    TextBuilder built;
    String appended;
    for (float real : reals) {
        built.AppendReal(real).AppendText(" ");
        appended.AppendReal(real).AppendText(" ");
    }
    built.AppendInteger(-2147483647 - 1).AppendUnsigned(4294967295u).AppendString(String("|end"));
    appended.AppendInteger(-2147483647 - 1).AppendUnsigned(4294967295u).AppendText("|end");
    EXPECT_STREQ(built.GetText(), appended.GetText());
    EXPECT_EQ(built.Length(), appended.Length());
}

TEST(TextBuilderTest, AppendToAddsAfterTheTarget)
{
    TextBuilder text;
    text.AppendText(nullptr).AppendChars("abc", 2).AppendText("");
    String target("x: ");
    EXPECT_STREQ(text.AppendTo(target).GetText(), "x: ab");
    String empty;
    EXPECT_STREQ(TextBuilder().AppendTo(empty).GetText(), "");
}

}  // namespace
}  // namespace mireo
