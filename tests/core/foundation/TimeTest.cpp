#include "core/foundation/Time.h"

#include <ctime>

#include <gtest/gtest.h>

#include "core/foundation/String.h"
#include "tests/CaseText.h"

namespace mireo {
namespace {

struct DurationCase {
    uint32_t seconds;
    const char* text;
};
void PrintTo(const DurationCase& c, std::ostream* os) { *os << CaseText(c.seconds, "s"); }

class FormatDurationTest : public testing::TestWithParam<DurationCase> {};

TEST_P(FormatDurationTest, WritesHoursMinutesAndSeconds)
{
    EXPECT_STREQ(FormatDuration(GetParam().seconds).GetText(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Durations, FormatDurationTest,
                         testing::Values(DurationCase{0, "0s"}, DurationCase{59, "59s"},
                                         DurationCase{60, "1m 0s"}, DurationCase{3599, "59m 59s"},
                                         DurationCase{3600, "1h 0m 0s"}, DurationCase{3661, "1h 1m 1s"},
                                         DurationCase{90061, "25h 1m 1s"},
                                         DurationCase{0xFFFFFFFFu, "1193046h 28m 15s"}));

TEST(TimerTest, MillisecondsAdvanceAcrossASleep)
{
    InitTimer();
    uint32_t before = GetMilliseconds();
    SleepMicroseconds(25000);
    uint32_t elapsed = GetMilliseconds() - before;
    EXPECT_GE(elapsed, 25u);
    // A second InitTimer keeps the origin.
    InitTimer();
    EXPECT_GE(GetMilliseconds() - before, elapsed);
}

TEST(TimerTest, SystemFileTimeCountsFrom1601)
{
    const uint64_t fileTimeOf1970 = 116444736000000000ull;
    uint64_t fileTime = GetSystemFileTime();
    ASSERT_GT(fileTime, fileTimeOf1970);
    int64_t seconds = int64_t((fileTime - fileTimeOf1970) / 10000000);
    EXPECT_NEAR(double(seconds), double(time(nullptr)), 2.0);
}

}  // namespace
}  // namespace mireo
