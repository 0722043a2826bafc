#include "network/FrameScheduler.h"

#include <algorithm>

namespace mireo {

namespace {

void RemoveFirst(std::vector<uint32_t>& list, uint32_t frame)
{
    const auto found = std::find(list.begin(), list.end(), frame);
    if (found != list.end()) {
        list.erase(found);
    }
}

bool RangeMatches(const FrameScheduler::FrameRange& range, uint32_t frame)
{
    const uint32_t first = range.first, second = range.second;
    if (first == FrameScheduler::kUnset && second == FrameScheduler::kUnset) {
        return false;
    }
    if (second == FrameScheduler::kUnset) {
        return frame == first;
    }
    if (first == FrameScheduler::kUnset) {
        return frame == second;
    }
    return frame >= std::min(first, second) && frame <= std::max(first, second);
}

}  // namespace

FrameScheduler& FrameScheduler::Reset(uint32_t frameCountValue, const std::vector<FrameRange>* ranges)
{
    lock.Lock();
    frameCount = frameCountValue;
    done.assign(frameCount, 0);
    returned.clear();
    handedOut.clear();
    nextFrame = 0;
    if (ranges != nullptr && !ranges->empty()) {
        for (uint32_t frame = 0; frame < frameCount; ++frame) {
            const bool wanted = std::any_of(ranges->begin(), ranges->end(),
                                            [frame](const FrameRange& range) { return RangeMatches(range, frame); });
            done[frame] = wanted ? 0 : 1;
        }
    }
    lock.Unlock();
    return *this;
}

bool FrameScheduler::NextFrame(uint32_t& frame)
{
    lock.Lock();
    uint32_t taken = kUnset;
    // Returned frames may have been finished meanwhile: take until one is
    // still to be rendered.
    for (;;) {
        if (!returned.empty()) {
            taken = returned.back();
            returned.pop_back();
        } else {
            while (nextFrame < frameCount && done[nextFrame] != 0) {
                ++nextFrame;
            }
            if (nextFrame < frameCount) {
                taken = nextFrame++;
            } else if (!handedOut.empty()) {
                taken = handedOut.front();
                handedOut.erase(handedOut.begin());
            } else {
                taken = kUnset;
            }
        }
        if (taken >= frameCount || done[taken] == 0) {
            break;
        }
    }
    const bool found = taken < frameCount;
    if (found) {
        handedOut.push_back(taken);
        frame = taken;
    }
    lock.Unlock();
    return found;
}

bool FrameScheduler::FrameDone(uint32_t frame)
{
    if (frame >= frameCount) {
        return false;
    }
    lock.Lock();
    const bool fresh = done[frame] == 0;
    done[frame] = 1;
    RemoveFirst(handedOut, frame);
    RemoveFirst(returned, frame);
    lock.Unlock();
    return fresh;
}

bool FrameScheduler::ReleaseFrame(uint32_t frame)
{
    if (frame >= frameCount) {
        return false;
    }
    lock.Lock();
    const auto found = std::find(handedOut.begin(), handedOut.end(), frame);
    bool result = false;
    if (found != handedOut.end()) {
        handedOut.erase(found);
        if (done[frame] == 0) {
            returned.push_back(frame);
            result = true;
        }
    }
    lock.Unlock();
    return result;
}

bool FrameScheduler::AllFramesDone()
{
    lock.Lock();
    const bool all = std::all_of(done.begin(), done.end(), [](uint8_t flag) { return flag != 0; });
    lock.Unlock();
    return all;
}

void FrameScheduler::QueueFinishedFrame(FinishedFrame&& finished)
{
    lock.Lock();
    finishedFrames.push_back(std::move(finished));
    lock.Unlock();
}

bool FrameScheduler::TakeFinishedFrame(FinishedFrame& out)
{
    lock.Lock();
    const bool found = !finishedFrames.empty();
    if (found) {
        out = std::move(finishedFrames.back());
        finishedFrames.pop_back();
    }
    lock.Unlock();
    return found;
}

}  // namespace mireo
