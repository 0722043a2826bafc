#pragma once
// Hands out the frames of an animation to the batch renderer and the
// network clients, takes them back when they were given up and keeps the
// finished frames of a client until they are uploaded. One lock guards
// everything.

#include <cstdint>
#include <utility>
#include <vector>

#include "core/foundation/Array.h"
#include "core/foundation/Mutex.h"
#include "core/foundation/String.h"
#include "core/object/PlainRefCounted.h"

namespace mireo {

// A frame finished locally on a client, waiting for its upload.
struct FinishedFrame {
    uint32_t frame = 0;
    StringArray files;
    // Abandoned: to be given back rather than uploaded.
    uint8_t givenUp = 0;
};

class FrameScheduler : public PlainRefCounted {
public:
    static constexpr uint32_t kUnset = 0xFFFFFFFFu;
    // A range of frames: only first set is that frame, only second set is
    // that frame, both set is every frame between them (either order).
    using FrameRange = std::pair<uint32_t, uint32_t>;

    FrameScheduler() = default;

    // frameCount frames; with ranges only the frames some range matches are
    // rendered (the others count as done).
    FrameScheduler& Reset(uint32_t frameCountValue, const std::vector<FrameRange>* ranges);
    // The next frame: a returned one first (last in, first out), else the
    // next frame not done, else the oldest outstanding again.
    bool NextFrame(uint32_t& frame);
    // True when the frame was not finished before.
    bool FrameDone(uint32_t frame);
    // True when the handed-out frame went back to the pool.
    bool ReleaseFrame(uint32_t frame);
    bool AllFramesDone();
    void QueueFinishedFrame(FinishedFrame&& finished);
    // The last queued finished frame (last in, first out).
    bool TakeFinishedFrame(FinishedFrame& out);

    uint32_t FrameCount() const { return frameCount; }

    String outputFolder;

private:
    uint32_t frameCount = 0;
    std::vector<uint8_t> done;
    std::vector<uint32_t> returned;
    std::vector<uint32_t> handedOut;
    std::vector<FinishedFrame> finishedFrames;
    uint32_t nextFrame = 0;
    Mutex lock;
};

}  // namespace mireo
