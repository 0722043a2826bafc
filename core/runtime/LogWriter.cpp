#include "core/runtime/LogWriter.h"

#include <charconv>
#include <cstdio>

#include "core/foundation/String.h"

namespace mireo {

namespace {

template <class Integer>
void WriteDecimal(Integer value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::fwrite(buffer, 1, size_t(result.ptr - buffer), stdout);
}

}  // namespace

LogStream& LogWriter::WriteText(const char* text)
{
    if (enabled && text != nullptr) {
        std::fputs(text, stdout);
    }
    return *this;
}

LogStream& LogWriter::WriteUnsigned(uint32_t value)
{
    if (enabled) {
        WriteDecimal(value);
    }
    return *this;
}

LogStream& LogWriter::WriteInteger(int32_t value)
{
    if (enabled) {
        WriteDecimal(value);
    }
    return *this;
}

LogStream& LogWriter::WriteChar(int32_t character)
{
    if (enabled) {
        std::fputc(static_cast<unsigned char>(character), stdout);
    }
    return *this;
}

LogStream& LogWriter::WriteDouble(double value)
{
    if (enabled) {
        String text;
        text.AppendDouble(value);
        std::fwrite(text.GetText(), 1, text.Length(), stdout);
    }
    return *this;
}

LogStream& LogWriter::WriteFloat(float value)
{
    return WriteDouble(double(value));
}

void LogWriter::Flush()
{
    if (enabled) {
        std::fflush(stdout);
    }
}

void LogWriter::EnsureCreated(Ref<LogStream>& slot)
{
    if (!slot) {
        slot.InitNew(new LogWriter());
    }
}

}  // namespace mireo
