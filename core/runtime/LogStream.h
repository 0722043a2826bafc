#pragma once
// The log sink of the render core. Every write returns the stream, so writes
// chain. The base writes nothing: it is the null stream that stands in when
// the kernel has none.

#include <cstdint>

#include "core/object/Ref.h"
#include "core/object/RefCounted.h"
#include "core/object/StaticDefault.h"

namespace mireo {

class LogStream : public RefCounted {
public:
    LogStream() = default;
    ~LogStream() override = default;

    // A NUL-terminated text; null writes the empty text.
    virtual LogStream& WriteText(const char* text)
    {
        (void)text;
        return *this;
    }
    virtual LogStream& WriteUnsigned(uint32_t value)
    {
        (void)value;
        return *this;
    }
    virtual LogStream& WriteInteger(int32_t value)
    {
        (void)value;
        return *this;
    }
    // The low byte of the argument.
    virtual LogStream& WriteChar(int32_t character)
    {
        (void)character;
        return *this;
    }
    virtual LogStream& WriteDouble(double value)
    {
        (void)value;
        return *this;
    }
    virtual LogStream& WriteFloat(float value)
    {
        (void)value;
        return *this;
    }
    // 0 for the base; sinks that callers must recognise answer their own.
    virtual int32_t GetKind() const { return 0; }
    virtual void Flush() {}
    // A disabled stream ignores every write.
    virtual void SetEnabled(bool value) { enabled = value; }
    virtual bool IsEnabled() const { return enabled; }

    LogStream& operator<<(const char* text) { return WriteText(text); }
    LogStream& operator<<(uint32_t value) { return WriteUnsigned(value); }
    LogStream& operator<<(int32_t value) { return WriteInteger(value); }
    LogStream& operator<<(char character) { return WriteChar(static_cast<unsigned char>(character)); }
    LogStream& operator<<(double value) { return WriteDouble(value); }
    LogStream& operator<<(float value) { return WriteFloat(value); }

    // Puts a new silent stream (count word 6) into an empty slot, so logging
    // never fails for want of a sink.
    static void EnsureCreated(Ref<LogStream>& slot)
    {
        if (!slot) {
            slot.InitNew(new LogStream());
        }
    }

    bool enabled = true;
};

// The kernel's log stream when it has none.
inline LogStream& SharedNullLogStream()
{
    return SharedDefaultSlot<LogStream, DefaultRank::SharedNullLogStream>::Get();
}

template <>
struct SharedDefaultOf<LogStream> {
    static LogStream& Get() { return SharedNullLogStream(); }
};

}  // namespace mireo
