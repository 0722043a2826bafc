#pragma once
// Lists of client address patterns for a render server: the clients it
// accepts ("-clientaccept"), refuses ("-clientreject") and invites
// ("-clientinvite"), with the settings that go with them.
//
// A list is text of tokens separated by runs of TAB, LF, CR, blank, "," and
// ";". A token that begins with a digit and has four dot-separated parts is
// a numeric entry; each part is a number, a range "a-b" or "*" (any value):
// 192.168.1.*, 10.0.0.1-20, 10.0-3.*.*. Any other digit-initial token is a
// host name and is resolved; a token that begins with another character is
// skipped.

#include <cstdint>
#include <vector>

#include "core/foundation/String.h"

namespace mireo {

struct AddressRange {
    // Bounds of octets 1 to 4 (octet 1 is the leftmost); a wildcard octet
    // has the high bound 0xFFFFFFFF.
    uint32_t low[4] = {0, 0, 0, 0};
    uint32_t high[4] = {0, 0, 0, 0};
    // The host name of an entry made from a name; empty for a numeric one.
    String name;
    // Seconds since 1970 of the name's last resolution; 0 for a numeric one.
    int64_t resolvedAt = 0;

    // True when the dotted IPv4 address lies within every octet's bounds.
    bool Contains(const char* address) const;
};

// Turns a host name into the dotted text of its first IPv4 address; the
// empty String when it does not resolve.
using HostNameResolverFunction = String (*)(const char* host);

class AddressRangeList {
public:
    // Appends one entry per usable token of the UTF-8 text, in text order;
    // answers how many were appended.
    uint32_t AddFromText(const char* text);

    uint32_t Count() const { return uint32_t(entries_.size()); }
    const AddressRange& operator[](uint32_t index) const { return entries_[index]; }
    AddressRange& operator[](uint32_t index) { return entries_[index]; }
    void Clear() { entries_.clear(); }

private:
    void Append(AddressRange&& entry);

    std::vector<AddressRange> entries_;
};

// Scans a four-part address pattern from the start of text. False (entry
// untouched) when the pattern does not have exactly four parts.
bool ParseAddressPattern(const char* text, AddressRange& entry);

// The settings of network clients that the command line fills.
struct ClientNetworkSettings {
    AddressRangeList ClientAcceptList;
    AddressRangeList ClientRejectList;
    AddressRangeList ClientInviteList;
    String InvitePassword;
    int32_t InvitePort = 6400;
    // Compared unsigned: the default sets no limit.
    int32_t MaxClients = -1;
    // Seconds after which a named entry is resolved again: -1 never, 0
    // before every use.
    int32_t HostNameTimeout = -1;
    HostNameResolverFunction HostNameResolver = nullptr;
};

ClientNetworkSettings& GetClientNetworkSettings();

}  // namespace mireo
