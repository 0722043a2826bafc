// Partitions of a range after its split was chosen: in place with the
// median fallback, by primitive kind, and the parallel copy into the mirror
// half of the record buffer.

#include <utility>

#include "accel/BinKernels.h"
#include "accel/BinnedSplit.h"

namespace mireo {

namespace {

// Two-ended scan: records for which goesLeft holds gather at the front.
// Returns the number of front records; the sides' bounds are gathered.
template <class Test>
uint64_t Partition(PrimitiveBox* records, uint64_t n, Test goesLeft, bins::SideBounds& left, bins::SideBounds& right)
{
    int64_t k = 0;
    int64_t j = int64_t(n) - 1;
    while (k <= j) {
        _mm_prefetch(reinterpret_cast<const char*>(records + k + 8), _MM_HINT_T0);
        PrimitiveBox& record = records[k];
        if (goesLeft(record)) {
            left.Add(record);
            ++k;
        } else {
            right.Add(record);
            std::swap(record, records[j]);
            --j;
        }
    }
    return uint64_t(k);
}

}  // namespace

template <int W>
void SplitAndBin(const SplitPlan& plan, PrimitiveBox* boxes, SplitPlan* left, SplitPlan* right)
{
    const uint64_t begin = plan.range.begin;
    const uint64_t n = plan.range.count;
    const bins::AxisMapping mapping(plan.scale, plan.range.centroidMinimum, plan.bins, plan.bestAxis);
    const int32_t position = plan.bestPosition;
    bins::SideBounds leftSide, rightSide;
    const uint64_t k = Partition(
        boxes + begin, n, [&](const PrimitiveBox& box) { return mapping.Bin(box) < position; }, leftSide, rightSide);
    BuildRange leftRange, rightRange;
    if (k > 0 && k < n) {
        leftRange = leftSide.Range(begin, k);
        rightRange = rightSide.Range(begin + k, n - k);
    } else {
        // One side would be empty: cut at the median as the scan left it.
        const uint64_t half = n / 2;
        leftRange = bins::RangeOf(boxes, begin, half);
        rightRange = bins::RangeOf(boxes, begin + half, n - half);
    }
    if (left != nullptr) {
        BinPrimitives<W>(*left, leftRange, boxes);
    }
    if (right != nullptr) {
        BinPrimitives<W>(*right, rightRange, boxes);
    }
}

template <int W>
void SplitByKindAndBin(const SplitPlan& plan, PrimitiveBox* boxes, SplitPlan* first, SplitPlan* second,
                       uint64_t threshold)
{
    const uint64_t begin = plan.range.begin;
    const uint64_t n = plan.range.count;
    bins::SideBounds front, back;
    const uint64_t k = Partition(
        boxes + begin, n, [&](const PrimitiveBox& box) { return uint64_t(box.index) >= threshold; }, front, back);
    if (first != nullptr) {
        BinPrimitives<W>(*first, front.Range(begin, k), boxes);
    }
    if (second != nullptr) {
        BinPrimitives<W>(*second, back.Range(begin + k, n - k), boxes);
    }
}

template void SplitAndBin<1>(const SplitPlan&, PrimitiveBox*, SplitPlan*, SplitPlan*);
template void SplitAndBin<4>(const SplitPlan&, PrimitiveBox*, SplitPlan*, SplitPlan*);
template void SplitByKindAndBin<1>(const SplitPlan&, PrimitiveBox*, SplitPlan*, SplitPlan*, uint64_t);
template void SplitByKindAndBin<4>(const SplitPlan&, PrimitiveBox*, SplitPlan*, SplitPlan*, uint64_t);

void ParallelSplitJob::PartitionItem(uint64_t, void* data, int64_t item)
{
    auto& job = *static_cast<ParallelSplitJob*>(data);
    ParallelSplitItem& own = job.items[item];
    const uint64_t begin = job.SliceBegin(int(item));
    const uint64_t end = job.SliceBegin(int(item) + 1);
    const bins::AxisMapping mapping(job.scale, job.range.centroidMinimum, job.bins, job.axis);
    PrimitiveBox* leftOut = job.scratch + job.leftOffsets[item];
    PrimitiveBox* rightOut = job.scratch + job.rightOffsets[item];
    bins::SideBounds leftSide, rightSide;
    for (uint64_t i = begin; i < end; ++i) {
        _mm_prefetch(reinterpret_cast<const char*>(job.first + i + 8), _MM_HINT_T0);
        const PrimitiveBox& record = job.first[i];
        if (mapping.Bin(record) < job.position) {
            leftSide.Add(record);
            *leftOut++ = record;
        } else {
            rightSide.Add(record);
            *rightOut++ = record;
        }
    }
    leftSide.Store(own.leftBounds, own.leftCentroids);
    rightSide.Store(own.rightBounds, own.rightCentroids);
}

void ParallelSplitJob::FinishSplit(uint64_t, void* data)
{
    auto& job = *static_cast<ParallelSplitJob*>(data);
    const uint64_t m = job.scratchStart;
    const uint64_t n = job.range.count;
    if (job.leftTotal != 0 && job.rightTotal != 0) {
        bins::SideBounds leftSide, rightSide;
        for (int a = 0; a < kItems; ++a) {
            bins::SideBounds part;
            part.Load(job.items[a].leftBounds, job.items[a].leftCentroids);
            leftSide.Add(part);
            part.Load(job.items[a].rightBounds, job.items[a].rightCentroids);
            rightSide.Add(part);
        }
        job.left = leftSide.Range(m, job.leftTotal);
        job.right = rightSide.Range(m + job.leftTotal, job.rightTotal);
    } else {
        PrimitiveBox* base = job.scratch - m;
        const uint64_t half = n / 2;
        job.left = bins::RangeOf(base, m, half);
        job.right = bins::RangeOf(base, m + half, n - half);
    }
    job.callback(job.userData, job);
}

}  // namespace mireo
