#pragma once
// The trust of the source a message comes from, and the one check every
// delivery of a message to an object makes (Object::MessageAt).
//
// Trust belongs to the calling thread. A thread that opened no scope is
// untrusted: worker threads, and any code path that forgot to say where
// its commands come from. The program's own entry (the console program,
// the interface, a local script) opens a trusted scope; a script of a
// document or a peer, the remote console, a network client, or the loading
// of a document opens an untrusted one. A scope never raises the trust that
// an enclosing scope lowered, and a worker handed a trust opens that scope
// itself.
//
// Under an untrusted scope a delivery is refused when its text writes files
// ("Save...", "Write...", "Export...", "Pack", "Unpack", "Zip...",
// "Unzip..."), loads code ("LoadPlugin", "./System/") or carries a code
// address ("Fill", "Render callback", or a 64-bit "0x..." number).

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
    CommandTrust previousTrust_;
    bool previousOpen_;
};

// Whether the text, delivered to an object now, would be refused.
bool IsRefusedDelivery(const String& text);

// Where the calling thread's refused deliveries are reported while the
// scope is open; the kernel opens one around each delivery it starts.
class RefusalReporter {
public:
    virtual void ReportRefusal(const String& text) = 0;

protected:
    ~RefusalReporter() = default;
};

class RefusalReportScope {
public:
    explicit RefusalReportScope(RefusalReporter& reporter);
    ~RefusalReportScope();
    RefusalReportScope(const RefusalReportScope&) = delete;
    RefusalReportScope& operator=(const RefusalReportScope&) = delete;

private:
    RefusalReporter* previous_;
};

// Checks the delivery and reports a refusal; true when refused.
bool RefuseDelivery(const String& text);

}  // namespace mireo
