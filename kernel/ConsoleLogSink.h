#pragma once
// The console panel's log stream. Direct mode appends each write to the
// panel's text view at once; deferred mode queues the texts under a lock
// until Flush, which the panel calls on the interface thread. Writes may
// come from any thread.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/Mutex.h"
#include "core/foundation/String.h"
#include "core/runtime/LogStream.h"

namespace mireo {

class ConsoleLogSink : public LogStream {
public:
    // The kind answer by which the console panel recognises the sink.
    static constexpr int32_t kKind = 11;

    // The text control the sink appends to (the panel's; not owned).
    class TextView {
    public:
        virtual ~TextView() = default;
        virtual void AppendText(const wchar_t* text, size_t length) = 0;
    };

    explicit ConsoleLogSink(TextView* textView) : textView_(textView) {}
    ~ConsoleLogSink() override;

    LogStream& WriteText(const char* text) override;
    LogStream& WriteUnsigned(uint32_t value) override;
    LogStream& WriteInteger(int32_t value) override;
    LogStream& WriteChar(int32_t character) override;
    LogStream& WriteDouble(double value) override;
    LogStream& WriteFloat(float value) override;
    int32_t GetKind() const override;
    // Appends the queued texts in order and empties the queue, keeping its
    // Strings for reuse. Returns at once, without the lock, when none wait.
    void Flush() override;
    bool IsEnabled() const override;

    void SetEnabled(bool enabled) { enabled_.store(enabled ? 1 : 0, std::memory_order_relaxed); }
    bool IsDeferred() const { return deferred_.load(std::memory_order_relaxed) != 0; }
    // The console panel flushes before it switches deferral off.
    void SetDeferred(bool deferred) { deferred_.store(deferred ? 1 : 0, std::memory_order_relaxed); }

    // The queue, for the panel's inspection on its own thread.
    uint32_t QueuedCount() const { return queued_.load(std::memory_order_relaxed); }
    uint32_t QueueCapacity() const;

    // Two settings the sink carries for others; both 2 at creation.
    uint32_t settings[2] = {2, 2};

private:
    void Deliver(const String& text);
    // Appends the text to the text view.
    void Show(const String& text);

    TextView* textView_;
    mutable Mutex lock_;
    std::atomic<uint8_t> enabled_{1};
    std::atomic<uint8_t> deferred_{0};
    StringArray pending_;
    // The count of pending_, readable without the lock.
    std::atomic<uint32_t> queued_{0};
};

}  // namespace mireo
