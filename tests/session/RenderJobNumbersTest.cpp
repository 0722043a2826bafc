// Render job numbers, the stop-all request reaching running renders, and the
// stop message sent to a render server.

#include "session/RenderJobNumbers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "core/foundation/Socket.h"
#include "session/RenderList.h"

namespace mireo {
namespace {

TEST(RenderJobNumbersTest, NumbersGrowAndCommitsRestartWithEachNumber)
{
    SetRenderJobNumber(0, 0);
    EXPECT_EQ(GetRenderJobNumber(), 0u);
    EXPECT_EQ(NextRenderJobNumber(), 1u);
    EXPECT_EQ(NextRenderJobNumber(), 2u);
    EXPECT_EQ(GetRenderJobNumber(), 2u);
    EXPECT_NE(GetRenderJobStartTime(), 0u);

    EXPECT_EQ(IncrementCommitCounter(), 0u);
    EXPECT_EQ(GetCommitCounter(), 1u);
    EXPECT_EQ(IncrementCommitCounter(), 1u);

    SetRenderJobNumber(77, 12345);
    EXPECT_EQ(GetRenderJobNumber(), 77u);
    EXPECT_EQ(GetRenderJobStartTime(), 12345u);
    EXPECT_EQ(GetCommitCounter(), 0u);
    EXPECT_EQ(IncrementCommitCounter(), 0u);
    EXPECT_EQ(NextRenderJobNumber(), 78u);
    EXPECT_EQ(GetCommitCounter(), 0u);
}

TEST(RenderJobNumbersTest, NumbersIssuedFromManyThreadsAreUnique)
{
    SetRenderJobNumber(0, 0);
    constexpr int kThreads = 4;
    constexpr int kEach = 1000;
    std::vector<std::vector<uint32_t>> issued(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&issued, t] {
            for (int i = 0; i < kEach; ++i) {
                issued[t].push_back(NextRenderJobNumber());
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::vector<bool> seen(kThreads * kEach + 1, false);
    for (const auto& numbers : issued) {
        for (uint32_t number : numbers) {
            ASSERT_GE(number, 1u);
            ASSERT_LE(number, uint32_t(kThreads * kEach));
            EXPECT_FALSE(seen[number]) << number;
            seen[number] = true;
        }
    }
}

TEST(RenderJobNumbersTest, StopAllReachesARenderRunningOnAnotherThread)
{
    EXPECT_FALSE(RequestStopAllRenders());

    RenderJob job;
    job.ResetRunBytes();
    RenderList::Register(&job);
    std::atomic<bool> started{false};
    std::atomic<bool> ended{false};
    // A render loop that polls its job like the engines do.
    std::thread render([&] {
        started = true;
        while (job.MayContinue()) {
            std::this_thread::yield();
        }
        ended = true;
    });
    while (!started) {
        std::this_thread::yield();
    }
    EXPECT_TRUE(RequestStopAllRenders());
    render.join();
    EXPECT_TRUE(ended);
    EXPECT_EQ(job.running, 0);
    EXPECT_EQ(job.deviceStop, 1);
    ASSERT_TRUE(job.nodeStatus);
    EXPECT_EQ(job.nodeStatus->active, 0);
    RenderList::Unregister(&job);
    EXPECT_EQ(RenderList::Lock().Depth(), 0);
}

TEST(RenderJobNumbersTest, StopMessageCarriesTheJobNumber)
{
    SetRenderJobNumber(0x01020304u, 5);
    uint8_t message[16];
    std::memset(message, 0xAA, sizeof message);
    BuildStopMessage(message);
    const uint8_t expected[16] = {0x52, 0x4D, 24, 0, 0x04, 0x03, 0x02, 0x01, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(message, expected, sizeof message), 0);
}

TEST(RenderJobNumbersTest, SendStopToServerDeliversTheMessageOrReportsNoConnection)
{
    Socket server;
    uint16_t port = 0;
    for (uint16_t candidate = 47310; candidate < 47410 && port == 0; ++candidate) {
        if (server.Listen(candidate, "127.0.0.1")) {
            port = candidate;
        }
    }
    ASSERT_NE(port, 0);
    SetRenderJobNumber(9, 1);
    uint8_t received[16] = {};
    bool got = false;
    std::thread peer([&] {
        Socket connection;
        if (server.Accept(connection)) {
            got = connection.ReceiveAll(received, sizeof received, nullptr, 5);
        }
    });
    EXPECT_EQ(SendStopToServer(String("127.0.0.1"), port), 0);
    peer.join();
    ASSERT_TRUE(got);
    uint8_t expected[16];
    BuildStopMessage(expected);
    EXPECT_EQ(std::memcmp(received, expected, sizeof received), 0);
    server.Close();

    EXPECT_EQ(SendStopToServer(String("127.0.0.1"), port), 1);
}

}  // namespace
}  // namespace mireo
