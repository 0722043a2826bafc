#include "network/PartScheduler.h"

#include <algorithm>
#include <sched.h>
#include <time.h>

#include "core/object/Film.h"
#include "core/object/RayTracer.h"
#include "engines/RenderJob.h"
#include "network/DistributedRayTracer.h"

namespace mireo {

namespace {

uint32_t CeilDivide(int64_t value, int64_t divisor)
{
    return value <= 0 ? 0 : uint32_t((value + divisor - 1) / divisor);
}

}  // namespace

RenderJob* PartScheduler::Job() const
{
    return tracer != nullptr ? tracer->Job() : nullptr;
}

bool PartScheduler::JobRunning() const
{
    return tracer == nullptr || tracer->JobRunning();
}

void PartScheduler::Setup(DistributedRayTracer* owner, int32_t x0, int32_t y0, uint32_t x1, uint32_t y1,
                          uint32_t partWidthValue, uint32_t partHeightValue, uint32_t passCountValue,
                          uint32_t startPass)
{
    lock.Lock();
    tracer = owner;
    partWidth = partWidthValue != 0 ? partWidthValue : 1;
    partHeight = partHeightValue != 0 ? partHeightValue : 1;
    regionX0 = x0;
    regionY0 = y0;
    regionX1 = x1;
    regionY1 = y1;
    const int64_t a = partWidth, b = partHeight;
    const int64_t width = int64_t(x1) - x0, height = int64_t(y1) - y0;
    columns = CeilDivide(width, a);
    rows = CeilDivide(height, b);

    // The part list: a spiral of rings around the centre cell.
    origins.clear();
    handedOut.clear();
    returned.clear();
    const int64_t cx = x0 + (a < width ? (int64_t(x1) - a - x0) / 2 : 0);
    const int64_t cy = y0 + (b < height ? (int64_t(y1) - b - y0) / 2 : 0);
    origins.push_back({int32_t(cx), int32_t(cy)});
    auto overlaps = [&](int64_t x, int64_t y) {
        return x < int64_t(x1) && y < int64_t(y1) && x + a > x0 && y + b > y0;
    };
    int64_t x = cx, y = cy;
    for (int64_t ring = 1;; ++ring) {
        x += a;
        y -= b;
        bool appended = false;
        const int64_t moves[4][2] = {{0, b}, {-a, 0}, {0, -b}, {a, 0}};
        for (const auto& move : moves) {
            for (int64_t step = 0; step < 2 * ring; ++step) {
                x += move[0];
                y += move[1];
                if (overlaps(x, y)) {
                    origins.push_back({int32_t(x), int32_t(y)});
                    appended = true;
                }
            }
        }
        if (!appended) {
            break;
        }
    }
    partCount = uint32_t(origins.size());
    passCount = passCountValue != 0 ? passCountValue : 1;

    RenderJob* job = Job();
    if (job != nullptr && job->partStatus) {
        PartStatusMap& map = *job->partStatus;
        const int64_t offsetX = (cx - x0) % a, offsetY = (cy - y0) % b;
        map.zeroWords[0] = uint32_t(int32_t(offsetX != 0 ? offsetX - a : 0));
        map.zeroWords[1] = uint32_t(int32_t(offsetY != 0 ? offsetY - b : 0));
        map.oneWords[0] = partWidth;
        map.oneWords[1] = partHeight;
        const uint32_t gridColumns = CeilDivide(cx - x0, a) + CeilDivide(int64_t(x1) - cx, a);
        const uint32_t gridRows = CeilDivide(cy - y0, b) + CeilDivide(int64_t(y1) - cy, b);
        map.SizeGrid(gridColumns, gridRows);
        map.extraCells = 0;
        for (std::atomic<uint32_t>& count : map.stateCounts) {
            count.store(0, std::memory_order_relaxed);
        }
        map.enabled = 1;
    }

    pass = startPass;
    doneCount = nextIndex = startPass * partCount;
    workersLeft = owner != nullptr ? owner->Engines().Count() : 0;
    RayTracer* master = owner != nullptr ? owner->Engine(0) : nullptr;
    const bool client = owner != nullptr && owner->IsClientRole();
    wholeRegion = client || master == nullptr ? 0 : !master->Precompute(owner->Engines(), kNone);
    mapsNeeded = passCount > 1 ? 1 : 0;
    serverLost = 0;
    if (owner != nullptr) {
        owner->nextPart = nextIndex;
    }
    lock.Unlock();
}

uint32_t PartScheduler::NextPart(uint32_t step, bool forClient)
{
    if (forClient && WholeRegion()) {
        return kWholeRegionPass;
    }
    lock.Lock();
    uint32_t item = kNone;
    const uint64_t passStart = uint64_t(pass.load()) * partCount;
    if (!returned.empty()) {
        item = returned.front();
        returned.erase(returned.begin());
        handedOut.push_back(item);
    } else if (!handedOut.empty() && (nextIndex < passStart || nextIndex >= passStart + partCount)) {
        if (!forClient && !WholeRegion()) {
            item = kWaitForPart;
        } else if (!WholeRegion()) {
            // The slowest outstanding item is handed out once more.
            item = handedOut.front();
            handedOut.erase(handedOut.begin());
            handedOut.push_back(item);
        }
    } else if (uint64_t(nextIndex) < uint64_t(passCount) * partCount) {
        item = nextIndex;
        if (!WholeRegion()) {
            const uint64_t next = uint64_t(nextIndex) + (step != 0 ? step : 1);
            nextIndex = next > kNone - 2 ? kNone - 2 : uint32_t(next);
            handedOut.push_back(item);
        }
        if (tracer != nullptr) {
            tracer->nextPart = nextIndex;
        }
    }
    lock.Unlock();
    return item;
}

uint32_t PartScheduler::NextLocalPart()
{
    uint32_t item = NextPart(1, false);
    while (item == kWaitForPart) {
        if (!JobRunning()) {
            return kNone;
        }
        const struct timespec pause = {0, 500000L};
        nanosleep(&pause, nullptr);
        item = NextPart(1, false);
    }
    return item;
}

bool PartScheduler::GetPartRect(int32_t& x0, int32_t& y0, uint32_t& x1, uint32_t& y1, uint32_t& itemPass,
                                uint32_t item, bool wait)
{
    const uint32_t wanted = ItemPass(item);
    if (!JobRunning() || partCount == 0 || wanted >= passCount) {
        return false;
    }
    if (wait && wanted > pass.load(std::memory_order_acquire)) {
        while (pass.load(std::memory_order_acquire) < wanted && JobRunning()) {
            sched_yield();
        }
        if (!JobRunning()) {
            return false;
        }
    }
    if (WholeRegion()) {
        x0 = regionX0;
        y0 = regionY0;
        x1 = regionX1;
        y1 = regionY1;
    } else {
        const Origin& origin = origins[item % partCount];
        x0 = std::max(origin.x, regionX0);
        y0 = std::max(origin.y, regionY0);
        x1 = std::min(uint32_t(int64_t(origin.x) + partWidth), regionX1);
        y1 = std::min(uint32_t(int64_t(origin.y) + partHeight), regionY1);
        if (int64_t(origin.x) + partWidth < 0) {
            x1 = 0;
        }
        if (int64_t(origin.y) + partHeight < 0) {
            y1 = 0;
        }
        if (tracer != nullptr) {
            tracer->Context().SetProgressValue(float(item % partCount) / float(partCount));
            RenderJob* job = Job();
            if (job != nullptr && job->progress) {
                job->progress->lastUpdateTime = int64_t(time(nullptr));
            }
        }
    }
    itemPass = wanted;
    return true;
}

void PartScheduler::CheckPassEnd(bool local)
{
    const uint32_t current = pass.load();
    if (partCount == 0 || doneCount <= uint64_t(current) * partCount || doneCount / partCount <= current) {
        return;
    }
    if (local) {
        RayTracer* master = tracer != nullptr ? tracer->Engine(0) : nullptr;
        const bool client = tracer != nullptr && tracer->IsClientRole();
        wholeRegion = client || master == nullptr ? 0 : !master->Precompute(tracer->Engines(), current);
        workersLeft = tracer != nullptr ? tracer->Engines().Count() : 0;
    } else if (tracer != nullptr) {
        tracer->PrecomputeWorker(current);
    }
    pass.store(doneCount / partCount, std::memory_order_release);
}

bool PartScheduler::ReleasePart(uint32_t item, bool done)
{
    lock.Lock();
    const auto found = std::find(handedOut.begin(), handedOut.end(), item);
    if (found == handedOut.end()) {
        lock.Unlock();
        return false;
    }
    handedOut.erase(found);
    if (done) {
        ++doneCount;
    } else {
        returned.push_back(item);
    }
    CheckPassEnd(false);
    lock.Unlock();
    return done;
}

bool PartScheduler::FinishLocalPart(uint32_t item, bool success, uint32_t& waitPass)
{
    waitPass = kNone;
    lock.Lock();
    bool result = false;
    if (WholeRegion()) {
        if (workersLeft > 0) {
            --workersLeft;
        }
        if (workersLeft == 0) {
            doneCount += partCount;
            nextIndex = pass.load() * partCount + partCount;
        } else {
            waitPass = pass.load() + 1;
        }
        result = true;
    } else {
        const auto found = std::find(handedOut.begin(), handedOut.end(), item);
        if (found != handedOut.end()) {
            handedOut.erase(found);
            if (success) {
                ++doneCount;
                result = true;
            } else {
                returned.push_back(item);
            }
        }
    }
    if (result) {
        CheckPassEnd(true);
    }
    lock.Unlock();
    return result;
}

bool PartScheduler::SetPartState(uint32_t item, uint8_t state)
{
    RenderJob* job = Job();
    if (job == nullptr || !job->partStatus || job->partStatus->enabled == 0 || partCount == 0 ||
        item / partCount != passCount - 1) {
        return false;
    }
    const Origin& origin = origins[item % partCount];
    const uint32_t column = uint32_t((int64_t(origin.x) - regionX0 + partWidth - 1) / partWidth);
    const uint32_t row = uint32_t((int64_t(origin.y) - regionY0 + partHeight - 1) / partHeight);
    return job->partStatus->SetState(column, row, state);
}

}  // namespace mireo
