// Tree rotations that improve a finished subtree and the statistics pass.

#include <xmmintrin.h>

#include <cmath>

#include "accel/BinnedSplit.h"
#include "accel/BvhBuilder.h"
#include "accel/BvhNodeStore.h"

namespace mireo {

namespace {

// Nodes through the build's blocks or the compacted array.
template <class Node>
struct NodeAccess {
    BvhNodeStore& store;
    const BvhBuildContext* context;
    uint32_t stride;

    Node* At(uint32_t reference) const
    {
        if (context != nullptr) {
            return reinterpret_cast<Node*>(context->NodeAt(reference / stride));
        }
        return reinterpret_cast<Node*>(static_cast<char*>(store.nodes) + 8 * size_t(reference));
    }
};

void Union(float out[6], const float a[6], const float b[6])
{
    for (int k = 0; k < 3; ++k) {
        out[k] = std::fmin(a[k], b[k]);
        out[3 + k] = std::fmax(a[3 + k], b[3 + k]);
    }
}

// As HalfAreas, for one box.
float BoxHalfArea(const float box[6])
{
    float d[3];
    for (int k = 0; k < 3; ++k) {
        const float e = box[3 + k] - box[k];
        d[k] = e > 0.0f ? e : 0.0f;
    }
    return d[0] * d[1] + d[1] * d[2] + d[2] * d[0];
}

// Bvh4Node or GpuBvhNode: the lanes' boxes and child references trade places.
template <class Node>
void SwapLanes(Node& a, int i, Node& b, int j)
{
    float boxA[6], boxB[6];
    a.GetLane(i, boxA);
    b.GetLane(j, boxB);
    a.SetLane(i, boxB);
    b.SetLane(j, boxA);
    const uint32_t reference = a.children[i];
    a.children[i] = b.children[j];
    b.children[j] = reference;
}

// Half areas of four boxes in rows (lane = box), extents clamped at 0. An
// infinite area stays infinite here: read as 0 (as the split search does)
// it would make every swap that brings an unbounded box into a child look
// free, and the passes would sink such a box level by level.
inline __m128 HalfAreas(__m128 minX, __m128 maxX, __m128 minY, __m128 maxY, __m128 minZ, __m128 maxZ)
{
    const __m128 zero = _mm_setzero_ps();
    const __m128 dx = _mm_max_ps(_mm_sub_ps(maxX, minX), zero);
    const __m128 dy = _mm_max_ps(_mm_sub_ps(maxY, minY), zero);
    const __m128 dz = _mm_max_ps(_mm_sub_ps(maxZ, minZ), zero);
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dy), _mm_mul_ps(dy, dz)), _mm_mul_ps(dz, dx));
}

// Lane j: the minimum (maximum) of the other three lanes.
inline __m128 OthersMin(__m128 v)
{
    const __m128 a = _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 3, 2, 1));
    const __m128 b = _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2));
    const __m128 c = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 1, 0, 3));
    return _mm_min_ps(a, _mm_min_ps(b, c));
}

inline __m128 OthersMax(__m128 v)
{
    const __m128 a = _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 3, 2, 1));
    const __m128 b = _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2));
    const __m128 c = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 1, 0, 3));
    return _mm_max_ps(a, _mm_max_ps(b, c));
}

