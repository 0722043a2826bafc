#pragma once
// Hands the parts of a region render to the worker threads: work item k is
// part k mod N of pass k div N, the parts in a spiral from the centre. Items
// come back when finished or given up; the render moves from pass to pass
// when every part of a pass is done, and the engine precomputes between
// passes. The lock guards the counters and lists; the pass is atomic so
// that waiting workers may read it without the lock.

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/foundation/Mutex.h"

namespace mireo {

class DistributedRayTracer;
class RenderJob;

class PartScheduler {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    // A client's answer while every local worker renders the whole region.
    static constexpr uint32_t kWholeRegionPass = 0xFFFFFFFEu;
    // A local worker's answer while the pass's last items are rendered by
    // other local workers: ask again (local workers never render the same
    // part at once, which would write its pixels from two threads).
    static constexpr uint32_t kWaitForPart = 0xFFFFFFFDu;

    struct Origin {
        int32_t x = 0;
        int32_t y = 0;
    };

    PartScheduler() = default;
    PartScheduler(const PartScheduler&) = delete;
    PartScheduler& operator=(const PartScheduler&) = delete;

    // Fills the scheduler for the region [x0, x1) x [y0, y1). A part size
    // of 0 counts as 1; passCount 0 counts as 1.
    void Setup(DistributedRayTracer* owner, int32_t x0, int32_t y0, uint32_t x1, uint32_t y1, uint32_t partWidthValue,
               uint32_t partHeightValue, uint32_t passCountValue, uint32_t startPass);
    // The next work item; kNone when none is left. A client may get the
    // oldest outstanding item again; a local worker gets kWaitForPart.
    uint32_t NextPart(uint32_t step, bool forClient);
    // NextPart for a local worker, waiting while it answers kWaitForPart;
    // kNone when the job stops meanwhile.
    uint32_t NextLocalPart();
    // The rectangle and pass of a work item; with wait, first waits (yields)
    // until the render reaches the item's pass. False when the job stopped
    // or the item is past the last pass.
    bool GetPartRect(int32_t& x0, int32_t& y0, uint32_t& x1, uint32_t& y1, uint32_t& itemPass, uint32_t item,
                     bool wait);
    // A client finished (done) or gave back an item; true only when a
    // handed-out item was finished.
    bool ReleasePart(uint32_t item, bool done);
    // A local worker finished an item; waitPass receives the pass to wait
    // for in a whole-region pass, else kNone.
    bool FinishLocalPart(uint32_t item, bool success, uint32_t& waitPass);
    // Records a part state (last pass only) in the job's part status map.
    bool SetPartState(uint32_t item, uint8_t state);

    uint32_t PartCount() const { return partCount; }
    uint32_t CurrentPass() const { return pass.load(std::memory_order_acquire); }
    uint32_t DoneCount() const { return doneCount; }
    const std::vector<Origin>& Origins() const { return origins; }
    bool WholeRegion() const { return wholeRegion.load(std::memory_order_acquire) != 0; }

    uint32_t partWidth = 32, partHeight = 32;
    uint32_t columns = 0, rows = 0;
    uint32_t partCount = 0;
    uint32_t passCount = 1;
    int32_t regionX0 = 0, regionY0 = 0;
    uint32_t regionX1 = 0, regionY1 = 0;
    DistributedRayTracer* tracer = nullptr;

private:
    // The owner's job, or null.
    RenderJob* Job() const;
    bool JobRunning() const;
    // Moves the render to the next pass when the done items complete one;
    // the caller holds the lock.
    void CheckPassEnd(bool local);
    uint32_t ItemPass(uint32_t item) const { return partCount != 0 ? item / partCount : kNone; }

    std::atomic<uint32_t> pass{0};
    uint32_t doneCount = 0;
    uint32_t nextIndex = 0;
    uint32_t workersLeft = 0;
    std::atomic<uint8_t> wholeRegion{0};
    uint8_t mapsNeeded = 0;
    uint8_t serverLost = 0;
    Mutex lock;
    Mutex networkLock;
    std::vector<uint32_t> handedOut;
    std::vector<uint32_t> returned;
    std::vector<Origin> origins;
};

}  // namespace mireo
