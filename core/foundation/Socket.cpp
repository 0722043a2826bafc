#include "core/foundation/Socket.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/foundation/FileSystem.h"
#include "core/foundation/String.h"
#include "core/foundation/Time.h"

namespace mireo {

namespace {

constexpr uint64_t kMaxCall = uint64_t(1) << 30;
// First block of a message body; it doubles while more arrives.
constexpr uint64_t kMessageGrowth = uint64_t(64) << 10;

// A dotted address, or else the first IPv4 address of a host name.
bool ResolveAddress(const char* host, in_addr& address)
{
    if (!host || !*host)
        return false;
    if (inet_aton(host, &address))
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
        return false;
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

sockaddr_in MakeAddress(in_addr address, uint16_t port)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_port = htons(port);
    result.sin_addr = address;
    return result;
}

// Any address, or the given dotted one, at the port.
bool LocalAddress(const char* address, uint16_t port, sockaddr_in& result)
{
    in_addr local{htonl(INADDR_ANY)};
    if (address && !inet_aton(address, &local))
        return false;
    result = MakeAddress(local, port);
    return true;
}

void StoreDotted(const sockaddr_in& address, String* text)
{
    if (!text)
        return;
    char dotted[INET_ADDRSTRLEN];
    text->AssignText(inet_ntop(AF_INET, &address.sin_addr, dotted, sizeof dotted));
}

bool SetOption(int handle, int name, int value)
{
    return setsockopt(handle, SOL_SOCKET, name, &value, sizeof value) == 0;
}

bool SetBlocking(int handle, bool blocking)
{
    int flags = fcntl(handle, F_GETFL);
    if (flags < 0)
        return false;
    flags = blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK;
    return fcntl(handle, F_SETFL, flags) == 0;
}

bool SetTimeOption(int handle, int name, uint32_t milliseconds)
{
    timeval wait{time_t(milliseconds / 1000), suseconds_t(milliseconds % 1000) * 1000};
    return setsockopt(handle, SOL_SOCKET, name, &wait, sizeof wait) == 0;
}

// Errors after which another try may succeed; every other error is final.
bool MayHeal(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR || error == ENOBUFS ||
           error == ENOMEM;
}

}  // namespace

Socket::Socket(Socket&& other) noexcept
    : handle_(other.handle_), listening_(other.listening_), timeout_(other.timeout_),
      messageLimit_(other.messageLimit_)
{
    other.handle_ = -1;
}

Socket& Socket::operator=(Socket&& other) noexcept
{
    if (this != &other) {
        Close();
        handle_ = other.handle_;
        listening_ = other.listening_;
        timeout_ = other.timeout_;
        messageLimit_ = other.messageLimit_;
        other.handle_ = -1;
    }
    return *this;
}

void Socket::Close()
{
    if (handle_ < 0)
        return;
    shutdown(handle_, SHUT_WR);
    close(handle_);
    handle_ = -1;
}

bool Socket::Disconnect()
{
    Close();
    return true;
}

bool Socket::Open(int type, int protocol)
{
    Close();
    // A time-out set for an earlier socket (such as the datagram one) does
    // not carry over.
    timeout_ = kDefaultTimeoutMilliseconds;
    handle_ = socket(AF_INET, type | SOCK_CLOEXEC, protocol);
    return handle_ >= 0;
}

uint16_t Socket::GetLocalPort() const
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (handle_ < 0 || getsockname(handle_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return 0;
    return ntohs(address.sin_port);
}

bool Socket::Listen(uint16_t port, const char* address)
{
    sockaddr_in bound;
    return LocalAddress(address, port, bound) && Open(SOCK_STREAM, 0) && SetOption(handle_, SO_REUSEADDR, 1) &&
           bind(handle_, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) == 0 &&
           listen(handle_, 10) == 0;
}

bool Socket::Accept(Socket& target, String* peer)
{
    if (handle_ < 0)
        return false;
    sockaddr_in address{};
    int connection = -1;
    // The listening socket does not block, so a connection that vanishes
    // between the wait and accept means waiting again, not hanging.
    while (connection < 0) {
        if (!SetBlocking(handle_, false) || !WaitReady(false))
            return false;
        socklen_t size = sizeof address;
        connection = accept4(handle_, reinterpret_cast<sockaddr*>(&address), &size, SOCK_CLOEXEC);
        if (connection < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK &&
            errno != ECONNABORTED)
            return false;
    }
    target.Close();
    target.handle_ = connection;
    target.timeout_ = kDefaultTimeoutMilliseconds;
    StoreDotted(address, peer);
    return true;
}

bool Socket::Connect(const char* host, uint16_t port, uint32_t timeoutMilliseconds)
{
    if (!Open(SOCK_STREAM, 0))
        return false;
    in_addr remote;
    if (!ResolveAddress(host, remote) || !SetOption(handle_, SO_REUSEADDR, 1) ||
        !SetBlocking(handle_, false))
        return false;
    sockaddr_in address = MakeAddress(remote, port);
    if (connect(handle_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS && errno != EINTR)
            return false;
        // The connection goes on; wait at most the time-out for its outcome.
        uint32_t transferTimeout = timeout_;
        timeout_ = timeoutMilliseconds;
        bool ready = WaitReady(true);
        timeout_ = transferTimeout;
        int error = 0;
        socklen_t size = sizeof error;
        if (!ready || getsockopt(handle_, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
            return false;
    }
    return SetBlocking(handle_, true);
}

bool Socket::OpenBroadcast()
{
    return Open(SOCK_DGRAM, 0) && SetOption(handle_, SO_REUSEADDR, 1) &&
           SetOption(handle_, SO_BROADCAST, 1);
}

bool Socket::SendBroadcast(uint16_t port, const void* data, int32_t length, const char* address)
{
    in_addr remote;
    if (handle_ < 0 || length < 0 || (!data && length > 0) || !ResolveAddress(address, remote))
        return false;
    sockaddr_in target = MakeAddress(remote, port);
    return sendto(handle_, data, size_t(length), MSG_NOSIGNAL,
                  reinterpret_cast<const sockaddr*>(&target), sizeof target) >= 0;
}

bool Socket::BindDatagram(uint16_t port, const char* address)
{
    sockaddr_in bound;
    if (!LocalAddress(address, port, bound) || !Open(SOCK_DGRAM, IPPROTO_UDP))
        return false;
    timeout_ = kDatagramTimeoutMilliseconds;
    return SetOption(handle_, SO_REUSEADDR, 1) &&
           SetTimeOption(handle_, SO_RCVTIMEO, kDatagramTimeoutMilliseconds) &&
           SetTimeOption(handle_, SO_SNDTIMEO, kDatagramTimeoutMilliseconds) &&
           bind(handle_, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) == 0;
}

bool Socket::ReceiveDatagram(void* buffer, int32_t size, String* sender)
{
    if (size < 0 || (!buffer && size > 0) || !WaitReady(false))
        return false;
    sockaddr_in address{};
    socklen_t addressSize = sizeof address;
    // MSG_TRUNC reports the whole datagram's size, so a larger one is refused.
    ssize_t received = recvfrom(handle_, buffer, size_t(size), MSG_DONTWAIT | MSG_TRUNC,
                                reinterpret_cast<sockaddr*>(&address), &addressSize);
    if (received < 0 || received > size)
        return false;
    StoreDotted(address, sender);
    return true;
}

// Waits until the peer lets a call move data, at most the socket's time-out.
bool Socket::WaitReady(bool writing) const
{
    if (handle_ < 0)
        return false;
    pollfd wait{handle_, short(writing ? POLLOUT : POLLIN), 0};
    uint32_t start = GetMilliseconds();
    for (;;) {
        int limit = -1;
        if (timeout_ != kNoTimeout) {
            uint32_t waited = GetMilliseconds() - start;
            limit = waited >= timeout_ ? 0 : int(std::min<uint32_t>(timeout_ - waited, INT_MAX));
        }
        int ready = poll(&wait, 1, limit);
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool Socket::Transfer(bool sending, char* data, uint64_t length, uint64_t* moved,
                      uint32_t retrySeconds)
{
    uint64_t done = 0;
    bool ok = sending;  // a length of 0 sends nothing and receives nothing
    bool failing = false;
    uint32_t firstFailure = 0;
    while (done < length) {
        ok = false;
        // A peer that stays silent past the time-out ends the transfer.
        if (!WaitReady(sending))
            break;
        size_t piece = size_t(std::min(length - done, kMaxCall));
        ssize_t result = sending ? send(handle_, data + done, piece, MSG_NOSIGNAL | MSG_DONTWAIT)
                                 : recv(handle_, data + done, piece, MSG_DONTWAIT);
        if (result > 0) {
            done += uint64_t(result);
            ok = true;
            failing = false;
            continue;
        }
        // A receive of 0 bytes: the peer closed the connection.
        if (result == 0 || !MayHeal(errno))
            break;
        if (errno == EINTR)
            continue;
        if (retrySeconds == 0)
            break;
        if (retrySeconds != kNoTimeout) {
            uint32_t now = GetMilliseconds();
            if (!failing) {
                failing = true;
                firstFailure = now;
            } else if (now - firstFailure > uint64_t(retrySeconds) * 1000) {
                break;
            }
        }
        SleepMicroseconds(1000);
    }
    if (moved)
        *moved = done;
    return ok;
}

bool Socket::SendAll(const void* data, uint64_t length, uint64_t* sent, uint32_t retrySeconds)
{
    if (!data && length > 0)
        return false;
    return Transfer(true, const_cast<char*>(static_cast<const char*>(data)), length, sent, retrySeconds);
}

bool Socket::ReceiveAll(void* buffer, uint64_t length, uint64_t* received, uint32_t retrySeconds)
{
    if (!buffer && length > 0)
        return false;
    return Transfer(false, static_cast<char*>(buffer), length, received, retrySeconds);
}

bool Socket::SendFramed(const void* data, uint64_t length)
{
    return SendAll(data, length, nullptr, kFramedRetrySeconds);
}

bool Socket::ReceiveFramed(void* buffer, uint64_t length)
{
    return ReceiveAll(buffer, length, nullptr, kFramedRetrySeconds);
}

bool Socket::SendMessage(uint64_t length, const void* bytes)
{
    if (!bytes && length > 0)
        return false;
    // The first unit carries the length and the first body bytes; the rest of
    // the body goes straight from the caller's bytes, as the same stream of units.
    char unit[kMessageUnit];
    uint64_t first = std::min<uint64_t>(length, kMessageUnit - sizeof length);
    memcpy(unit, &length, sizeof length);
    if (first > 0)
        memcpy(unit + sizeof length, bytes, size_t(first));
    if (!SendFramed(unit, sizeof length + first))
        return false;
    return first == length || SendFramed(static_cast<const char*>(bytes) + first, length - first);
}

bool Socket::ReceiveMessage(String& message)
{
    uint64_t length;
    if (!ReceiveFramed(&length, sizeof length))
        return false;
    // Refused before anything is allocated for it.
    if (length > messageLimit_)
        return false;
    // The header is not trusted: the block grows only as bytes arrive, so a
    // peer that announces much and sends little costs little.
    String body;
    uint64_t received = 0;
    while (received < length) {
        uint64_t room = std::min(length, std::max<uint64_t>(kMessageGrowth, received * 2));
        if (!body.Resize(uint32_t(room)) || !ReceiveFramed(body.Data() + received, room - received))
            return false;
        received = room;
    }
    message = std::move(body);
    return true;
}

bool Socket::SendFile(const char* path)
{
    FILE* file = OpenFile(path, "rb");
    if (!file)
        return false;
    int64_t size = -1;
    if (SeekFile(file, 0, SeekEnd) == 0)
        size = TellFile(file);
    if (size < 0 || SeekFile(file, 0, SeekStart) != 0) {
        fclose(file);
        return false;
    }
    uint64_t total = uint64_t(size);
    uint64_t blockSize = std::min<uint64_t>(total + sizeof total, kFileBlock);
    std::unique_ptr<char[]> block(new (std::nothrow) char[blockSize]);
    bool ok = false;
    if (block) {
        // The first block carries the size; no more than that many bytes
        // follow, even when the file grows meanwhile.
        memcpy(block.get(), &total, sizeof total);
        uint64_t wanted = std::min(total, blockSize - sizeof total);
        uint64_t read = ReadFileData(block.get() + sizeof total, 1, wanted, file);
        uint64_t remaining = total - read;
        ok = SendFramed(block.get(), sizeof total + read);
        while (ok && remaining > 0) {
            read = ReadFileData(block.get(), 1, std::min(remaining, blockSize), file);
            if (read == 0)
                break;
            ok = SendFramed(block.get(), read);
            remaining -= read;
        }
        // A file that shrank leaves the receiver short of bytes.
        ok = ok && remaining == 0;
    }
    fclose(file);
    return ok;
}

bool Socket::ReceiveIntoFile(FILE* file, uint64_t count, char* buffer, uint64_t bufferSize)
{
    bool received = true;
    bool written = true;
    while (count > 0) {
        uint64_t piece = std::min(count, bufferSize);
        if (!ReceiveFramed(buffer, piece)) {
            received = false;
            break;
        }
        // A failed write is reported, but the stream is still read to its end.
        if (written && WriteFileData(buffer, 1, piece, file) != piece)
            written = false;
        count -= piece;
    }
    if (fclose(file) != 0)
        written = false;
    return received && written;
}

bool Socket::ReceiveFile(const char* path)
{
    FILE* file = OpenFile(path, "wb");
    if (!file)
        return false;
    uint64_t size;
    if (!ReceiveFramed(&size, sizeof size)) {
        fclose(file);
        return false;
    }
    if (int64_t(size) <= 0)
        return fclose(file) == 0;
    uint64_t bufferSize = std::min<uint64_t>(size, kFileBlock);
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[bufferSize]);
    if (!buffer) {
        fclose(file);
        return false;
    }
    return ReceiveIntoFile(file, size, buffer.get(), bufferSize);
}

bool Socket::ReceiveToFile(const char* path, int64_t count)
{
    FILE* file = OpenFile(path, "wb");
    if (!file)
        return false;
    if (count <= 0)
        return fclose(file) == 0;
    char buffer[kMessageUnit];
    return ReceiveIntoFile(file, uint64_t(count), buffer, sizeof buffer);
}

String GetAddressOfHost(const char* host)
{
    in_addr address;
    if (!ResolveAddress(host, address))
        return String();
    char dotted[INET_ADDRSTRLEN];
    return String(inet_ntop(AF_INET, &address, dotted, sizeof dotted));
}

String GetHostNameOfAddress(const char* address)
{
    in_addr numeric;
    if (!address || !inet_aton(address, &numeric))
        return String();
    sockaddr_in socketAddress = MakeAddress(numeric, 0);
    char name[NI_MAXHOST];
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress, name,
                    sizeof name, nullptr, 0, NI_NAMEREQD) != 0)
        return String();
    return String(name);
}

}  // namespace mireo