// One rotation at a four-wide node: the child lane i whose box shrinks most
// when one of the node's lanes k trades places with the child's lane j.
void RotateAtNode(Bvh4Node& node, const NodeAccess<Bvh4Node>& access)
{
    alignas(16) float ownAreas[4];
    _mm_store_ps(ownAreas, HalfAreas(_mm_load_ps(node.minX), _mm_load_ps(node.maxX), _mm_load_ps(node.minY),
                                     _mm_load_ps(node.maxY), _mm_load_ps(node.minZ), _mm_load_ps(node.maxZ)));
    float bestGain = HUGE_VALF;
    int bestI = -1, bestK = -1, bestJ = -1;
    for (int i = 0; i < 4; ++i) {
        if (!BvhReference::IsInner(node.children[i])) {
            continue;
        }
        const Bvh4Node& child = *access.At(node.children[i]);
        // The child's box without lane j, for every j at once.
        const __m128 minX = OthersMin(_mm_load_ps(child.minX)), maxX = OthersMax(_mm_load_ps(child.maxX));
        const __m128 minY = OthersMin(_mm_load_ps(child.minY)), maxY = OthersMax(_mm_load_ps(child.maxY));
        const __m128 minZ = OthersMin(_mm_load_ps(child.minZ)), maxZ = OthersMax(_mm_load_ps(child.maxZ));
        float lowest = HUGE_VALF;
        int lowestK = -1, lowestJ = -1;
        for (int k = 0; k < 4; ++k) {
            alignas(16) float areas[4];
            _mm_store_ps(areas, HalfAreas(_mm_min_ps(minX, _mm_set1_ps(node.minX[k])),
                                          _mm_max_ps(maxX, _mm_set1_ps(node.maxX[k])),
                                          _mm_min_ps(minY, _mm_set1_ps(node.minY[k])),
                                          _mm_max_ps(maxY, _mm_set1_ps(node.maxY[k])),
                                          _mm_min_ps(minZ, _mm_set1_ps(node.minZ[k])),
                                          _mm_max_ps(maxZ, _mm_set1_ps(node.maxZ[k]))));
            for (int j = 0; j < 4; ++j) {
                if (areas[j] < lowest) {
                    lowest = areas[j];
                    lowestK = k;
                    lowestJ = j;
                }
            }
        }
        if (lowestK < 0 || lowestK == i) {
            continue;
        }
        const float gain = lowest - ownAreas[i];
        if (gain < bestGain) {
            bestGain = gain;
            bestI = i, bestK = lowestK, bestJ = lowestJ;
        }
    }
    if (bestI < 0 || !(bestGain < 0.0f)) {
        return;
    }
    Bvh4Node& child = *access.At(node.children[bestI]);
    SwapLanes(node, bestK, child, bestJ);
    const float box[6] = {
        std::fmin(std::fmin(child.minX[0], child.minX[1]), std::fmin(child.minX[2], child.minX[3])),
        std::fmin(std::fmin(child.minY[0], child.minY[1]), std::fmin(child.minY[2], child.minY[3])),
        std::fmin(std::fmin(child.minZ[0], child.minZ[1]), std::fmin(child.minZ[2], child.minZ[3])),
        std::fmax(std::fmax(child.maxX[0], child.maxX[1]), std::fmax(child.maxX[2], child.maxX[3])),
        std::fmax(std::fmax(child.maxY[0], child.maxY[1]), std::fmax(child.maxY[2], child.maxY[3])),
        std::fmax(std::fmax(child.maxZ[0], child.maxZ[1]), std::fmax(child.maxZ[2], child.maxZ[3]))};
    node.SetLane(bestI, box);
}

void RotateAtNode(GpuBvhNode& node, const NodeAccess<GpuBvhNode>& access)
{
    float bestGain = HUGE_VALF;
    int bestI = -1, bestJ = -1;
    for (int i = 0; i < 2; ++i) {
        if (!BvhReference::IsInner(node.children[i])) {
            continue;
        }
        const GpuBvhNode& child = *access.At(node.children[i]);
        const int o = 1 - i;
        float other[6], own[6];
        node.GetLane(o, other);
        node.GetLane(i, own);
        float gain = HUGE_VALF;
        int lane = -1;
        for (int j = 0; j < 2; ++j) {
            float kept[6], box[6];
            child.GetLane(1 - j, kept);
            Union(box, kept, other);
            const float g = BoxHalfArea(box) - BoxHalfArea(own);
            if (lane < 0 || g <= gain) {
                gain = g;
                lane = j;
            }
        }
        if (gain < bestGain) {
            bestGain = gain;
            bestI = i, bestJ = lane;
        }
    }
    if (bestI < 0 || !(bestGain < 0.0f)) {
        return;
    }
    GpuBvhNode& child = *access.At(node.children[bestI]);
    SwapLanes(node, 1 - bestI, child, bestJ);
    float a[6], b[6], box[6];
    child.GetLane(0, a);
    child.GetLane(1, b);
    Union(box, a, b);
    node.SetLane(bestI, box);
}

template <class Node, int Width>
void Refine(const NodeAccess<Node>& access, uint32_t reference, int64_t limit)
{
    if (!BvhReference::IsInner(reference) || limit < 0) {
        return;
    }
    Node& node = *access.At(reference);
    for (int k = 0; k < Width; ++k) {
        Refine<Node, Width>(access, node.children[k], limit - 1);
    }
    RotateAtNode(node, access);
}

