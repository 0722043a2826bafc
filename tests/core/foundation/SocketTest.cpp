#include "core/foundation/Socket.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/foundation/FileSystem.h"
#include "core/foundation/String.h"

namespace mireo {
namespace {

// Loopback traffic only.
constexpr const char* kLoopback = "127.0.0.1";

std::vector<char> Pattern(uint64_t size)
{
    std::vector<char> bytes(size);
    for (uint64_t i = 0; i < size; ++i)
        bytes[i] = char('a' + (i * 7 + i / 251) % 26);
    return bytes;
}

// A connected pair on loopback: client -> server.
class SocketTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(listener_.Listen(0, kLoopback));
        port_ = listener_.GetLocalPort();
        ASSERT_NE(port_, 0);
        ASSERT_TRUE(client_.Connect(kLoopback, port_));
        String peer;
        ASSERT_TRUE(listener_.Accept(server_, &peer));
        EXPECT_STREQ(peer.GetText(), kLoopback);
        // Failing tests end in seconds, not in the default half minute.
        client_.SetTimeout(5000);
        server_.SetTimeout(5000);
    }

    std::string TempPath(const char* name)
    {
        if (folder_.empty()) {
            const char* temp = getenv("TMPDIR");
            std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/mireo-socket-XXXXXX";
            std::vector<char> buffer(pattern.begin(), pattern.end());
            buffer.push_back(0);
            EXPECT_NE(mkdtemp(buffer.data()), nullptr);
            folder_ = buffer.data();
        }
        return folder_ + "/" + name;
    }

    void TearDown() override
    {
        if (!folder_.empty())
            RemoveFolder(folder_.c_str(), true);
    }

    Socket listener_{1};
    Socket client_;
    Socket server_;
    uint16_t port_ = 0;
    std::string folder_;
};

TEST_F(SocketTest, MessagesRoundTrip)
{
    const uint64_t sizes[] = {0, 1, 1991, 1992, 1993, 4000, 65536, 65537, 300000};
    std::thread sender([&] {
        for (uint64_t size : sizes) {
            std::vector<char> body = Pattern(size);
            EXPECT_TRUE(client_.SendMessage(size, body.data())) << size;
        }
    });
    for (uint64_t size : sizes) {
        String message("previous");
        EXPECT_TRUE(server_.ReceiveMessage(message)) << size;
        std::vector<char> body = Pattern(size);
        ASSERT_EQ(message.Length(), size);
        EXPECT_TRUE(std::equal(body.begin(), body.end(), message.GetText())) << size;
    }
    sender.join();
}

