#include "accel/BinnedSplit.h"

#include <cmath>

#include "accel/BinKernels.h"
#include "core/foundation/JobPool.h"

namespace mireo {

void BinSet::Clear(uint64_t bins)
{
    const __m128 empty = _mm_set1_ps(HUGE_VALF);
    const __m128 inverted = _mm_set1_ps(-HUGE_VALF);
    for (uint64_t b = 0; b < bins; ++b) {
        for (int k = 0; k < 3; ++k) {
            _mm_store_ps(boxes[b][k].minimum, empty);
            _mm_store_ps(boxes[b][k].maximum, inverted);
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(counts[b]), _mm_setzero_si128());
    }
}

template <int W>
void BinPrimitives(SplitPlan& plan, const BuildRange& range, const PrimitiveBox* boxes)
{
    plan.range = range;
    plan.bestCost = HUGE_VALF;
    plan.bestAxis = 0;
    plan.bestPosition = 0;
    plan.bins = bins::BinCount(range.count);
    bins::ComputeScale(plan.scale, range, plan.bins);
    BinSet set;
    set.Clear(plan.bins);
    const bins::Mapping mapping(plan.scale, range.centroidMinimum, plan.bins);
    bins::Accumulate(set, mapping, boxes + range.begin, range.count, plan.bins);
    bins::ChooseFromBins<W>(plan, set, plan.bins);
}

template void BinPrimitives<1>(SplitPlan&, const BuildRange&, const PrimitiveBox*);
template void BinPrimitives<4>(SplitPlan&, const BuildRange&, const PrimitiveBox*);

void InitParallelBinning(ParallelSplitJob& job, const BuildRange& range, uint64_t scratchStart, PrimitiveBox* base,
                         JobPool* pool)
{
    job.range = range;
    job.scratchStart = scratchStart;
    job.pool = pool;
    job.axis = 0;
    job.position = 0;
    job.bins = bins::BinCount(range.count);
    bins::ComputeScale(job.scale, range, job.bins);
    job.first = base + range.begin;
    job.scratch = base + scratchStart;
}

void ParallelSplitJob::BinItem(uint64_t, void* data, int64_t item)
{
    auto& job = *static_cast<ParallelSplitJob*>(data);
    ParallelSplitItem& own = job.items[item];
    own.bins.Clear(job.bins);
    const uint64_t begin = job.SliceBegin(int(item));
    const uint64_t end = job.SliceBegin(int(item) + 1);
    const bins::Mapping mapping(job.scale, job.range.centroidMinimum, job.bins);
    bins::Accumulate(own.bins, mapping, job.first + begin, end - begin, job.bins);
}

template <int W>
void ParallelSplitJob::ChooseSplit(uint64_t, void* data)
{
    auto& job = *static_cast<ParallelSplitJob*>(data);
    // Unions and integer sums do not depend on the order, so the merged bins
    // give the choice the sequential search makes.
    BinSet merged;
    merged.Clear(job.bins);
    for (int a = 0; a < kItems; ++a) {
        bins::Merge(merged, job.items[a].bins, job.bins);
    }
    SplitPlan plan;
    plan.range = job.range;
    plan.bins = job.bins;
    bins::ChooseFromBins<W>(plan, merged, job.bins);
    job.axis = plan.bestAxis;
    job.position = plan.bestPosition;
    job.bestCost = plan.bestCost;
    job.leafCost = plan.leafCost;

    uint64_t left = 0, right = 0;
    uint64_t prefix[kItems], suffix[kItems];
    for (int a = 0; a < kItems; ++a) {
        const uint64_t items = job.SliceBegin(a + 1) - job.SliceBegin(a);
        uint64_t below = 0;
        for (int32_t b = 0; b < job.position; ++b) {
            below += uint64_t(job.items[a].bins.counts[b][job.axis]);
        }
        prefix[a] = below;
        suffix[a] = items - below;
    }
    for (int a = 0; a < kItems; ++a) {
        job.leftOffsets[a] = left;
        left += prefix[a];
    }
    for (int a = 0; a < kItems; ++a) {
        job.rightOffsets[a] = left + right;
        right += suffix[a];
    }
    job.leftTotal = left;
    job.rightTotal = right;
    job.pool->AddJob(&ParallelSplitJob::PartitionItem, &job, kItems, &ParallelSplitJob::FinishSplit, &job);
}

template <int W>
void StartParallelSplit(ParallelSplitJob& job, ParallelSplitCallback callback, void* userData)
{
    job.callback = callback;
    job.userData = userData;
    job.pool->AddJob(&ParallelSplitJob::BinItem, &job, ParallelSplitJob::kItems, &ParallelSplitJob::ChooseSplit<W>,
                     &job);
}

template void ParallelSplitJob::ChooseSplit<1>(uint64_t, void*);
template void ParallelSplitJob::ChooseSplit<4>(uint64_t, void*);
template void StartParallelSplit<1>(ParallelSplitJob&, ParallelSplitCallback, void*);
template void StartParallelSplit<4>(ParallelSplitJob&, ParallelSplitCallback, void*);

}  // namespace mireo