// Records or entries of a leaf up to the first with bit 31.
uint64_t LeafEntries(const BvhNodeStore& store, uint32_t reference)
{
    const uint64_t payload = BvhReference::Payload(reference);
    uint64_t m = 0;
    if (payload < store.triangleCount) {
        if (store.Layout() == BvhLayout::Bvh4) {
            const Triangle4Record* records = store.PackedTriangles();
            for (uint64_t r = payload; r < store.triangleCount; ++r) {
                ++m;
                if ((records[r].index[0] & BvhReference::kLeafBit) != 0) {
                    break;
                }
            }
        } else {
            const TriangleRecord* records = store.Triangles();
            for (uint64_t r = payload; r < store.triangleCount; ++r) {
                ++m;
                if ((records[r].index & TriangleRecord::kLastBit) != 0) {
                    break;
                }
            }
        }
        return m;
    }
    for (uint64_t e = payload - store.triangleCount; e < store.objectCount; ++e) {
        ++m;
        if ((store.objectEntries[e] & BvhReference::kLeafBit) != 0) {
            break;
        }
    }
    return m;
}

// Extents are clamped at 0: a lane whose node lost every child to a
// rotation has the empty box and costs nothing.
float SurfaceArea(const float box[6])
{
    const float dx = std::fmax(box[3] - box[0], 0.0f);
    const float dy = std::fmax(box[4] - box[1], 0.0f);
    const float dz = std::fmax(box[5] - box[2], 0.0f);
    return 2.0f * (dx * (dy + dz) + dy * dz);
}

template <class Node, int Width>
float SubtreeCost(BvhNodeStore& store, const NodeAccess<Node>& access, uint32_t reference, float area)
{
    if (BvhReference::IsEmpty(reference)) {
        return 0.0f;
    }
    if (!BvhReference::IsInner(reference)) {
        const uint64_t m = LeafEntries(store, reference);
        ++store.leafCount;
        store.primitiveCount += m;
        store.secondPrimitiveCount += m;
        const bool objects = BvhReference::Payload(reference) >= store.triangleCount;
        return (objects ? 10.0f : 1.0f) * area * float(m);
    }
    ++store.innerNodeCount;
    const Node& node = *access.At(reference);
    float cost = area;
    for (int k = 0; k < Width; ++k) {
        float box[6];
        node.GetLane(k, box);
        cost += SubtreeCost<Node, Width>(store, access, node.children[k], SurfaceArea(box));
    }
    return cost;
}

template <class Node, int Width>
void Statistics(BvhNodeStore& store, const NodeAccess<Node>& access)
{
    store.treeCost = 0.0f;
    store.innerNodeCount = store.leafCount = store.primitiveCount = store.secondPrimitiveCount = 0;
    const uint32_t root = store.root;
    if (BvhReference::IsEmpty(root)) {
        return;
    }
    if (!BvhReference::IsInner(root)) {
        const uint64_t m = LeafEntries(store, root);
        store.leafCount = 1;
        store.primitiveCount = store.secondPrimitiveCount = m;
        return;
    }
    store.innerNodeCount = 1;
    const Node& node = *access.At(root);
    float cost = 0.0f;
    for (int k = 0; k < Width; ++k) {
        float box[6];
        node.GetLane(k, box);
        cost += SubtreeCost<Node, Width>(store, access, node.children[k], SurfaceArea(box));
    }
    store.treeCost = cost;
}

}  // namespace

void BvhNodeStore::RefineSubtree(BvhNodeStore& store, uint32_t reference, int64_t depthLimit,
                                 const BvhBuildContext* context)
{
    if (store.Layout() == BvhLayout::Gpu) {
        const NodeAccess<GpuBvhNode> access{store, context, BvhReference::kGpuStride};
        Refine<GpuBvhNode, 2>(access, reference, depthLimit);
    } else {
        const NodeAccess<Bvh4Node> access{store, context, BvhReference::kWideStride};
        Refine<Bvh4Node, 4>(access, reference, depthLimit);
    }
}

void ComputeTreeStatistics(BvhNodeStore& store, const BvhBuildContext* context)
{
    if (store.statisticsPending == 0) {
        return;
    }
    store.statisticsPending = 0;
    if (store.Layout() == BvhLayout::Gpu) {
        Statistics<GpuBvhNode, 2>(store, NodeAccess<GpuBvhNode>{store, context, BvhReference::kGpuStride});
    } else {
        Statistics<Bvh4Node, 4>(store, NodeAccess<Bvh4Node>{store, context, BvhReference::kWideStride});
    }
}

}  // namespace mireo
