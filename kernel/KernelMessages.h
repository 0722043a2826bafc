#pragma once
// Helpers of the kernel's text messages: the trust of the source a message
// comes from, and the reading of '%'-separated argument fields.
//
// Trust belongs to the calling thread. It is trusted (the interface, local
// scripts) until a CommandTrustScope of an untrusted source opens: a script
// of a document or a peer, the remote console, a network client, or the
// loading of a document whose contents send messages. While it is open the
// kernel refuses the messages that load code, touch the file system through
// "./System/" or write files to paths the text names. A scope never raises
// the trust that an enclosing scope lowered.

#include <cstdint>

#include "core/foundation/String.h"

namespace mireo {

enum class CommandTrust : uint8_t {
    Untrusted,
    Trusted,
};

// The trust of the messages the calling thread sends now.
CommandTrust CurrentCommandTrust();

class CommandTrustScope {
public:
    explicit CommandTrustScope(CommandTrust trust);
    ~CommandTrustScope();
    CommandTrustScope(const CommandTrustScope&) = delete;
    CommandTrustScope& operator=(const CommandTrustScope&) = delete;

private:
    CommandTrust previous_;
};

// A read position in a message's argument text.
struct MessageTextStream {
    explicit MessageTextStream(const char* text) : cursor(text) {}
    bool AtEnd() const { return *cursor == 0; }
    const char* cursor;
};

// Stores the characters up to the delimiter or the end of the text and
// consumes the delimiter; the stored text may be empty.
void ReadField(String& out, MessageTextStream& stream, char delimiter = '%');

}  // namespace mireo
