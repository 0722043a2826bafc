#pragma once
// Vector kernels shared by the split search and the partitions: the bin of
// a record and box unions, four lanes at a time.

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>

#include "accel/BinnedSplit.h"

namespace mireo::bins {

// Where the records of a range land: scale and centroid minimum per axis.
struct Mapping {
    __m128 scale;
    __m128 centroidMinimum;
    __m128i last;  // bins - 1

    Mapping(const float scale4[4], const float centroidMinimum4[4], uint64_t bins)
        : scale(_mm_loadu_ps(scale4)),
          centroidMinimum(_mm_loadu_ps(centroidMinimum4)),
          last(_mm_set1_epi32(int32_t(bins) - 1))
    {
    }

    // Bin per axis of the record's doubled centre (0 for an empty box),
    // rounded to nearest and clamped to 0 .. bins-1.
    __m128i Bin(__m128 minimum, __m128 maximum) const
    {
        __m128 centre = _mm_add_ps(minimum, maximum);
        if ((_mm_movemask_ps(_mm_cmplt_ps(minimum, maximum)) & 7) == 0) {
            centre = _mm_setzero_ps();
        }
        const __m128 x = _mm_sub_ps(_mm_mul_ps(scale, _mm_sub_ps(centre, centroidMinimum)), _mm_set1_ps(0.5f));
        __m128i index = _mm_cvtps_epi32(x);
        index = _mm_and_si128(index, _mm_cmpgt_epi32(index, _mm_setzero_si128()));
        const __m128i over = _mm_cmpgt_epi32(index, last);
        return _mm_or_si128(_mm_and_si128(over, last), _mm_andnot_si128(over, index));
    }
    __m128i Bin(const PrimitiveBox& box) const
    {
        return Bin(_mm_load_ps(box.minimum), _mm_load_ps(box.maximum));
    }
    int32_t BinOnAxis(const PrimitiveBox& box, int axis) const
    {
        alignas(16) int32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), Bin(box));
        return lanes[axis];
    }
};

// The bin of a record on one axis, as Mapping::Bin computes it.
struct AxisMapping {
    float scale;
    float centroidMinimum;
    int32_t last;
    int axis;

    AxisMapping(const float scale4[4], const float centroidMinimum4[4], uint64_t bins, int k)
        : scale(scale4[k]), centroidMinimum(centroidMinimum4[k]), last(int32_t(bins) - 1), axis(k)
    {
    }

    int32_t Bin(const PrimitiveBox& box) const
    {
        const float centre = box.IsEmpty() ? 0.0f : box.minimum[axis] + box.maximum[axis];
        const int32_t index = _mm_cvtss_si32(_mm_set_ss(scale * (centre - centroidMinimum) - 0.5f));
        return index < 0 ? 0 : (index > last ? last : index);
    }
};

// Half area of a box held in two vectors (lanes x, y, z).
inline float HalfAreaOf(__m128 minimum, __m128 maximum)
{
    const __m128 d = _mm_max_ps(_mm_sub_ps(maximum, minimum), _mm_setzero_ps());
    const __m128 rotated = _mm_shuffle_ps(d, d, _MM_SHUFFLE(3, 0, 2, 1));  // y, z, x
    const __m128 products = _mm_mul_ps(d, rotated);                         // xy, yz, zx
    const float area = _mm_cvtss_f32(_mm_add_ss(_mm_add_ss(products, _mm_shuffle_ps(products, products, 1)),
                                                _mm_shuffle_ps(products, products, 2)));
    return area == HUGE_VALF ? 0.0f : area;
}

// Bin count and per-axis scale of a range of n records.
inline uint64_t BinCount(uint64_t n)
{
    const int32_t b = int32_t(float(n) * 0.05f + 4.0f);
    return b > 32 ? 32 : uint64_t(b);
}

inline void ComputeScale(float scale[4], const BuildRange& range, uint64_t bins)
{
    const __m128 low = _mm_load_ps(range.centroidMinimum);
    const __m128 high = _mm_load_ps(range.centroidMaximum);
    const __m128 extent = _mm_max_ps(_mm_sub_ps(high, low), _mm_setzero_ps());
    const __m128 r = _mm_rcp_ps(extent);
    const __m128 refined = _mm_sub_ps(_mm_add_ps(r, r), _mm_mul_ps(_mm_mul_ps(r, r), extent));
    _mm_storeu_ps(scale, _mm_mul_ps(_mm_set1_ps(float(bins)), refined));
}