TEST_F(SocketTest, MessageWireFormatIsLengthThenBytes)
{
    const char text[] = "status";
    ASSERT_TRUE(client_.SendMessage(6, text));
    unsigned char wire[14];
    uint64_t received = 0;
    ASSERT_TRUE(server_.ReceiveAll(wire, sizeof wire, &received, 10));
    EXPECT_EQ(received, sizeof wire);
    const unsigned char length[8] = {6, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(memcmp(wire, length, 8), 0);
    EXPECT_EQ(memcmp(wire + 8, text, 6), 0);
}

TEST_F(SocketTest, FilesRoundTrip)
{
    const uint64_t block = Socket::kFileBlock - 8;  // file bytes in the first block
    const uint64_t sizes[] = {0, 1, block, block + 1, 2 * uint64_t(Socket::kFileBlock)};
    for (uint64_t size : sizes) {
        std::vector<char> content = Pattern(size);
        std::string source = TempPath("source");
        std::string target = TempPath("target");
        FILE* file = OpenFile(source.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(WriteFileData(content.data(), 1, size, file), size);
        fclose(file);

        bool sent = false;
        std::thread sender([&] { sent = client_.SendFile(source.c_str()); });
        EXPECT_TRUE(server_.ReceiveFile(target.c_str())) << size;
        sender.join();
        EXPECT_TRUE(sent) << size;

        std::vector<char> copy(size + 1);
        file = OpenFile(target.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(ReadFileData(copy.data(), 1, size + 1, file), size);
        fclose(file);
        EXPECT_TRUE(std::equal(content.begin(), content.end(), copy.begin())) << size;
    }
    EXPECT_FALSE(client_.SendFile(TempPath("missing").c_str()));
}

TEST_F(SocketTest, RawBytesGoStraightToAFile)
{
    std::vector<char> content = Pattern(5001);
    ASSERT_TRUE(client_.SendAll(content.data(), content.size(), nullptr, 10));
    std::string target = TempPath("raw");
    ASSERT_TRUE(server_.ReceiveToFile(target.c_str(), 5001));
    FILE* file = OpenFile(target.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::vector<char> copy(6000);
    EXPECT_EQ(ReadFileData(copy.data(), 1, copy.size(), file), 5001u);
    fclose(file);
    EXPECT_EQ(memcmp(copy.data(), content.data(), 5001), 0);
    EXPECT_TRUE(server_.ReceiveToFile(TempPath("empty").c_str(), 0));
    EXPECT_TRUE(FileExists(TempPath("empty").c_str()));
}

TEST_F(SocketTest, AnnouncedLengthAboveTheLimitIsRefused)
{
    // The body is never sent: reading it would wait for the time-out, and
    // allocating a terabyte would fail under the sanitizer.
    for (uint64_t length : {uint64_t(1) << 40, ~uint64_t(0), Socket::kDefaultMessageLimit + 1}) {
        ASSERT_TRUE(client_.SendAll(&length, sizeof length, nullptr, 10));
        String message("kept");
        EXPECT_FALSE(server_.ReceiveMessage(message)) << length;
        EXPECT_STREQ(message.GetText(), "kept");
    }
    server_.SetMessageLimit(3);
    ASSERT_TRUE(client_.SendMessage(3, "abc"));
    ASSERT_TRUE(client_.SendMessage(4, "abcd"));
    String message;
    EXPECT_TRUE(server_.ReceiveMessage(message));
    EXPECT_STREQ(message.GetText(), "abc");
    EXPECT_FALSE(server_.ReceiveMessage(message));
    EXPECT_STREQ(message.GetText(), "abc");
}

TEST_F(SocketTest, SilentPeerTimesOut)
{
    server_.SetTimeout(100);
    String message("kept");
    EXPECT_FALSE(server_.ReceiveMessage(message));
    EXPECT_STREQ(message.GetText(), "kept");
    char buffer[4];
    uint64_t received = 99;
    // Even the endless retry budget ends when the peer stays silent.
    EXPECT_FALSE(server_.ReceiveAll(buffer, sizeof buffer, &received, Socket::kNoTimeout));
    EXPECT_EQ(received, 0u);

    // A message that stops halfway leaves the String as it was.
    const uint64_t length = 10;
    ASSERT_TRUE(client_.SendAll(&length, sizeof length, nullptr, 10));
    ASSERT_TRUE(client_.SendAll("abc", 3, nullptr, 10));
    EXPECT_FALSE(server_.ReceiveMessage(message));
    EXPECT_STREQ(message.GetText(), "kept");
}

uint64_t ResidentBytes()
{
    FILE* file = fopen("/proc/self/statm", "r");
    unsigned long long size = 0, resident = 0;
    if (file) {
        if (fscanf(file, "%llu %llu", &size, &resident) != 2)
            resident = 0;
        fclose(file);
    }
    return resident * uint64_t(sysconf(_SC_PAGESIZE));
}

TEST_F(SocketTest, AnnouncedLengthIsNotCommittedBeforeTheBytesArrive)
{
    // A peer announces the largest accepted message, sends 3 bytes and closes.
    const uint64_t length = Socket::kDefaultMessageLimit;
    ASSERT_EQ(server_.GetMessageLimit(), length);
    ASSERT_TRUE(client_.SendAll(&length, sizeof length, nullptr, 10));
    ASSERT_TRUE(client_.SendAll("abc", 3, nullptr, 10));
    client_.Close();
    String message("kept");
    uint64_t before = ResidentBytes();
    ASSERT_GT(before, 0u);
    EXPECT_FALSE(server_.ReceiveMessage(message));
    uint64_t after = ResidentBytes();
    EXPECT_LT(after, before + (uint64_t(2) << 20)) << "grew by " << (after - before) << " bytes";
    EXPECT_STREQ(message.GetText(), "kept");
}

TEST_F(SocketTest, ClosedPeerEndsTransfers)
{
    ASSERT_TRUE(client_.SendAll("hello", 5, nullptr, 10));
    client_.Close();
    char buffer[10];
    uint64_t received = 0;
    EXPECT_FALSE(server_.ReceiveAll(buffer, sizeof buffer, &received, Socket::kNoTimeout));
    EXPECT_EQ(received, 5u);
    String message;
    EXPECT_FALSE(server_.ReceiveMessage(message));

    // Writing to a closed connection fails instead of raising SIGPIPE.
    std::vector<char> data(8 << 20);
    uint64_t sent = 0;
    EXPECT_FALSE(server_.SendAll(data.data(), data.size(), &sent, Socket::kNoTimeout));
    EXPECT_LT(sent, data.size());
    EXPECT_FALSE(server_.SendMessage(3, "abc"));
    EXPECT_FALSE(client_.SendAll("x", 1, nullptr, 0));  // closed socket
}

TEST_F(SocketTest, ZeroLengthTransfers)
{
    uint64_t count = 7;
    EXPECT_TRUE(client_.SendAll(nullptr, 0, &count, 0));
    EXPECT_EQ(count, 0u);
    count = 7;
    EXPECT_FALSE(server_.ReceiveAll(nullptr, 0, &count, 0));
    EXPECT_EQ(count, 0u);
}

TEST_F(SocketTest, AcceptClosesTheTargetsOldConnection)
{
    Socket second;
    ASSERT_TRUE(second.Connect("localhost", port_));
    ASSERT_TRUE(listener_.Accept(server_, nullptr));
    // The first client sees the end of its stream.
    pollfd wait{client_.GetHandle(), POLLIN, 0};
    ASSERT_EQ(poll(&wait, 1, 5000), 1);
    char byte;
    EXPECT_EQ(recv(client_.GetHandle(), &byte, 1, MSG_DONTWAIT), 0);
    // The new connection works.
    ASSERT_TRUE(second.SendMessage(2, "ok"));
    String message;
    EXPECT_TRUE(server_.ReceiveMessage(message));
    EXPECT_STREQ(message.GetText(), "ok");
}

TEST(SocketConnectionTest, ConnectWithNobodyListeningFails)
{
    Socket probe;
    ASSERT_TRUE(probe.Listen(0, kLoopback));
    uint16_t port = probe.GetLocalPort();
    probe.Close();
    EXPECT_FALSE(probe.IsOpen());
    Socket client;
    EXPECT_FALSE(client.Connect(kLoopback, port));
    EXPECT_FALSE(client.Connect("", port));
    Socket none;
    Socket target;
    EXPECT_FALSE(none.Accept(target, nullptr));
    EXPECT_FALSE(target.IsOpen());
}

TEST(SocketConnectionTest, AcceptGivesUpAfterTheTimeout)
{
    Socket listener(1);
    ASSERT_TRUE(listener.Listen(0, kLoopback));
    EXPECT_EQ(listener.GetTimeout(), Socket::kDefaultTimeoutMilliseconds);
    listener.SetTimeout(50);
    Socket target;
    EXPECT_FALSE(listener.Accept(target, nullptr));
    EXPECT_FALSE(target.IsOpen());
    // A client that comes later is still accepted.
    Socket client;
    ASSERT_TRUE(client.Connect(kLoopback, listener.GetLocalPort()));
    EXPECT_TRUE(listener.Accept(target, nullptr));
}

TEST(SocketConnectionTest, ConnectGivesUpWhenThePeerNeverAnswers)
{
    // A listener that never accepts: once its queue is full its host drops
    // further connection requests, so a connect gets no answer at all.
    Socket listener(1);
    ASSERT_TRUE(listener.Listen(0, kLoopback));
    uint16_t port = listener.GetLocalPort();
    std::vector<Socket> queued(64);
    bool gaveUp = false;
    for (Socket& client : queued) {
        if (!client.Connect(kLoopback, port, 100)) {
            gaveUp = true;
            break;
        }
    }
    EXPECT_TRUE(gaveUp);
}

TEST(SocketConnectionTest, DatagramTimeoutDoesNotOutliveItsSocket)
{
    Socket listener(1);
    ASSERT_TRUE(listener.Listen(0, kLoopback));
    Socket socket;
    ASSERT_TRUE(socket.BindDatagram(0, kLoopback));
    EXPECT_EQ(socket.GetTimeout(), Socket::kDatagramTimeoutMilliseconds);
    ASSERT_TRUE(socket.Connect(kLoopback, listener.GetLocalPort()));
    EXPECT_EQ(socket.GetTimeout(), Socket::kDefaultTimeoutMilliseconds);
    Socket server;
    ASSERT_TRUE(listener.Accept(server, nullptr));
    // An answer that takes longer than the datagram time-out still arrives.
    std::thread answer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(server.SendMessage(2, "ok"));
    });
    String message;
    EXPECT_TRUE(socket.ReceiveMessage(message));
    answer.join();
    EXPECT_STREQ(message.GetText(), "ok");
}

TEST(SocketDatagramTest, BroadcastReachesABoundReceiver)
{
    // A broadcast on the loopback network only.
    const char* broadcast = "127.255.255.255";
    Socket receiver;
    ASSERT_TRUE(receiver.BindDatagram(0, broadcast));
    uint16_t port = receiver.GetLocalPort();
    Socket sender;
    ASSERT_TRUE(sender.OpenBroadcast());

    char buffer[16] = {};
    EXPECT_FALSE(receiver.ReceiveDatagram(buffer, sizeof buffer, nullptr));  // nothing waiting

    const char beacon[16] = "MR beacon";
    ASSERT_TRUE(sender.SendBroadcast(port, beacon, sizeof beacon, broadcast));
    String from;
    bool received = false;
    for (int attempt = 0; attempt < 500 && !received; ++attempt)
        received = receiver.ReceiveDatagram(buffer, sizeof buffer, &from);
    ASSERT_TRUE(received);
    EXPECT_STREQ(buffer, "MR beacon");
    EXPECT_STREQ(from.GetText(), kLoopback);

    // A datagram larger than the buffer is refused (and consumed); the next one arrives.
    const char large[32] = "too large";
    ASSERT_TRUE(sender.SendBroadcast(port, large, sizeof large, broadcast));
    ASSERT_TRUE(sender.SendBroadcast(port, beacon, sizeof beacon, broadcast));
    EXPECT_FALSE(receiver.ReceiveDatagram(buffer, sizeof buffer, nullptr));
    EXPECT_TRUE(receiver.ReceiveDatagram(buffer, sizeof buffer, nullptr));
    EXPECT_FALSE(sender.SendBroadcast(port, beacon, -1, broadcast));
}

TEST(HostLookupTest, ResolvesDottedAndLocalNames)
{
    EXPECT_STREQ(GetAddressOfHost(kLoopback).GetText(), kLoopback);
    String local = GetAddressOfHost("localhost");
    EXPECT_TRUE(local.StartsWith("127.")) << local.GetText();
    EXPECT_TRUE(GetAddressOfHost("").IsEmpty());
    EXPECT_TRUE(GetAddressOfHost(nullptr).IsEmpty());
    EXPECT_TRUE(GetHostNameOfAddress("not an address").IsEmpty());
}

}  // namespace
}  // namespace mireo
