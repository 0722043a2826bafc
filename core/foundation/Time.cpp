#include "core/foundation/Time.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include <sched.h>

#include "core/foundation/String.h"

namespace mireo {

namespace {

// Monotonic origin in nanoseconds; -1 until the timer is started.
std::atomic<int64_t> timerOrigin{-1};

constexpr uint64_t kFileTimeOf1970 = 116444736000000000ull;

int64_t MonotonicNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

void SleepMicroseconds(uint32_t microseconds)
{
    uint32_t milliseconds = microseconds / 1000;
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    timespec wait{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

uint64_t GetSystemFileTime()
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return uint64_t(now.tv_sec) * 10000000 + uint64_t(now.tv_nsec) / 100 + kFileTimeOf1970;
}

void InitTimer()
{
    int64_t unset = -1;
    timerOrigin.compare_exchange_strong(unset, MonotonicNanoseconds(), std::memory_order_relaxed);
}

uint32_t GetMilliseconds()
{
    if (timerOrigin.load(std::memory_order_relaxed) < 0)
        InitTimer();
    int64_t microseconds = (MonotonicNanoseconds() - timerOrigin.load(std::memory_order_relaxed)) / 1000;
    return uint32_t(microseconds / 1000000) * 1000u + uint32_t(microseconds % 1000000) / 1000u;
}

String FormatDuration(uint32_t seconds)
{
    uint32_t hours = seconds / 3600;
    uint32_t minutes = seconds % 3600 / 60;
    uint32_t rest = seconds % 3600 % 60;
    char text[48];
    if (hours > 0)
        snprintf(text, sizeof text, "%uh %um %us", hours, minutes, rest);
    else if (minutes > 0)
        snprintf(text, sizeof text, "%um %us", minutes, rest);
    else
        snprintf(text, sizeof text, "%us", rest);
    return String::FromText(text);
}

}  // namespace mireo
