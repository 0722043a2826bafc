#pragma once

#include <cstdint>
#include <cstdio>

namespace mireo {

class String;

// IPv4 endpoint: TCP connections with the message and file framings, and UDP
// datagrams for the server beacon. One thread uses a Socket at a time.
//
// Message on the stream: u64 length L (little-endian), then L bytes, sent in
// units of 2000 bytes. File: u64 size S, then S bytes in blocks of 1,024,000.
//
// Every wait for the peer, read or write, is bounded by the socket's time-out
// (SetTimeout); when it passes the transfer gives up. ReceiveMessage refuses
// an announced length above the message limit without allocating it and grows
// its block only as the body arrives; a failed receive leaves the String as
// it was.
class Socket {
public:
    static constexpr uint32_t kNoTimeout = 0xFFFFFFFFu;
    static constexpr uint32_t kDefaultTimeoutMilliseconds = 30000;
    static constexpr uint32_t kDatagramTimeoutMilliseconds = 2;
    static constexpr uint64_t kDefaultMessageLimit = uint64_t(256) << 20;
    // The longest text a String holds.
    static constexpr uint64_t kMaxMessageLimit = 0x7FFFFFFEu;
    static constexpr uint32_t kMessageUnit = 2000;
    static constexpr uint32_t kFileBlock = 1024000;
    // Failures tolerated by the framed transfers, in seconds.
    static constexpr uint32_t kFramedRetrySeconds = 10;

    explicit Socket(int listening = 0) : listening_(listening) {}
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;
    ~Socket() { Destroy(); }

    // Lifetime and connection. Each opening operation closes this Socket
    // first and sets the default time-out again.
    void Close();
    bool Disconnect();
    void Destroy() { Close(); }
    // TCP, bound to any address (or the given dotted address), backlog 10.
    bool Listen(uint16_t port, const char* address = nullptr);
    // Waits for a connection, at most this socket's time-out, and hands it
    // to target (with the default time-out); the peer's dotted address goes
    // into peer when given. On failure the target is untouched.
    bool Accept(Socket& target, String* peer = nullptr);
    // host: a dotted address or a host name (its first IPv4 address). Gives
    // up when the peer has not answered within the time-out (kNoTimeout: never).
    bool Connect(const char* host, uint16_t port,
                 uint32_t timeoutMilliseconds = kDefaultTimeoutMilliseconds);
    bool OpenBroadcast();
    bool SendBroadcast(uint16_t port, const void* data, int32_t length,
                       const char* address = "255.255.255.255");
    // UDP, bound to any address (or the given one), with a 2 ms time-out.
    bool BindDatagram(uint16_t port, const char* address = nullptr);
    // One datagram of at most size bytes; false when none came within the
    // time-out or it was larger than size.
    bool ReceiveDatagram(void* buffer, int32_t size, String* sender = nullptr);

    // Whole-buffer transfers. A failed call that may heal is retried every
    // millisecond until retrySeconds of failures have passed (-1 for ever,
    // 0 never); the count moved goes into the output when given.
    bool SendAll(const void* data, uint64_t length, uint64_t* sent, uint32_t retrySeconds);
    bool ReceiveAll(void* buffer, uint64_t length, uint64_t* received, uint32_t retrySeconds);

    // Framings.
    bool SendMessage(uint64_t length, const void* bytes);
    bool ReceiveMessage(String& message);
    bool SendFile(const char* path);
    bool ReceiveFile(const char* path);
    // Exactly count raw bytes into a new file.
    bool ReceiveToFile(const char* path, int64_t count);

    // Longest wait for the peer in one read or write, kNoTimeout for none.
    void SetTimeout(uint32_t milliseconds) { timeout_ = milliseconds; }
    uint32_t GetTimeout() const { return timeout_; }
    // Longest message ReceiveMessage accepts (at most kMaxMessageLimit).
    void SetMessageLimit(uint64_t bytes) { messageLimit_ = bytes < kMaxMessageLimit ? bytes : kMaxMessageLimit; }
    uint64_t GetMessageLimit() const { return messageLimit_; }

    bool IsOpen() const { return handle_ >= 0; }
    int GetHandle() const { return handle_; }
    int IsListening() const { return listening_; }
    // The bound local port, 0 when closed.
    uint16_t GetLocalPort() const;

private:
    bool Open(int type, int protocol);
    bool WaitReady(bool writing) const;
    bool Transfer(bool sending, char* data, uint64_t length, uint64_t* moved, uint32_t retrySeconds);
    bool SendFramed(const void* data, uint64_t length);
    bool ReceiveFramed(void* buffer, uint64_t length);
    bool ReceiveIntoFile(FILE* file, uint64_t count, char* buffer, uint64_t bufferSize);

    int handle_ = -1;
    int listening_ = 0;
    uint32_t timeout_ = kDefaultTimeoutMilliseconds;
    uint64_t messageLimit_ = kDefaultMessageLimit;
};

// The dotted text of the host's first IPv4 address, or the empty String.
String GetAddressOfHost(const char* host);
// The host name the platform finds for a dotted address, or the empty String.
String GetHostNameOfAddress(const char* address);

}  // namespace mireo
