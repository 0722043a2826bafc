// The build of a node store: the build steps, the task regimes (one
// sequential subtree, a task per large node, parallel binning at the top),
// the recursive node construction and the leaf writers, for the three
// layouts.

#include "accel/BvhBuilder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "accel/AcceleratorScene.h"
#include "accel/BinKernels.h"
#include "core/foundation/JobPool.h"
#include "core/foundation/Thread.h"

namespace mireo {

namespace {

constexpr uint32_t kSmallLeafLimit = 31;       // cost-tested leaves hold at most this many
constexpr uint64_t kMaxThreads = 128;

// What differs between the three layouts.
struct Bvh4Layout {
    using Node = Bvh4Node;
    using Store = Bvh4NodeStore;
    static constexpr BvhLayout kLayout = BvhLayout::Bvh4;
    static constexpr int W = 4;
    static constexpr int kWidth = 4;
    static constexpr uint32_t kLeafBelow = 2;
    static constexpr int kMaxDepth = 24;
    static constexpr uint32_t kStride = BvhReference::kWideStride;
    static constexpr float kNodeCost = 1.0f;
};

struct BvhTriangleLayout {
    using Node = Bvh4Node;
    using Store = BvhTriangleNodeStore;
    static constexpr BvhLayout kLayout = BvhLayout::Bvh;
    static constexpr int W = 1;
    static constexpr int kWidth = 4;
    static constexpr uint32_t kLeafBelow = 2;
    static constexpr int kMaxDepth = 24;
    static constexpr uint32_t kStride = BvhReference::kWideStride;
    // The walk waits on each node's first load far longer than it spends on
    // one more record of a leaf it has already reached: a node weighs eight
    // triangle tests, which keeps leaves of a few triangles.
    static constexpr float kNodeCost = 8.0f;
};

struct GpuLayout {
    using Node = GpuBvhNode;
    using Store = BvhGpuNodeStore;
    static constexpr BvhLayout kLayout = BvhLayout::Gpu;
    static constexpr int W = 1;
    static constexpr int kWidth = 2;
    static constexpr uint32_t kLeafBelow = 5;
    static constexpr int kMaxDepth = 32;
    static constexpr uint32_t kStride = BvhReference::kGpuStride;
    static constexpr float kNodeCost = 1.0f;
};

void RangeBox(const BuildRange& range, float box[6])
{
    for (int k = 0; k < 3; ++k) {
        box[k] = range.minimum[k];
        box[3 + k] = range.maximum[k];
    }
}

// Score of a child for growing a node: the gain of splitting it, at most 0
// for a child too large to be a leaf.
float GrowScore(const SplitPlan& plan)
{
    const float score = plan.bestCost - plan.leafCost;
    return plan.range.count > kSmallLeafLimit ? std::fmin(0.0f, score) : score;
}

// 0 empty, 1 all triangles, 2 all object primitives, 3 mixed.
int ClassifyLeafPrimitives(const BvhBuildContext& context, const PrimitiveBox* boxes, uint64_t first,
                           uint64_t count)
{
    const uint64_t triangles = context.triangleCount;
    if (context.objectCount != 0 && triangles != 0 && count > 1) {
        bool sawTriangle = false, sawObject = false;
        for (uint64_t i = 0; i < count; ++i) {
            if (boxes[first + i].index < triangles) {
                sawTriangle = true;
            } else {
                sawObject = true;
            }
            if (sawTriangle && sawObject) {
                return 3;
            }
        }
        return sawTriangle ? 1 : 2;
    }
    if (count == 0) {
        return 0;
    }
    return boxes[first].index < triangles ? 1 : 2;
}

// The record of triangle t, false when it is dropped (no area, or a box that
// is a point).
bool TriangleValues(const BvhBuildContext& context, const PrimitiveBox& box, TriangleRecord& out)
{
    const uint32_t t = box.index;
    const uint32_t* triple = context.indices + 3 * size_t(t);
    const bool made = MakeTriangleRecord(out, context.vertices + 3 * size_t(triple[0]),
                                         context.vertices + 3 * size_t(triple[1]),
                                         context.vertices + 3 * size_t(triple[2]), t);
    return made && !box.IsEmpty();
}

// Object entries of a leaf from start; returns the leaf reference or kEmpty.
// The unused part of the reservation holds kEmpty.
uint32_t WriteObjectEntries(const BvhBuildContext& context, const PrimitiveBox* boxes, uint64_t first, uint64_t count,
                            uint64_t start, uint64_t reserved)
{
    uint32_t* entries = context.store->objectEntries + start;
    uint64_t written = 0;
    for (uint64_t i = 0; i < count; ++i) {
        const PrimitiveBox& box = boxes[first + i];
        if (box.index >= context.triangleCount && !box.IsEmpty()) {
            entries[written++] = uint32_t(box.index - context.triangleCount);
        }
    }
    for (uint64_t i = written; i < reserved; ++i) {
        entries[i] = BvhReference::kEmpty;
    }
    if (written == 0) {
        return BvhReference::kEmpty;
    }
    entries[written - 1] |= BvhReference::kLeafBit;
    return BvhReference::Leaf(context.triangleCount + start);
}

uint32_t WritePackedLeaf(const BvhBuildContext& context, const PrimitiveBox* boxes, uint64_t start, uint64_t first,
                         uint64_t count, uint64_t reserved)
{
    if (count != 0 && boxes[first + count - 1].index >= context.triangleCount) {
        return WriteObjectEntries(context, boxes, first, count, start, reserved);
    }
    auto* records = static_cast<Triangle4Record*>(context.store->triangles) + start;
    uint64_t written = 0;
    int lanes = 0;
    for (uint64_t i = 0; i < count; ++i) {
        TriangleRecord triangle;
        if (boxes[first + i].index >= context.triangleCount || !TriangleValues(context, boxes[first + i], triangle)) {
            continue;
        }
        if (lanes == 0) {
            records[written].MakeEmptyLanes();
        }
        records[written].SetLane(lanes, triangle);
        if (++lanes == 4) {
            ++written;
            lanes = 0;
        }
    }
    if (lanes != 0) {
        // Empty lanes repeat nothing: their last-row value is 0.
        for (int k = lanes; k < 4; ++k) {
            records[written].p0zAgain[k] = 0.0f;
        }
        ++written;
    }
    for (uint64_t r = written; r < reserved; ++r) {
        records[r].MakeEmpty();
    }
    if (written == 0) {
        return BvhReference::kEmpty;
    }
    for (int k = 0; k < 4; ++k) {
        records[written - 1].index[k] |= BvhReference::kLeafBit;
    }
    return BvhReference::Leaf(start);
}

uint32_t WriteTriangleLeaf(const BvhBuildContext& context, const PrimitiveBox* boxes, uint64_t start, uint64_t first,
                           uint64_t count, uint64_t reserved)
{
    if (count != 0 && boxes[first + count - 1].index >= context.triangleCount) {
        return WriteObjectEntries(context, boxes, first, count, start, reserved);
    }
    auto* records = static_cast<TriangleRecord*>(context.store->triangles) + start;
    uint64_t written = 0;
    for (uint64_t i = 0; i < count; ++i) {
        if (boxes[first + i].index < context.triangleCount &&
            TriangleValues(context, boxes[first + i], records[written])) {
            ++written;
        }
    }
    for (uint64_t r = written; r < reserved; ++r) {
        records[r].index = BvhReference::kEmpty;
    }
    if (written == 0) {
        return BvhReference::kEmpty;
    }
    records[written - 1].index |= TriangleRecord::kLastBit;
    return BvhReference::Leaf(start);
}

template <class L>
uint32_t WriteLeaf(BvhBuildContext& context, const SplitPlan& plan, int kind)
{
    const uint64_t first = plan.range.begin;
    const uint64_t n = plan.range.count;
    if (kind == 0 || n == 0) {
        return BvhReference::kEmpty;
    }
    uint64_t start = 0;
    if (kind == 1) {
        const uint64_t reserved = L::W == 4 ? (n + 3) / 4 : n;
        if (!context.Reserve(context.triangleCounter, context.triangleCapacity, reserved, start)) {
            return BvhReference::kEmpty;
        }
        return L::W == 4 ? WritePackedLeaf(context, context.boxes, start, first, n, reserved)
                         : WriteTriangleLeaf(context, context.boxes, start, first, n, reserved);
    }
    if (!context.Reserve(context.objectCounter, context.objectCapacity, n, start)) {
        return BvhReference::kEmpty;
    }
    return WriteObjectEntries(context, context.boxes, first, n, start, n);
}

// Whether the plan becomes a leaf: -1 when it is split, else the leaf kind.
// A split pays the node's area; in a layout with a node cost above 1, a
// range of triangles alone pays that many times the area (an object entry
// walks a whole sub-level, so ranges holding objects keep the weight 1).
// Sets splitByKind when a mixed range must be split by kind.
template <class L>
int LeafKind(const BvhBuildContext& context, const SplitPlan& plan, int depth, bool& splitByKind)
{
    const uint64_t n = plan.range.count;
    const float area = HalfArea(plan.range.minimum, plan.range.maximum);
    const bool candidate = n < L::kLeafBelow || depth > L::kMaxDepth ||
                           (n <= kSmallLeafLimit && area + plan.bestCost > plan.leafCost);
    const bool weighted = !candidate && L::kNodeCost > 1.0f && n <= kSmallLeafLimit &&
                          area * L::kNodeCost + plan.bestCost > plan.leafCost &&
                          ClassifyLeafPrimitives(context, context.boxes, plan.range.begin, n) == 1;
    splitByKind = false;
    if (weighted) {
        return 1;
    }
    if (candidate) {
        const int kind = ClassifyLeafPrimitives(context, context.boxes, plan.range.begin, n);
        if (kind != 3) {
            return kind;
        }
        splitByKind = true;
    } else if (depth == L::kMaxDepth) {
        splitByKind = ClassifyLeafPrimitives(context, context.boxes, plan.range.begin, n) == 3;
    }
    return -1;
}

// Splits the plan into children (two, grown to four in the wide layouts).
// strict: a child is grown only for a negative score, ties to the earlier
// child; otherwise a score of 0 qualifies and ties go to the later child.
template <class L>
int SplitChildren(BvhBuildContext& context, const SplitPlan& plan, bool splitByKind, bool strict,
                  SplitPlan children[4])
{
    if (splitByKind) {
        SplitByKindAndBin<L::W>(plan, context.boxes, &children[0], &children[1], context.triangleCount);
    } else {
        SplitAndBin<L::W>(plan, context.boxes, &children[0], &children[1]);
    }
    int count = 2;
    while (L::kWidth == 4 && count < 4) {
        int best = -1;
        float bestScore = 0.0f;
        for (int c = 0; c < count; ++c) {
            const float score = GrowScore(children[c]);
            const bool eligible = strict ? score < 0.0f : score <= 0.0f;
            if (!eligible) {
                continue;
            }
            if (best < 0 || (strict ? score < bestScore : score <= bestScore)) {
                best = c;
                bestScore = score;
            }
        }
        if (best < 0) {
            break;
        }
        const SplitPlan parent = children[best];
        SplitAndBin<L::W>(parent, context.boxes, &children[best], &children[count]);
        ++count;
    }
    return count;
}

template <class L>
bool NewNode(BvhBuildContext& context, uint32_t& reference, typename L::Node*& node)
{
    uint64_t index = 0;
    char* address = nullptr;
    if (!context.AllocateNode(index, address)) {
        return false;
    }
    node = reinterpret_cast<typename L::Node*>(address);
    node->MakeEmpty();
    reference = uint32_t(index * L::kStride);
    return true;
}

template <class L>
uint32_t BuildBvhNode(BvhBuildContext& context, int depth, const SplitPlan& plan)
{
    bool byKind = false;
    const int kind = LeafKind<L>(context, plan, depth, byKind);
    if (kind >= 0) {
        return WriteLeaf<L>(context, plan, kind);
    }
    SplitPlan children[4];
    const int count = SplitChildren<L>(context, plan, byKind, false, children);
    uint32_t reference = 0;
    typename L::Node* node = nullptr;
    if (!NewNode<L>(context, reference, node)) {
        return BvhReference::kEmpty;
    }
    for (int k = 0; k < count; ++k) {
        const uint32_t child = BuildBvhNode<L>(context, depth + 1, children[k]);
        float box[6];
        RangeBox(children[k].range, box);
        node->SetLane(k, box);
        node->children[k] = child;
    }
    return reference;
}

// A task record: the context, the reference word to fill, the depth and
// the plan of its range.
struct alignas(64) BuildTask {
    BvhBuildContext* context;
    uint32_t* slot;
    int depth;
    SplitPlan plan;
};

template <class L>
void PostTask(BvhBuildContext& context, uint32_t* slot, int depth, const SplitPlan& plan);

template <class L>
void BuildSubtreeTask(uint64_t, void* data, int64_t)
{
    auto* task = static_cast<BuildTask*>(data);
    BvhBuildContext& context = *task->context;
    if (context.TasksMayRun()) {
        const uint32_t reference = BuildBvhNode<L>(context, task->depth, task->plan);
        *task->slot = reference;
        for (int pass = 0; pass < 5; ++pass) {
            BvhNodeStore::RefineSubtree(*context.store, reference, 0x7FFFFFFF, &context);
        }
    }
    delete task;
}

template <class L>
void BuildTreeTask(uint64_t, void* data, int64_t)
{
    auto* task = static_cast<BuildTask*>(data);
    BvhBuildContext& context = *task->context;
    if (!context.TasksMayRun()) {
        delete task;
        return;
    }
    bool byKind = false;
    const int kind = LeafKind<L>(context, task->plan, task->depth, byKind);
    if (kind >= 0) {
        *task->slot = WriteLeaf<L>(context, task->plan, kind);
        delete task;
        return;
    }
    SplitPlan children[4];
    const int count = SplitChildren<L>(context, task->plan, byKind, true, children);
    uint32_t reference = 0;
    typename L::Node* node = nullptr;
    if (!NewNode<L>(context, reference, node)) {
        delete task;
        return;
    }
    for (int k = 0; k < count; ++k) {
        float box[6];
        RangeBox(children[k].range, box);
        node->SetLane(k, box);
        node->children[k] = 0;
    }
    *task->slot = reference;
    for (int k = 0; k < count; ++k) {
        PostTask<L>(context, &node->children[k], task->depth + 1, children[k]);
    }
    delete task;
}

template <class L>
void PostTask(BvhBuildContext& context, uint32_t* slot, int depth, const SplitPlan& plan)
{
    auto* task = new BuildTask{&context, slot, depth, plan};
    if (plan.range.count > context.limits.subtreeLimit) {
        context.pool->AddJob(&BuildTreeTask<L>, task, 1);
    } else {
        context.pool->AddJob(&BuildSubtreeTask<L>, task, 1);
    }
}

// Hands a range on: a subtree task when small, a tree task when mid-sized or
// deep, else a further parallel split.
template <class L>
void HandOn(BvhBuildContext& context, uint32_t* slot, int depth, const BuildRange& range);

// The top of a large four-wide build: up to four parallel splits make one
// node. Slot s holds the split of the range that becomes lane s.
struct alignas(64) ParallelSplitTask {
    BvhBuildContext* context;
    uint32_t* slot;
    int depth;
    ParallelSplitJob jobs[4];
    int used;
    int current;
};

uint64_t MirrorStart(const BvhBuildContext& context, const BuildRange& range)
{
    return range.begin < context.total ? range.begin + context.total : range.begin - context.total;
}

template <class L>
void ChooseOrFinish(void* user, ParallelSplitJob& job);

template <class L>
void SplitLeftPart(void* user, ParallelSplitJob&)
{
    auto* task = static_cast<ParallelSplitTask*>(user);
    BvhBuildContext& context = *task->context;
    ParallelSplitJob& own = task->jobs[task->current];
    const BuildRange left = own.left;
    InitParallelBinning(own, left, MirrorStart(context, left), context.boxes, context.pool);
    StartParallelSplit<L::W>(own, &ChooseOrFinish<L>, task);
}

// The current slot was split: its right part goes to a new slot, then its
// left part replaces it.
template <class L>
void SplitRightPart(void* user, ParallelSplitJob&)
{
    auto* task = static_cast<ParallelSplitTask*>(user);
    BvhBuildContext& context = *task->context;
    if (!context.TasksMayRun()) {
        delete task;
        return;
    }
    const BuildRange right = task->jobs[task->current].right;
    ParallelSplitJob& own = task->jobs[task->used++];
    InitParallelBinning(own, right, MirrorStart(context, right), context.boxes, context.pool);
    StartParallelSplit<L::W>(own, &SplitLeftPart<L>, task);
}

template <class L>
void ChooseOrFinish(void* user, ParallelSplitJob&)
{
    auto* task = static_cast<ParallelSplitTask*>(user);
    BvhBuildContext& context = *task->context;
    if (task->used < 4) {
        int best = -1;
        float bestScore = 0.0f;
        for (int s = 0; s < task->used; ++s) {
            const ParallelSplitJob& job = task->jobs[s];
            float score = job.bestCost - job.leafCost;
            if (job.range.count > kSmallLeafLimit) {
                score = std::fmin(0.0f, score);
            }
            if (score < 0.0f && (best < 0 || score < bestScore)) {
                best = s;
                bestScore = score;
            }
        }
        if (best >= 0) {
            task->current = best;
            SplitRightPart<L>(task, task->jobs[best]);
            return;
        }
    }
    uint32_t reference = 0;
    typename L::Node* node = nullptr;
    if (!NewNode<L>(context, reference, node)) {
        delete task;
        return;
    }
    for (int s = 0; s < task->used; ++s) {
        float box[6];
        RangeBox(task->jobs[s].range, box);
        node->SetLane(s, box);
        node->children[s] = 0;
    }
    *task->slot = reference;
    for (int s = 0; s < task->used; ++s) {
        HandOn<L>(context, &node->children[s], task->depth + 1, task->jobs[s].range);
    }
    delete task;
}

template <class L>
void StartParallelTask(BvhBuildContext& context, uint32_t* slot, int depth, const BuildRange& range)
{
    auto* task = new ParallelSplitTask();
    task->context = &context;
    task->slot = slot;
    task->depth = depth;
    task->used = 1;
    task->current = 0;
    InitParallelBinning(task->jobs[0], range, MirrorStart(context, range), context.boxes, context.pool);
    StartParallelSplit<L::W>(task->jobs[0], &SplitRightPart<L>, task);
}

// The GPU layout's top: one parallel split per node.
struct alignas(64) GpuParallelSplitTask {
    BvhBuildContext* context;
    uint32_t* slot;
    int depth;
    ParallelSplitJob job;
};

void GpuSplitFinished(void* user, ParallelSplitJob& job);

void StartGpuParallelTask(BvhBuildContext& context, uint32_t* slot, int depth, const BuildRange& range)
{
    auto* task = new GpuParallelSplitTask();
    task->context = &context;
    task->slot = slot;
    task->depth = depth;
    InitParallelBinning(task->job, range, MirrorStart(context, range), context.boxes, context.pool);
    StartParallelSplit<GpuLayout::W>(task->job, &GpuSplitFinished, task);
}

template <class L>
void HandOn(BvhBuildContext& context, uint32_t* slot, int depth, const BuildRange& range)
{
    if (range.count <= context.limits.subtreeLimit || range.count < context.limits.parallelLimit ||
        depth >= L::kMaxDepth) {
        SplitPlan plan;
        BinPrimitives<L::W>(plan, range, context.boxes);
        PostTask<L>(context, slot, depth, plan);
    } else if constexpr (L::kWidth == 2) {
        StartGpuParallelTask(context, slot, depth, range);
    } else {
        StartParallelTask<L>(context, slot, depth, range);
    }
}

void GpuSplitFinished(void* user, ParallelSplitJob& job)
{
    auto* task = static_cast<GpuParallelSplitTask*>(user);
    BvhBuildContext& context = *task->context;
    // The leaf rule on the split range, with the costs the search found.
    SplitPlan plan;
    plan.range = job.range;
    plan.bestCost = job.bestCost;
    plan.leafCost = job.leafCost;
    bool byKind = false;
    const int kind = LeafKind<GpuLayout>(context, plan, task->depth, byKind);
    if (kind >= 0) {
        *task->slot = WriteLeaf<GpuLayout>(context, plan, kind);
        delete task;
        return;
    }
    uint32_t reference = 0;
    GpuBvhNode* node = nullptr;
    if (!NewNode<GpuLayout>(context, reference, node)) {
        delete task;
        return;
    }
    const BuildRange children[2] = {job.left, job.right};
    for (int k = 0; k < 2; ++k) {
        float box[6];
        RangeBox(children[k], box);
        node->SetLane(k, box);
        node->children[k] = 0;
    }
    *task->slot = reference;
    for (int k = 0; k < 2; ++k) {
        HandOn<GpuLayout>(context, &node->children[k], task->depth + 1, children[k]);
    }
    delete task;
}

void FreeBlocks(BvhBuildContext& context)
{
    for (auto& block : context.blocks) {
        AlignedFree(block.load(std::memory_order_relaxed));
        block.store(nullptr, std::memory_order_relaxed);
    }
}

// Copies the blocks into one node array, the node of index i at i nodes.
bool CompactNodes(BvhBuildContext& context)
{
    int used = 1;
    for (int b = 0; b < BvhBuildContext::kBlocks; ++b) {
        if (context.blocks[b].load(std::memory_order_relaxed) != nullptr) {
            used = b + 1;
        }
    }
    const uint64_t count = std::min<uint64_t>(context.nodeCounter.load(), context.blockSize * uint64_t(used));
    BvhNodeStore& store = *context.store;
    store.nodeCount = count;
    if (count == 0) {
        FreeBlocks(context);
        return true;
    }
    char* nodes = static_cast<char*>(AlignedAlloc64(count * context.nodeSize, 64));
    if (nodes == nullptr) {
        return false;
    }
    for (int b = 0; b < used; ++b) {
        const uint64_t first = uint64_t(b) * context.blockSize;
        if (first >= count) {
            break;
        }
        const uint64_t n = std::min(context.blockSize, count - first);
        char* block = context.blocks[b].load(std::memory_order_relaxed);
        if (block != nullptr) {
            std::memcpy(nodes + first * context.nodeSize, block, n * context.nodeSize);
        } else {
            std::memset(nodes + first * context.nodeSize, 0, n * context.nodeSize);
        }
    }
    FreeBlocks(context);
    store.nodes = nodes;
    return true;
}

template <class L>
BvhNodeStore*& Build(BvhNodeStore*& out, uint64_t triangleCount, const float* vertices, const uint32_t* indices,
                     AcceleratorScene* scene, uint32_t threadCount, const uint8_t* runFlag,
                     const BvhBuildLimits& limits)
{
    auto* store = new typename L::Store();
    store->Hold();
    out = store;
    BvhBuildContext context;
    context.layout = L::kLayout;
    context.nodeSize = sizeof(typename L::Node);
    context.store = store;
    context.runFlag = runFlag;
    context.limits = limits;
    context.blockMutex.Init();

    uint64_t threads = threadCount == 0 ? GetProcessorCount() : threadCount;
    threads = std::min<uint64_t>(std::max<uint64_t>(threads, 1), kMaxThreads);
    JobPool pool(threads, const_cast<uint8_t*>(runFlag), true);
    context.pool = &pool;

    const uint64_t objects = CountObjectPrimitives(L::kLayout, scene);
    const uint64_t n = triangleCount + objects;
    // Leaf references carry 31 bits of payload and ranges 32-bit begins
    // over twice the primitives.
    if (n >= 0x7FFFFFFFu) {
        return out;
    }
    context.vertices = vertices;
    context.indices = indices;
    context.triangleCount = triangleCount;
    context.objectCount = objects;
    context.scene = scene;
    context.total = n;
    context.blockSize = (n + 15) / 16;
    context.nodeCapacity = 16 * context.blockSize;

    bool allocated = true;
    if (context.blockSize != 0) {
        char* first = static_cast<char*>(AlignedAlloc64(context.blockSize * context.nodeSize, 64));
        context.blocks[0].store(first, std::memory_order_relaxed);
        allocated = first != nullptr;
    }
    if (triangleCount > 0) {
        const size_t recordSize = L::W == 4 ? sizeof(Triangle4Record) : sizeof(TriangleRecord);
        store->triangles = AlignedAlloc64(triangleCount * recordSize, 64);
        allocated = allocated && store->triangles != nullptr;
        // Every reserved record is written whole by its leaf; the packed
        // records beyond the last reservation are never read, so they are not
        // written either (their pages are never touched).
        store->triangleCount = triangleCount;
    }
    if (objects > 0) {
        store->objectEntries = static_cast<uint32_t*>(AlignedAlloc64(objects * sizeof(uint32_t), 64));
        allocated = allocated && store->objectEntries != nullptr;
        store->objectCount = objects;
    }
    context.triangleCapacity = triangleCount;
    context.objectCapacity = objects;
    context.boxes = static_cast<PrimitiveBox*>(AlignedAlloc64(2 * n * sizeof(PrimitiveBox), 64));
    if (!allocated || (n != 0 && context.boxes == nullptr)) {
        context.failed = true;
    }

    store->root = BvhReference::kEmpty;
    bool complete = false;
    if (context.BuildMayRun()) {
        PrimitiveBoundsTask bounds;
        bounds.Init(triangleCount, vertices, indices, scene, context.boxes, &pool);
        bounds.Run();
        for (int k = 0; k < 6; ++k) {
            store->sceneBounds[k] = bounds.mergedBounds[k];
        }
        if (context.BuildMayRun()) {
            const BuildRange root = bounds.RootRange();
            if (n == 0) {
                // Nothing to build: the empty root.
            } else if (n < context.limits.parallelLimit) {
                SplitPlan plan;
                BinPrimitives<L::W>(plan, root, context.boxes);
                PostTask<L>(context, &store->root, 1, plan);
            } else if constexpr (L::kWidth == 2) {
                StartGpuParallelTask(context, &store->root, 1, root);
            } else {
                StartParallelTask<L>(context, &store->root, 1, root);
            }
            pool.Work();
            complete = context.BuildMayRun();
        }
    }
    if (complete) {
        for (int pass = 0; pass < 5; ++pass) {
            BvhNodeStore::RefineSubtree(*store, store->root, 4, &context);
        }
        ComputeTreeStatistics(*store, &context);
        AlignedFree(context.boxes);
        context.boxes = nullptr;
        if (!CompactNodes(context)) {
            store->statisticsPending = 1;  // no node array: not walkable
        }
    }
    AlignedFree(context.boxes);
    FreeBlocks(context);
    pool.Destroy();
    return out;
}

}  // namespace

bool BvhBuildContext::AllocateNode(uint64_t& index, char*& node)
{
    index = nodeCounter.fetch_add(1, std::memory_order_relaxed);
    const uint32_t stride = layout == BvhLayout::Gpu ? BvhReference::kGpuStride : BvhReference::kWideStride;
    if (index + 1 > nodeCapacity || index * stride >= BvhReference::kLeafBit) {
        failed.store(true, std::memory_order_relaxed);
        return false;
    }
    std::atomic<char*>& block = blocks[index / blockSize];
    char* base = block.load(std::memory_order_acquire);
    if (base == nullptr) {
        blockMutex.Lock();
        base = block.load(std::memory_order_acquire);
        if (base == nullptr) {
            base = static_cast<char*>(AlignedAlloc64(blockSize * nodeSize, 64));
            block.store(base, std::memory_order_release);
        }
        blockMutex.Unlock();
        if (base == nullptr) {
            failed.store(true, std::memory_order_relaxed);
            return false;
        }
    }
    node = base + (index % blockSize) * nodeSize;
    return true;
}

bool BvhBuildContext::Reserve(std::atomic<uint64_t>& counter, uint64_t capacity, uint64_t count, uint64_t& start)
{
    start = counter.fetch_add(count, std::memory_order_relaxed);
    if (start + count > capacity) {
        failed.store(true, std::memory_order_relaxed);
        return false;
    }
    return true;
}

uint64_t CountObjectPrimitives(BvhLayout layout, const AcceleratorScene* scene)
{
    if (scene == nullptr) {
        return 0;
    }
    // The same rule as the bounds pass, so that both count the same
    // primitives whatever the layout.
    (void)layout;
    const uint32_t kind = scene->GetShapeType();
    if (kind != 28 && kind != 29 && kind != 30) {
        return 0;
    }
    const uint64_t faces = scene->IsDisplaced() ? scene->FaceCount() : 0;
    return faces + scene->objects.Count();
}

BvhNodeStore*& BuildBvhStore(BvhLayout layout, BvhNodeStore*& out, uint64_t triangleCount, const float* vertices,
                             const uint32_t* indices, AcceleratorScene* scene, uint32_t threadCount,
                             const uint8_t* runFlag, const BvhBuildLimits& limits)
{
    switch (layout) {
    case BvhLayout::Bvh4:
        return Build<Bvh4Layout>(out, triangleCount, vertices, indices, scene, threadCount, runFlag, limits);
    case BvhLayout::Gpu:
        return Build<GpuLayout>(out, triangleCount, vertices, indices, scene, threadCount, runFlag, limits);
    case BvhLayout::Bvh:
    default:
        return Build<BvhTriangleLayout>(out, triangleCount, vertices, indices, scene, threadCount, runFlag, limits);
    }
}

BvhNodeStore*& BuildBvh4(BvhNodeStore*& out, uint64_t triangleCount, const float* vertices, const uint32_t* indices,
                         AcceleratorScene* scene, uint32_t threadCount, const uint8_t* runFlag)
{
    return BuildBvhStore(BvhLayout::Bvh4, out, triangleCount, vertices, indices, scene, threadCount, runFlag, {});
}

BvhNodeStore*& BuildBvh(BvhNodeStore*& out, uint64_t triangleCount, const float* vertices, const uint32_t* indices,
                        AcceleratorScene* scene, uint32_t threadCount, const uint8_t* runFlag)
{
    return BuildBvhStore(BvhLayout::Bvh, out, triangleCount, vertices, indices, scene, threadCount, runFlag, {});
}

BvhNodeStore*& BuildGpuBvh(BvhNodeStore*& out, uint64_t triangleCount, const float* vertices,
                           const uint32_t* indices, AcceleratorScene* scene, uint32_t threadCount,
                           const uint8_t* runFlag)
{
    return BuildBvhStore(BvhLayout::Gpu, out, triangleCount, vertices, indices, scene, threadCount, runFlag, {});
}

}  // namespace mireo
