#include "kernel/ConsoleLogSink.h"
#include "tests/CaseText.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace mireo {
namespace {

class RecordingView : public ConsoleLogSink::TextView {
public:
    void AppendText(const wchar_t* text, size_t length) override { appended.emplace_back(text, length); }
    std::vector<std::wstring> appended;
};

class ConsoleLogSinkTest : public testing::Test {
protected:
    RecordingView view;
    ConsoleLogSink sink{&view};
};

TEST_F(ConsoleLogSinkTest, Creation)
{
    EXPECT_TRUE(sink.IsEnabled());
    EXPECT_FALSE(sink.IsDeferred());
    EXPECT_EQ(sink.GetKind(), 11);
    EXPECT_EQ(sink.settings[0], 2u);
    EXPECT_EQ(sink.settings[1], 2u);
    EXPECT_EQ(sink.GetCountWord(), 0u);
}

struct WriteCase {
    const char* what;
    void (*write)(LogStream&);
    const wchar_t* shown;
};
void PrintTo(const WriteCase& c, std::ostream* os) { *os << CaseText(c.what); }

class ConsoleLogSinkWriteTest : public ConsoleLogSinkTest, public testing::WithParamInterface<WriteCase> {};

TEST_P(ConsoleLogSinkWriteTest, DirectWriteShowsTheText)
{
    GetParam().write(sink);
    ASSERT_EQ(view.appended.size(), 1u);
    EXPECT_EQ(view.appended[0], GetParam().shown);
    EXPECT_EQ(sink.QueuedCount(), 0u);
}

TEST_P(ConsoleLogSinkWriteTest, DeferredWriteQueuesTheText)
{
    sink.SetDeferred(true);
    GetParam().write(sink);
    EXPECT_TRUE(view.appended.empty());
    EXPECT_EQ(sink.QueuedCount(), 1u);
    sink.Flush();
    ASSERT_EQ(view.appended.size(), 1u);
    EXPECT_EQ(view.appended[0], GetParam().shown);
}

TEST_P(ConsoleLogSinkWriteTest, DisabledWriteChangesNothing)
{
    sink.SetEnabled(false);
    GetParam().write(sink);
    sink.SetDeferred(true);
    GetParam().write(sink);
    EXPECT_FALSE(sink.IsEnabled());
    EXPECT_EQ(sink.QueuedCount(), 0u);
    EXPECT_EQ(sink.QueueCapacity(), 0u);
    sink.Flush();
    EXPECT_TRUE(view.appended.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Writes, ConsoleLogSinkWriteTest,
    testing::Values(WriteCase{"text", [](LogStream& s) { s.WriteText("Rendering...\n"); }, L"Rendering...\n"},
                    WriteCase{"null text", [](LogStream& s) { s.WriteText(nullptr); }, L""},
                    WriteCase{"utf8", [](LogStream& s) { s.WriteText("Gr\xC3\xBC\xC3\x9F" "e"); }, L"Gr\u00FC\u00DFe"},
                    WriteCase{"unsigned", [](LogStream& s) { s.WriteUnsigned(4294967295u); }, L"4294967295"},
                    WriteCase{"integer", [](LogStream& s) { s.WriteInteger(-17); }, L"-17"},
                    WriteCase{"char", [](LogStream& s) { s.WriteChar('x'); }, L"x"},
                    WriteCase{"char low byte", [](LogStream& s) { s.WriteChar(0x141); }, L"A"},
                    WriteCase{"char zero", [](LogStream& s) { s.WriteChar(0); }, L""},
                    WriteCase{"float", [](LogStream& s) { s.WriteFloat(0.1f); }, L"0.1"},
                    WriteCase{"double", [](LogStream& s) { s.WriteDouble(1e-7); }, L"1e-007"},
                    WriteCase{"double digits", [](LogStream& s) { s.WriteDouble(0.1234564999); }, L"0.123456"},
                    WriteCase{"operator", [](LogStream& s) { s << 2.5; }, L"2.5"}),
    [](const testing::TestParamInfo<WriteCase>& info) {
        std::string name = info.param.what;
        for (char& c : name) {
            if (c == ' ') c = '_';
        }
        return name;
    });

TEST_F(ConsoleLogSinkTest, QueueKeepsItsSlotsAcrossFlushes)
{
    sink.SetDeferred(true);
    sink.WriteText("Pass ").WriteInteger(2).WriteFloat(0.5f);
    EXPECT_EQ(sink.QueuedCount(), 3u);
    sink.Flush();
    const std::vector<std::wstring> expected = {L"Pass ", L"2", L"0.5"};
    EXPECT_EQ(view.appended, expected);
    EXPECT_EQ(sink.QueuedCount(), 0u);
    EXPECT_EQ(sink.QueueCapacity(), 3u);

    // The next writes reuse the slots; more than three grow the queue.
    sink.WriteText("a").WriteText("b").WriteText("c");
    EXPECT_EQ(sink.QueueCapacity(), 3u);
    sink.WriteText("d");
    EXPECT_EQ(sink.QueueCapacity(), 7u);
    view.appended.clear();
    sink.Flush();
    const std::vector<std::wstring> next = {L"a", L"b", L"c", L"d"};
    EXPECT_EQ(view.appended, next);

    // Nothing queued: nothing happens.
    view.appended.clear();
    sink.Flush();
    EXPECT_TRUE(view.appended.empty());
}

TEST_F(ConsoleLogSinkTest, SwitchingDeferralOffAfterAFlushKeepsTheOrder)
{
    sink.SetDeferred(true);
    sink.WriteText("first");
    sink.Flush();
    sink.SetDeferred(false);
    sink.WriteText("second");
    const std::vector<std::wstring> expected = {L"first", L"second"};
    EXPECT_EQ(view.appended, expected);
}

TEST_F(ConsoleLogSinkTest, WritesFromManyThreadsAreAllQueued)
{
    sink.SetDeferred(true);
    constexpr int kThreads = 4;
    constexpr int kWrites = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this] {
            for (int i = 0; i < kWrites; ++i) sink.WriteInteger(i);
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(sink.QueuedCount(), uint32_t(kThreads * kWrites));
    sink.Flush();
    EXPECT_EQ(view.appended.size(), size_t(kThreads * kWrites));
}

TEST(LogStreamTest, NullStreamWritesNothing)
{
    LogStream& null = SharedNullLogStream();
    EXPECT_EQ(&null.WriteText("x").WriteInteger(1).WriteDouble(2.0), &null);
    EXPECT_EQ(null.GetKind(), 0);
    EXPECT_TRUE(null.IsEnabled());
    EXPECT_EQ(null.GetCountWord(), 0u);

    Ref<LogStream> sink;
    sink.InitNew(new ConsoleLogSink(nullptr));
    EXPECT_EQ(sink->GetCountWord(), 6u);
    sink->WriteText("no view");
    Ref<LogStream> empty;
    EXPECT_EQ(&OrDefault(empty), &null);
}

}  // namespace
}  // namespace mireo
