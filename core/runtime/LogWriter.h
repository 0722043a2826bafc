#pragma once
// The log stream that writes to the process's standard output. Each write is
// one call into the C library's stream, which holds its own lock for that
// call; the writer adds no separators, line ends or time stamps. A disabled
// writer accepts every write and ignores it.

#include <cstdint>

#include "core/runtime/LogStream.h"

namespace mireo {

class LogWriter : public LogStream {
public:
    LogWriter() = default;

    LogStream& WriteText(const char* text) override;
    LogStream& WriteUnsigned(uint32_t value) override;
    LogStream& WriteInteger(int32_t value) override;
    // The low byte of the argument.
    LogStream& WriteChar(int32_t character) override;
    // The system's number format: "%g" with six significant digits and at
    // least three exponent digits.
    LogStream& WriteDouble(double value) override;
    LogStream& WriteFloat(float value) override;
    // The kind answer of the standard-output writer.
    static constexpr int32_t kKind = 2;
    int32_t GetKind() const override { return kKind; }
    void Flush() override;

    // Puts a new enabled writer (count word 6) into an empty slot.
    static void EnsureCreated(Ref<LogStream>& slot);
};

}  // namespace mireo