// A running box of a side of a partition: bounds and centroid bounds.
struct SideBounds {
    __m128 minimum = _mm_set1_ps(HUGE_VALF);
    __m128 maximum = _mm_set1_ps(-HUGE_VALF);
    __m128 centroidMinimum = _mm_set1_ps(HUGE_VALF);
    __m128 centroidMaximum = _mm_set1_ps(-HUGE_VALF);

    void Add(const PrimitiveBox& box)
    {
        const __m128 low = _mm_load_ps(box.minimum);
        const __m128 high = _mm_load_ps(box.maximum);
        minimum = _mm_min_ps(minimum, low);
        maximum = _mm_max_ps(maximum, high);
        if ((_mm_movemask_ps(_mm_cmplt_ps(low, high)) & 7) != 0) {
            const __m128 centre = _mm_add_ps(low, high);
            centroidMinimum = _mm_min_ps(centroidMinimum, centre);
            centroidMaximum = _mm_max_ps(centroidMaximum, centre);
        }
    }
    void Add(const SideBounds& other)
    {
        minimum = _mm_min_ps(minimum, other.minimum);
        maximum = _mm_max_ps(maximum, other.maximum);
        centroidMinimum = _mm_min_ps(centroidMinimum, other.centroidMinimum);
        centroidMaximum = _mm_max_ps(centroidMaximum, other.centroidMaximum);
    }
    void Store(float bounds[6], float centroids[6]) const
    {
        alignas(16) float lanes[4][4];
        _mm_store_ps(lanes[0], minimum);
        _mm_store_ps(lanes[1], maximum);
        _mm_store_ps(lanes[2], centroidMinimum);
        _mm_store_ps(lanes[3], centroidMaximum);
        for (int k = 0; k < 3; ++k) {
            bounds[k] = lanes[0][k], bounds[3 + k] = lanes[1][k];
            centroids[k] = lanes[2][k], centroids[3 + k] = lanes[3][k];
        }
    }
    void Load(const float bounds[6], const float centroids[6])
    {
        minimum = _mm_setr_ps(bounds[0], bounds[1], bounds[2], 0.0f);
        maximum = _mm_setr_ps(bounds[3], bounds[4], bounds[5], 0.0f);
        centroidMinimum = _mm_setr_ps(centroids[0], centroids[1], centroids[2], 0.0f);
        centroidMaximum = _mm_setr_ps(centroids[3], centroids[4], centroids[5], 0.0f);
    }
    BuildRange Range(uint64_t begin, uint64_t count) const
    {
        BuildRange range;
        float bounds[6], centroids[6];
        Store(bounds, centroids);
        for (int k = 0; k < 3; ++k) {
            range.minimum[k] = bounds[k];
            range.maximum[k] = bounds[3 + k];
            range.centroidMinimum[k] = centroids[k];
            range.centroidMaximum[k] = centroids[3 + k];
        }
        range.centroidMinimum[3] = range.centroidMaximum[3] = 0.0f;
        range.begin = uint32_t(begin);
        range.count = uint32_t(count);
        return range;
    }
};

// Bounds of records [begin, begin + count).
inline BuildRange RangeOf(const PrimitiveBox* boxes, uint64_t begin, uint64_t count)
{
    SideBounds side;
    for (uint64_t i = 0; i < count; ++i) {
        side.Add(boxes[begin + i]);
    }
    return side.Range(begin, count);
}

// Adds one record to a bin set.
inline void AddToBins(BinSet& set, const Mapping& mapping, const PrimitiveBox& box)
{
    const __m128 low = _mm_load_ps(box.minimum);
    const __m128 high = _mm_load_ps(box.maximum);
    alignas(16) int32_t b[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(b), mapping.Bin(low, high));
    for (int k = 0; k < 3; ++k) {
        BinBox& target = set.boxes[b[k]][k];
        _mm_store_ps(target.minimum, _mm_min_ps(_mm_load_ps(target.minimum), low));
        _mm_store_ps(target.maximum, _mm_max_ps(_mm_load_ps(target.maximum), high));
        ++set.counts[b[k]][k];
    }
}

