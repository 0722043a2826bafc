#pragma once
// The number that names the current distributed render on every machine,
// the time it was issued and the commits counted for it; and the stop
// message a render server is sent from the command line.

#include <cstdint>

#include "core/foundation/String.h"

namespace mireo {

uint32_t GetRenderJobNumber();
uint32_t GetRenderJobStartTime();
uint32_t GetCommitCounter();
// Issues the next number: commits restart at 0 and the start time is now.
uint32_t NextRenderJobNumber();
// Adopts a server's number and start time; commits restart at 0.
void SetRenderJobNumber(uint32_t number, uint32_t startTime);
// Counts a commit; returns the count before it.
uint32_t IncrementCommitCounter();

// The 16-byte stop message (code 24) with the current job number.
void BuildStopMessage(uint8_t (&message)[16]);
// Sends the stop message to a render server: 0 sent, 1 no connection,
// 2 not sent.
int32_t SendStopToServer(const String& address, uint16_t port);

}  // namespace mireo
