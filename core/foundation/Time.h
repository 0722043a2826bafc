#pragma once

#include <cstdint>

namespace mireo {

class String;

// Sleeps microseconds / 1000 whole milliseconds; below one millisecond it only
// yields the processor.
void SleepMicroseconds(uint32_t microseconds);

// Current UTC time as a file time: 100-nanosecond units since 1 January 1601.
uint64_t GetSystemFileTime();

// Starts the millisecond counter once; later calls do nothing.
void InitTimer();

// Milliseconds since InitTimer, wrapping after about 49.7 days: only
// differences of two values are meaningful (subtract in uint32_t).
uint32_t GetMilliseconds();

// "1h 1m 1s", "1m 0s" or "59s".
String FormatDuration(uint32_t seconds);

}  // namespace mireo
