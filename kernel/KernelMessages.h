#pragma once
// Helpers of the kernel's text messages: the trust of the source a message
// comes from (core/object/CommandTrustScope.h), and the reading of
// '%'-separated argument fields.

#include <cstdint>

#include "core/foundation/String.h"
#include "core/object/CommandTrustScope.h"

namespace mireo {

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