// Merges b into a.
inline void Merge(BinSet& a, const BinSet& b, uint64_t bins)
{
    for (uint64_t bin = 0; bin < bins; ++bin) {
        for (int k = 0; k < 3; ++k) {
            BinBox& x = a.boxes[bin][k];
            const BinBox& y = b.boxes[bin][k];
            _mm_store_ps(x.minimum, _mm_min_ps(_mm_load_ps(x.minimum), _mm_load_ps(y.minimum)));
            _mm_store_ps(x.maximum, _mm_max_ps(_mm_load_ps(x.maximum), _mm_load_ps(y.maximum)));
            a.counts[bin][k] += b.counts[bin][k];
        }
    }
}

// Adds records to a bin set. Neighbouring records often share a bin, so
// pairs go to two sets merged at the end: the updates of one bin do not
// wait for each other.
inline void Accumulate(BinSet& set, const Mapping& mapping, const PrimitiveBox* records, uint64_t count,
                       uint64_t bins)
{
    if (count < 64) {
        for (uint64_t i = 0; i < count; ++i) {
            AddToBins(set, mapping, records[i]);
        }
        return;
    }
    BinSet second;
    second.Clear(bins);
    uint64_t i = 0;
    for (; i + 1 < count; i += 2) {
        _mm_prefetch(reinterpret_cast<const char*>(records + i + 8), _MM_HINT_T0);
        AddToBins(set, mapping, records[i]);
        AddToBins(second, mapping, records[i + 1]);
    }
    if (i < count) {
        AddToBins(set, mapping, records[i]);
    }
    Merge(set, second, bins);
}

template <int W>
inline float Blocks(int64_t n)
{
    return W == 4 ? float((n + 3) >> 2) : float(n);
}

// The sweep over bin boundaries; fills the plan's best axis, position and
// cost and the leaf cost.
template <int W>
void ChooseFromBins(SplitPlan& plan, const BinSet& set, uint64_t bins)
{
    constexpr uint32_t kMax = BinSet::kMaxBins;
    float rightArea[kMax][3];
    float rightBlocks[kMax][3];
    for (int k = 0; k < 3; ++k) {
        __m128 low = _mm_set1_ps(HUGE_VALF);
        __m128 high = _mm_set1_ps(-HUGE_VALF);
        int64_t count = 0;
        for (uint64_t p = bins - 1; p >= 1; --p) {
            low = _mm_min_ps(low, _mm_load_ps(set.boxes[p][k].minimum));
            high = _mm_max_ps(high, _mm_load_ps(set.boxes[p][k].maximum));
            count += set.counts[p][k];
            rightArea[p][k] = HalfAreaOf(low, high);
            rightBlocks[p][k] = Blocks<W>(count);
        }
    }
    float bestCost[3];
    int32_t bestPosition[3];
    for (int k = 0; k < 3; ++k) {
        bestCost[k] = HUGE_VALF;
        bestPosition[k] = -1;
        __m128 low = _mm_set1_ps(HUGE_VALF);
        __m128 high = _mm_set1_ps(-HUGE_VALF);
        int64_t count = 0;
        for (uint64_t p = 1; p < bins; ++p) {
            low = _mm_min_ps(low, _mm_load_ps(set.boxes[p - 1][k].minimum));
            high = _mm_max_ps(high, _mm_load_ps(set.boxes[p - 1][k].maximum));
            count += set.counts[p - 1][k];
            const float cost = HalfAreaOf(low, high) * Blocks<W>(count) + rightArea[p][k] * rightBlocks[p][k];
            if (cost < bestCost[k]) {
                bestCost[k] = cost;
                bestPosition[k] = int32_t(p);
            }
        }
    }
    for (int k = 0; k < 3; ++k) {
        const float extent = plan.range.centroidMaximum[k] - plan.range.centroidMinimum[k];
        if (!(extent > 0.0f)) {
            bestCost[k] = HUGE_VALF;
        }
    }
    const float smallest = std::fmin(std::fmin(bestCost[0], bestCost[1]), bestCost[2]);
    int axis = 0;
    while (axis < 2 && !(bestCost[axis] == smallest)) {
        ++axis;
    }
    if (!(bestCost[axis] == smallest)) {
        axis = 0;
    }
    plan.bestAxis = axis;
    plan.bestCost = bestCost[axis];
    plan.bestPosition = bestPosition[axis];
    plan.leafCost = HalfArea(plan.range.minimum, plan.range.maximum) * Blocks<W>(plan.range.count);
}

}  // namespace mireo::bins
