#pragma once
// The result of one BVH build: the nodes, the baked triangle records and the
// object entries of one accelerator scene. Three layouts share the store:
// four-wide nodes with packed four-triangle records (BVH4), four-wide nodes
// with single triangle records (BVH) and two-wide 64-byte nodes with single
// records (GPU). The byte layouts are read by the walks and by the engine
// drivers, so they are formats. A store counts its holders in steps of 1;
// the last holder deletes it.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace mireo {

struct BvhBuildContext;

// 64-byte aligned blocks of the builders: null for size 0 or when memory
// runs out. Every caller passes alignment 64.
void* AlignedAlloc64(size_t size, size_t alignment);
// With a null block as AlignedAlloc64; otherwise a block of the new size
// holding the old contents (as many bytes as fit), the old block freed. On
// failure null, and the old block is left as it was.
void* AlignedRealloc(void* block, size_t size, size_t alignment);
void AlignedFree(void* block);

// Node and leaf references: bit 31 clear is an inner node (its byte offset
// in the node array divided by 8); bit 31 set is a leaf whose payload
// (the low 31 bits) is its first triangle record when below the store's
// triangle count, else its first object entry plus the triangle count.
// kEmpty (0xFFFFFFFF) is an empty slot or empty leaf and is skipped by
// every reader.
struct BvhReference {
    static constexpr uint32_t kLeafBit = 0x80000000u;
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    static constexpr uint32_t kWideStride = 14;  // 112-byte nodes
    static constexpr uint32_t kGpuStride = 8;    // 64-byte nodes

    static bool IsInner(uint32_t reference) { return (reference & kLeafBit) == 0; }
    static bool IsEmpty(uint32_t reference) { return reference == kEmpty; }
    static uint32_t Payload(uint32_t reference) { return reference & ~kLeafBit; }
    static uint32_t Leaf(uint64_t payload) { return kLeafBit | uint32_t(payload); }
};

// Four-wide node, 112 bytes, structure of arrays: lane k is child k.
struct alignas(16) Bvh4Node {
    float minX[4];
    float maxX[4];
    float minY[4];
    float maxY[4];
    float minZ[4];
    float maxZ[4];
    uint32_t children[4];

    void MakeEmpty();
    // Lane k's box as minimum x, y, z, maximum x, y, z.
    void GetLane(int k, float box[6]) const;
    void SetLane(int k, const float box[6]);
};
static_assert(sizeof(Bvh4Node) == 112, "four-wide node layout");

// Two-wide node, 64 bytes: pairs of lanes, child 0 first.
struct alignas(64) GpuBvhNode {
    float minX[2];
    float maxX[2];
    float minY[2];
    float maxY[2];
    float minZ[2];
    float maxZ[2];
    uint32_t children[2];
    uint32_t reserved[2];

    void MakeEmpty();
    void GetLane(int k, float box[6]) const;
    void SetLane(int k, const float box[6]);
};
static_assert(sizeof(GpuBvhNode) == 64, "two-wide node layout");

// One baked triangle: corner p0, unit normal, the two barycentric rows and
// the index word (bit 31 on the last record of a leaf; kEmpty for none).
struct TriangleRecord {
    static constexpr uint32_t kLastBit = 0x80000000u;
    float p0[3];
    float normal[3];
    float rowU[3];
    float rowV[3];
    uint32_t index;
};
static_assert(sizeof(TriangleRecord) == 52, "thirteen words");

// Four triangles in structure-of-arrays rows, 256 bytes.
struct alignas(64) Triangle4Record {
    float nx[4];
    float ny[4];
    float nz[4];
    float p0x[4];
    float ux[4];
    float uy[4];
    float uz[4];
    float p0y[4];
    float vx[4];
    float vy[4];
    float vz[4];
    float p0z[4];
    uint32_t index[4];
    uint32_t none[4];
    uint32_t zero[4];
    float p0zAgain[4];

    // Every lane empty; the last row (p0.z again) zero.
    void MakeEmpty();
    // The first 224 bytes as an empty record; the last 32 bytes untouched.
    void MakeEmptyLanes();
    void SetLane(int k, const TriangleRecord& triangle);
};
static_assert(sizeof(Triangle4Record) == 256, "packed record layout");

// The baked values of one triangle from its three corners; false (and the
// empty values: p0 0, normal (0, 0, 1), rows 0, index kEmpty) for a
// triangle without area.
bool MakeTriangleRecord(TriangleRecord& out, const float* p0, const float* p1, const float* p2, uint32_t index);

enum class BvhLayout : int32_t { Bvh4 = 0, Bvh = 1, Gpu = 2 };

