#include "kernel/ConsoleLogSink.h"

#include <string>

#include "core/foundation/WideText.h"

namespace mireo {

ConsoleLogSink::~ConsoleLogSink() = default;

void ConsoleLogSink::Deliver(const String& text)
{
    if (enabled_.load(std::memory_order_relaxed) == 0) {
        return;
    }
    if (deferred_.load(std::memory_order_relaxed) != 0) {
        lock_.Lock();
        // Reuses the next String slot, or grows the queue when all are in use.
        if (pending_.InsertAt(pending_.Count(), 1, &text)) {
            queued_.store(pending_.Count(), std::memory_order_relaxed);
        }
        lock_.Unlock();
        return;
    }
    Show(text);
}

void ConsoleLogSink::Show(const String& text)
{
    if (textView_ != nullptr) {
        const std::wstring wide = WideText::FromUtf8(text);
        textView_->AppendText(wide.data(), wide.size());
    }
}

LogStream& ConsoleLogSink::WriteText(const char* text)
{
    if (enabled_.load(std::memory_order_relaxed) != 0) {
        Deliver(String(text));
    }
    return *this;
}

LogStream& ConsoleLogSink::WriteUnsigned(uint32_t value)
{
    String text;
    Deliver(text.AppendUnsigned(value));
    return *this;
}

LogStream& ConsoleLogSink::WriteInteger(int32_t value)
{
    String text;
    Deliver(text.AppendInteger(value));
    return *this;
}

LogStream& ConsoleLogSink::WriteChar(int32_t character)
{
    if (enabled_.load(std::memory_order_relaxed) != 0) {
        // The character 0 writes the empty text.
        const char chars[2] = {static_cast<char>(character & 0xFF), 0};
        Deliver(String(chars));
    }
    return *this;
}

LogStream& ConsoleLogSink::WriteDouble(double value)
{
    String text;
    Deliver(text.AppendDouble(value));
    return *this;
}

LogStream& ConsoleLogSink::WriteFloat(float value)
{
    String text;
    Deliver(text.AppendReal(value));
    return *this;
}

int32_t ConsoleLogSink::GetKind() const { return kKind; }

void ConsoleLogSink::Flush()
{
    if (queued_.load(std::memory_order_relaxed) == 0) {
        return;
    }
    lock_.Lock();
    for (const String& text : pending_) {
        Show(text);
    }
    pending_.SetCount(0);
    queued_.store(0, std::memory_order_relaxed);
    lock_.Unlock();
}

bool ConsoleLogSink::IsEnabled() const { return enabled_.load(std::memory_order_relaxed) != 0; }

uint32_t ConsoleLogSink::QueueCapacity() const
{
    lock_.Lock();
    const uint32_t capacity = pending_.Capacity();
    lock_.Unlock();
    return capacity;
}

}  // namespace mireo
