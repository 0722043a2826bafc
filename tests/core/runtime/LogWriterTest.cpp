#include <gtest/gtest.h>

#include <string>

#include "core/runtime/LogWriter.h"
#include "tests/CaseText.h"

namespace mireo {
namespace {

struct WriteCase {
    const char* name;
    void (*write)(LogStream&);
    const char* expected;
};
void PrintTo(const WriteCase& c, std::ostream* os) { *os << CaseText(c.name); }

class LogWriterOutputTest : public testing::TestWithParam<WriteCase> {};

TEST_P(LogWriterOutputTest, WritesToStandardOutput)
{
    LogWriter writer;
    testing::internal::CaptureStdout();
    GetParam().write(writer);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogWriterOutputTest,
    testing::Values(
        WriteCase{"chain", [](LogStream& s) { s.WriteText("a").WriteUnsigned(7).WriteText(" b").WriteText("\n"); },
                  "a7 b\n"},
        WriteCase{"negative", [](LogStream& s) { s.WriteInteger(-5); }, "-5"},
        WriteCase{"unsigned", [](LogStream& s) { s.WriteUnsigned(4294967295u); }, "4294967295"},
        WriteCase{"half", [](LogStream& s) { s.WriteFloat(0.5f); }, "0.5"},
        WriteCase{"one", [](LogStream& s) { s.WriteFloat(1.0f); }, "1"},
        WriteCase{"third", [](LogStream& s) { s.WriteFloat(1.0f / 3.0f); }, "0.333333"},
        WriteCase{"exponent", [](LogStream& s) { s.WriteFloat(1234567.0f); }, "1.23457e+006"},
        WriteCase{"small", [](LogStream& s) { s.WriteDouble(1e-7); }, "1e-007"},
        WriteCase{"char", [](LogStream& s) { s.WriteChar(0x141); }, "A"},
        WriteCase{"null text", [](LogStream& s) { s.WriteText(nullptr); }, ""}),
    [](const testing::TestParamInfo<WriteCase>& info) {
        std::string name = info.param.name;
        for (char& c : name) {
            c = c == ' ' ? '_' : c;
        }
        return name;
    });

TEST(LogWriterTest, DisabledWriterIgnoresEveryWrite)
{
    LogWriter writer;
    writer.SetEnabled(false);
    EXPECT_FALSE(writer.IsEnabled());
    testing::internal::CaptureStdout();
    LogStream& chained =
        writer.WriteText("x").WriteUnsigned(1).WriteInteger(-1).WriteChar('c').WriteDouble(2.0).WriteFloat(3.0f);
    writer.Flush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(&chained, &writer);
}

TEST(LogWriterTest, KindsAndSlots)
{
    LogStream silent;
    EXPECT_EQ(LogWriter().GetKind(), 2);
    EXPECT_EQ(silent.GetKind(), 0);

    // A reader of an empty slot leaves a silent stream there, which a later
    // writer creation keeps.
    Ref<LogStream> slot;
    LogStream::EnsureCreated(slot);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->GetKind(), 0);
    EXPECT_EQ(slot->GetCountWord(), 6u);
    LogStream* first = slot.Get();
    LogWriter::EnsureCreated(slot);
    EXPECT_EQ(slot.Get(), first);

    Ref<LogStream> empty;
    LogWriter::EnsureCreated(empty);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->GetKind(), LogWriter::kKind);
    EXPECT_TRUE(empty->IsEnabled());
}

}  // namespace
}  // namespace mireo
