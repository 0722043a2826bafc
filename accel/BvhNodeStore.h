#pragma once
// The result of one BVH build, one per BVH level: four-wide nodes with the
// boxes of their children stored together (one node test is a few SIMD
// operations), the baked triangle records and the parametric entries.
// Shared by counted holds in steps of 1; the last holder deletes it.

#include <cstdint>
#include <cstdlib>
#include <new>

namespace mireo {

// Child and root references: 0 or more an inner node (node index x 14),
// kEmptyLeaf a leaf without entries, any other negative value
// kLeafBase + k a leaf starting at entry k.
struct BvhReference {
    static constexpr int32_t kEmptyLeaf = -1;
    static constexpr int32_t kLeafBase = INT32_MIN;
    static constexpr int32_t kNodeStride = 14;
    static bool IsInner(int32_t reference) { return reference >= 0; }
    static uint32_t NodeIndex(int32_t reference) { return uint32_t(reference) / kNodeStride; }
    static uint32_t LeafEntry(int32_t reference) { return uint32_t(reference - kLeafBase); }
};

struct alignas(64) BvhStoreNode {
    // Rows: minimum x, maximum x, minimum y, maximum y, minimum z, maximum z;
    // one column per child. An unused slot has the empty box and kLeafBase.
    float bounds[6][4];
    int32_t children[4];

    void MakeEmpty()
    {
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 6; r += 2) {
                bounds[r][c] = __builtin_huge_valf();
                bounds[r + 1][c] = -__builtin_huge_valf();
            }
            children[c] = BvhReference::kLeafBase;
        }
    }
};
static_assert(sizeof(BvhStoreNode) == 128, "a node spans two cache lines");

// A baked triangle: corner, unit normal, the two barycentric rows and the
// index word (bits 0-30 the face within the level, bit 31 the leaf's last).
struct BvhTriangleRecord {
    static constexpr uint32_t kLastBit = 0x80000000u;
    float corner[3];
    float normal[3];
    float rowU[3];
    float rowV[3];
    uint32_t index;
};
static_assert(sizeof(BvhTriangleRecord) == 52, "thirteen words");

class BvhNodeStore {
public:
    static constexpr size_t kAlignment = 64;

    BvhNodeStore() = default;
    BvhNodeStore(const BvhNodeStore&) = delete;
    BvhNodeStore& operator=(const BvhNodeStore&) = delete;
    virtual ~BvhNodeStore() { Reset(); }

    // Frees the arrays and clears the counts and statistics.
    void Reset()
    {
        FreeBlock(nodes);
        FreeBlock(primitives);
        FreeBlock(parametric);
        nodes = nullptr, primitives = nullptr, parametric = nullptr;
        root = BvhReference::kLeafBase;
        primitiveCount = parametricCount = 0;
        nodeCapacity = 0;
        statisticsStale = 1;
        sahCost = 0.0f;
        innerNodeCount = leafCount = leafEntries = leafEntriesChecked = 0;
    }
    bool IsEmpty() const { return root == BvhReference::kLeafBase; }
    // Bounds of the scene; true when not inverted on any axis.
    bool GetBounds(float minimum[3], float maximum[3]) const
    {
        bool valid = true;
        for (int k = 0; k < 3; ++k) {
            minimum[k] = sceneBounds[k];
            maximum[k] = sceneBounds[3 + k];
            valid = valid && !(maximum[k] < minimum[k]);
        }
        return valid;
    }
    // 64-byte aligned blocks for the builder; null when memory runs out.
    static void* AllocateBlock(size_t bytes)
    {
        return ::operator new(bytes == 0 ? kAlignment : bytes, std::align_val_t(kAlignment), std::nothrow);
    }
    static void FreeBlock(void* block)
    {
        if (block != nullptr) {
            ::operator delete(block, std::align_val_t(kAlignment));
        }
    }

    // One more holder, and one fewer (deleting the store at the last).
    void Hold() { ++holders; }
    static void Release(BvhNodeStore*& store)
    {
        if (store != nullptr && --store->holders == 0) {
            delete store;
        }
        store = nullptr;
    }

    uint32_t holders = 0;
    int32_t root = BvhReference::kLeafBase;
    BvhStoreNode* nodes = nullptr;
    BvhTriangleRecord* primitives = nullptr;
    uint32_t* parametric = nullptr;
    uint64_t primitiveCount = 0;
    uint64_t parametricCount = 0;
    uint64_t nodeCapacity = 0;
    float sceneBounds[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    uint8_t statisticsStale = 1;
    float sahCost = 0.0f;
    uint64_t innerNodeCount = 0;
    uint64_t leafCount = 0;
    uint64_t leafEntries = 0;
    uint64_t leafEntriesChecked = 0;
};

}  // namespace mireo
