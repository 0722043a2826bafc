#pragma once
// The three BVH builders: one accelerator scene's triangles and object
// primitives become a hierarchy in a new node store, built by a parallel
// binned surface-area build on a job pool of its own. BuildBvh4 builds the
// BVH4 layout (packed four-triangle leaves), BuildBvh the BVH layout of the
// BVH Environment, BuildGpuBvh the two-wide GPU layout.
//
// Arguments: the out store reference (given the new store with one hold;
// what it held before is not released), the number of triangles to bake,
// the vertex positions (three floats per vertex), the index triples, the
// scene (its objects, and its faces when displaced or kept unbaked, become
// object primitives), the thread count (0 = the processor count, at most
// 128) and the run flag (null, or a byte the build polls: it stops when the
// byte is cleared, handing back a store that is not complete).

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "accel/BinnedSplit.h"
#include "accel/BvhNodeStore.h"
#include "core/foundation/Mutex.h"

namespace mireo {

class AcceleratorScene;
class JobPool;

BvhNodeStore*& BuildBvh4(BvhNodeStore*& out, uint64_t triangleCount, const float* vertices, const uint32_t* indices,
                         AcceleratorScene* scene, uint32_t threadCount, const uint8_t* runFlag);
BvhNodeStore*& BuildBvh(BvhNodeStore*& out, uint64_t triangleCount, const float* vertices, const uint32_t* indices,
                        AcceleratorScene* scene, uint32_t threadCount, const uint8_t* runFlag);
BvhNodeStore*& BuildGpuBvh(BvhNodeStore*& out, uint64_t triangleCount, const float* vertices,
                           const uint32_t* indices, AcceleratorScene* scene, uint32_t threadCount,
                           const uint8_t* runFlag);

// The sizes that choose how a range is built: at most subtreeLimit
// primitives one sequential task, from parallelLimit on parallel binning at
// the top of the tree, between them a task per node. The entry points above
// use the defaults.
struct BvhBuildLimits {
    uint64_t subtreeLimit = 4095;
    uint64_t parallelLimit = 0x200000;
};

// The build of any layout with the given limits.
BvhNodeStore*& BuildBvhStore(BvhLayout layout, BvhNodeStore*& out, uint64_t triangleCount, const float* vertices,
                             const uint32_t* indices, AcceleratorScene* scene, uint32_t threadCount,
                             const uint8_t* runFlag, const BvhBuildLimits& limits);

// The object primitives a build of the layout makes of the scene.
uint64_t CountObjectPrimitives(BvhLayout layout, const AcceleratorScene* scene);

// The shared state of one build. Nodes are drawn from 16 blocks of g nodes
// (g = ceil(primitives / 16)) so that tasks allocate without a lock except
// when a block is first touched; the blocks are copied into the store's
// single node array at the end.
struct BvhBuildContext {
    static constexpr int kBlocks = 16;

    BvhLayout layout = BvhLayout::Bvh;
    size_t nodeSize = 0;
    uint64_t nodeCapacity = 0;
    uint64_t blockSize = 0;
    std::atomic<uint64_t> nodeCounter{0};
    uint64_t triangleCapacity = 0;
    uint64_t objectCapacity = 0;
    std::atomic<uint64_t> triangleCounter{0};
    std::atomic<uint64_t> objectCounter{0};
    const float* vertices = nullptr;
    const uint32_t* indices = nullptr;
    uint64_t triangleCount = 0;
    uint64_t objectCount = 0;
    AcceleratorScene* scene = nullptr;
    PrimitiveBox* boxes = nullptr;
    uint64_t total = 0;
    std::atomic<char*> blocks[kBlocks] = {};
    Mutex blockMutex;
    JobPool* pool = nullptr;
    BvhNodeStore* store = nullptr;
    const uint8_t* runFlag = nullptr;
    BvhBuildLimits limits;
    // Set when a capacity ran out: the build ends as if stopped.
    std::atomic<bool> failed{false};

    // Tasks go on while the flag is null or reads 1.
    bool TasksMayRun() const
    {
        return !failed.load(std::memory_order_relaxed) &&
               (runFlag == nullptr || __atomic_load_n(runFlag, __ATOMIC_RELAXED) == 1);
    }
    // The builder goes on while the flag is null or nonzero.
    bool BuildMayRun() const
    {
        return !failed.load(std::memory_order_relaxed) &&
               (runFlag == nullptr || __atomic_load_n(runFlag, __ATOMIC_RELAXED) != 0);
    }
    // A new node's index and address; false (and a failed build) when the
    // capacity or the reference range is exhausted.
    bool AllocateNode(uint64_t& index, char*& node);
    char* NodeAt(uint64_t index) const
    {
        return blocks[index / blockSize].load(std::memory_order_relaxed) + (index % blockSize) * nodeSize;
    }
    // Reserves count records or entries; false when the capacity runs out.
    bool Reserve(std::atomic<uint64_t>& counter, uint64_t capacity, uint64_t count, uint64_t& start);
};

}  // namespace mireo
