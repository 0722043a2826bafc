#pragma once
// The binned surface-area split of a range of primitive boxes and the
// partitions that follow it. Every operation comes with a block width W:
// 4 for the BVH4 builder (a leaf of N triangles costs ceil(N / 4) packed
// record tests), 1 for the BVH and GPU builders. A large range can also be
// binned and partitioned by eight items on the build's job pool, with the
// same choice as the sequential search.

#include <cstdint>

#include "accel/PrimitiveBounds.h"

namespace mireo {

class JobPool;

// The outcome of one search: the range, its bins and scale, the best split
// (axis 0 x, 1 y, 2 z; position = bins left of the split, or -1 when the axis
// has no candidate) and the cost of keeping the range as one leaf.
struct alignas(16) SplitPlan {
    BuildRange range;
    uint64_t bins = 0;
    float scale[4] = {};
    float bestCost = 0.0f;
    int32_t bestAxis = 0;
    int32_t bestPosition = 0;
    float leafCost = 0.0f;
};

struct alignas(16) BinBox {
    float minimum[4];
    float maximum[4];
};

// Up to 32 bins per axis, each with a box and a count.
struct alignas(16) BinSet {
    static constexpr uint32_t kMaxBins = 32;
    BinBox boxes[kMaxBins][3];
    int32_t counts[kMaxBins][4];

    void Clear(uint64_t bins);
};

// The half surface area dx dy + dy dz + dz dx, extents clamped at 0; an
// infinite area counts as 0.
inline float HalfArea(const float minimum[3], const float maximum[3])
{
    float d[3];
    for (int k = 0; k < 3; ++k) {
        const float e = maximum[k] - minimum[k];
        d[k] = e > 0.0f ? e : 0.0f;
    }
    const float area = d[0] * d[1] + d[1] * d[2] + d[2] * d[0];
    return area == __builtin_huge_valf() ? 0.0f : area;
}

// Bins a range and fills the plan.
template <int W>
void BinPrimitives(SplitPlan& plan, const BuildRange& range, const PrimitiveBox* boxes);

// Splits the plan's range in place by its split (the median when one side
// would be empty) and bins the requested children.
template <int W>
void SplitAndBin(const SplitPlan& plan, PrimitiveBox* boxes, SplitPlan* left, SplitPlan* right);

// Moves the records numbered below the threshold to the back: the first
// output gets the others (numbers at least the threshold), the second those.
template <int W>
void SplitByKindAndBin(const SplitPlan& plan, PrimitiveBox* boxes, SplitPlan* first, SplitPlan* second,
                       uint64_t threshold);

struct ParallelSplitJob;
using ParallelSplitCallback = void (*)(void* userData, ParallelSplitJob& job);

// The part of a parallel split one of the eight items does.
struct alignas(16) ParallelSplitItem {
    BinSet bins;
    float leftBounds[6];
    float leftCentroids[6];
    float rightBounds[6];
    float rightCentroids[6];
};

// One large range split by eight items: binned, the split chosen, then
// copied stably into the mirror position of the other half of the record
// buffer, left part first. The job must stay in place until its callback
// has run; the callback reads the two children.
struct alignas(64) ParallelSplitJob {
    static constexpr int kItems = 8;

    BuildRange range;
    PrimitiveBox* first = nullptr;
    PrimitiveBox* scratch = nullptr;
    uint64_t scratchStart = 0;
    uint64_t bins = 0;
    float scale[4] = {};
    ParallelSplitItem items[kItems];
    int32_t axis = 0;
    int32_t position = 0;
    uint64_t leftTotal = 0;
    uint64_t rightTotal = 0;
    uint64_t leftOffsets[kItems] = {};
    uint64_t rightOffsets[kItems] = {};
    float bestCost = 0.0f;
    float leafCost = 0.0f;
    BuildRange left;
    BuildRange right;
    JobPool* pool = nullptr;
    ParallelSplitCallback callback = nullptr;
    void* userData = nullptr;

    // Records [a n / 8, (a + 1) n / 8) of the range.
    uint64_t SliceBegin(int item) const { return uint64_t(item) * range.count / kItems; }

    static void BinItem(uint64_t thread, void* job, int64_t item);
    template <int W>
    static void ChooseSplit(uint64_t thread, void* job);
    static void PartitionItem(uint64_t thread, void* job, int64_t item);
    static void FinishSplit(uint64_t thread, void* job);
};

// Prepares a job: range, scratch start m (the mirror position in the other
// half of the buffer), bins and scale as the sequential search computes them.
void InitParallelBinning(ParallelSplitJob& job, const BuildRange& range, uint64_t scratchStart, PrimitiveBox* base,
                         JobPool* pool);
// Queues the binning; the caller's JobPool::Work runs it, the partition and
// whatever the callback queues.
template <int W>
void StartParallelSplit(ParallelSplitJob& job, ParallelSplitCallback callback, void* userData);

}  // namespace mireo