class BvhNodeStore {
public:
    BvhNodeStore(const BvhNodeStore&) = delete;
    BvhNodeStore& operator=(const BvhNodeStore&) = delete;
    virtual ~BvhNodeStore();

    // One more holder, and one fewer (the store deleted at the last).
    void Hold() { holders.fetch_add(1, std::memory_order_relaxed); }
    static void Release(BvhNodeStore*& store);

    // Improves the subtree below the reference by tree rotations, to the
    // depth limit (0 the node alone, 0x7FFFFFFF the whole subtree); each call
    // moves at most one child per node. Nodes are read through the build's
    // node blocks when a context is given, else from the node array.
    static void RefineSubtree(BvhNodeStore& store, uint32_t reference, int64_t depthLimit,
                              const BvhBuildContext* context);

    BvhLayout Layout() const { return layout; }
    // True when nothing is to be walked: an empty build.
    bool IsEmpty() const { return BvhReference::IsEmpty(root); }
    // True once a build has run to its end (statistics computed).
    bool IsComplete() const { return statisticsPending == 0; }
    // Scene bounds; true when not inverted on any axis.
    bool GetBounds(float minimum[3], float maximum[3]) const;
    // Node at reference r of the compacted node array.
    const Bvh4Node* WideNode(uint32_t reference) const
    {
        return reinterpret_cast<const Bvh4Node*>(static_cast<const char*>(nodes) + 8 * size_t(reference));
    }
    const GpuBvhNode* GpuNode(uint32_t reference) const
    {
        return reinterpret_cast<const GpuBvhNode*>(static_cast<const char*>(nodes) + 8 * size_t(reference));
    }
    Bvh4Node* WideNode(uint32_t reference)
    {
        return reinterpret_cast<Bvh4Node*>(static_cast<char*>(nodes) + 8 * size_t(reference));
    }
    GpuBvhNode* GpuNode(uint32_t reference)
    {
        return reinterpret_cast<GpuBvhNode*>(static_cast<char*>(nodes) + 8 * size_t(reference));
    }
    const TriangleRecord* Triangles() const { return static_cast<const TriangleRecord*>(triangles); }
    const Triangle4Record* PackedTriangles() const { return static_cast<const Triangle4Record*>(triangles); }
    size_t NodeBytes() const { return layout == BvhLayout::Gpu ? sizeof(GpuBvhNode) : sizeof(Bvh4Node); }

    std::atomic<int32_t> holders{0};
    uint32_t root = BvhReference::kEmpty;
    void* nodes = nullptr;
    void* triangles = nullptr;
    uint32_t* objectEntries = nullptr;
    uint64_t triangleCount = 0;
    uint64_t objectCount = 0;
    // Nodes in the node array after the build.
    uint64_t nodeCount = 0;
    float sceneBounds[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    uint8_t statisticsPending = 1;
    float treeCost = 0.0f;
    uint64_t innerNodeCount = 0;
    uint64_t leafCount = 0;
    uint64_t primitiveCount = 0;
    uint64_t secondPrimitiveCount = 0;

protected:
    explicit BvhNodeStore(BvhLayout kind) : layout(kind) {}
    // Frees every array and resets the counts.
    void FreeArrays();

private:
    BvhLayout layout;
};

// BVH4: four-wide nodes, packed four-triangle records.
class Bvh4NodeStore : public BvhNodeStore {
public:
    Bvh4NodeStore() : BvhNodeStore(BvhLayout::Bvh4) {}
};

// BVH: four-wide nodes, single triangle records.
class BvhTriangleNodeStore : public BvhNodeStore {
public:
    BvhTriangleNodeStore() : BvhNodeStore(BvhLayout::Bvh) {}
};

// GPU: two-wide nodes, single triangle records, and the arrays the driver
// serialization adds from the finished tree (the builders leave them empty).
class BvhGpuNodeStore : public BvhNodeStore {
public:
    BvhGpuNodeStore() : BvhNodeStore(BvhLayout::Gpu) {}
    ~BvhGpuNodeStore() override;

    uint32_t packedUsed = 0;
    uint32_t packedAllocated = 0;
    Triangle4Record* packed = nullptr;
    uint32_t wideUsed = 0;
    uint32_t wideAllocated = 0;
    Bvh4Node* wide = nullptr;
    uint32_t extraCount = 0;
};

// Fills the tree cost and the counts of inner nodes, leaves and leaf
// entries when they are pending, and clears the pending byte. Object leaves
// cost ten times their area per entry.
void ComputeTreeStatistics(BvhNodeStore& store, const BvhBuildContext* context);

}  // namespace mireo
