#pragma once
// What a render node reports of its batch: busy, still taking part (the
// stop-all requests clear it) and the frame it is at.

#include <cstdint>

#include "core/object/PlainRefCounted.h"

namespace mireo {

class NodeStatus : public PlainRefCounted {
public:
    NodeStatus() = default;

    void Reset()
    {
        busy = 0;
        active = 1;
        currentFrame = 0;
        frameTotal = 0;
    }

    uint8_t busy = 0;
    uint8_t active = 1;
    uint32_t currentFrame = 0;
    uint32_t frameTotal = 0;
};

}  // namespace mireo
