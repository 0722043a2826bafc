#include "session/RenderJobNumbers.h"

#include <atomic>
#include <ctime>

#include "core/foundation/Socket.h"

namespace mireo {

namespace {

std::atomic<uint32_t> jobNumber{0};
std::atomic<uint32_t> commitCounter{0};
// Written only by the thread that issues or adopts a number.
std::atomic<uint32_t> jobStartTime{0};

constexpr uint16_t kMessageMagic = 0x4D52;
constexpr uint16_t kStopCode = 24;
constexpr uint32_t kStopSendSeconds = 10;

void PutLittleEndian(uint8_t* out, uint32_t value, uint32_t bytes)
{
    for (uint32_t i = 0; i < bytes; ++i) {
        out[i] = uint8_t(value >> (8 * i));
    }
}

}  // namespace

uint32_t GetRenderJobNumber() { return jobNumber.load(); }

uint32_t GetRenderJobStartTime() { return jobStartTime.load(std::memory_order_relaxed); }

uint32_t GetCommitCounter() { return commitCounter.load(); }

uint32_t NextRenderJobNumber()
{
    commitCounter.store(0);
    jobStartTime.store(uint32_t(std::time(nullptr)), std::memory_order_relaxed);
    return jobNumber.fetch_add(1) + 1;
}

void SetRenderJobNumber(uint32_t number, uint32_t startTime)
{
    jobNumber.store(number);
    commitCounter.store(0);
    jobStartTime.store(startTime, std::memory_order_relaxed);
}

uint32_t IncrementCommitCounter() { return commitCounter.fetch_add(1); }

void BuildStopMessage(uint8_t (&message)[16])
{
    PutLittleEndian(message, kMessageMagic, 2);
    PutLittleEndian(message + 2, kStopCode, 2);
    PutLittleEndian(message + 4, GetRenderJobNumber(), 4);
    PutLittleEndian(message + 8, 0, 4);
    PutLittleEndian(message + 12, 0, 4);
}

int32_t SendStopToServer(const String& address, uint16_t port)
{
    uint8_t message[16];
    BuildStopMessage(message);
    Socket socket;
    if (!socket.Connect(address.GetText(), port)) {
        socket.Close();
        return 1;
    }
    if (!socket.SendAll(message, sizeof message, nullptr, kStopSendSeconds)) {
        socket.Close();
        return 2;
    }
    socket.Close();
    return 0;
}

}  // namespace mireo
