#include "engines/ProgressRecord.h"

#include <cstdio>

namespace mireo {

void ProgressRecord::FormatLine(String& out) const
{
    switch (stage) {
    case kSynchronizing: out = "Synchronizing"; return;
    case kSubscribingClient: out = "Subscribing Client"; return;
    case kShuttingDownServer: out = "Shutting Down Server"; return;
    case kShuttingDownClient: out = "Shutting Down Client"; return;
    default: break;
    }
    const float clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    char text[32];
    std::snprintf(text, sizeof(text), "%.0f%%", double(clamped) * 100.0);
    out = text;
}

}  // namespace mireo
