// Job dispatch overhead of the job pool: empty work items, so the figures
// are the cost of handing out items, pushing jobs and the Work round trip.
#include <benchmark/benchmark.h>

#include <atomic>

#include "core/foundation/JobPool.h"

namespace {

using mireo::JobPool;

void Nothing(uint64_t, void*, int64_t) {}

// One Work call with no job: the barrier round trip of all threads.
void BM_EmptyWork(benchmark::State& state)
{
    JobPool pool(static_cast<uint64_t>(state.range(0)));
    for (auto _ : state)
        pool.Work();
}
BENCHMARK(BM_EmptyWork)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->UseRealTime();

// One job of many empty items: the cost per item handed out.
void BM_ItemsOfOneJob(benchmark::State& state)
{
    JobPool pool(static_cast<uint64_t>(state.range(0)));
    constexpr uint64_t items = 100000;
    for (auto _ : state) {
        pool.AddJob(&Nothing, nullptr, items);
        pool.Work();
    }
    state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(BM_ItemsOfOneJob)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->UseRealTime();

// Many one-item jobs pushed up front: the cost per job (allocation, push,
// finish).
void BM_SingleItemJobs(benchmark::State& state)
{
    JobPool pool(static_cast<uint64_t>(state.range(0)));
    constexpr int jobs = 10000;
    for (auto _ : state) {
        for (int i = 0; i < jobs; ++i)
            pool.AddJob(&Nothing, nullptr, 1);
        pool.Work();
    }
    state.SetItemsProcessed(state.iterations() * jobs);
}
BENCHMARK(BM_SingleItemJobs)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->UseRealTime();

// A binary tree of jobs spawned from work functions, as the accelerator
// builders split their ranges.
struct Tree {
    JobPool* pool;
    std::atomic<int64_t> leaves{0};
};

void Split(uint64_t, void* data, int64_t item);

struct Node {
    Tree* tree;
    int depth;
};

void Split(uint64_t, void* data, int64_t)
{
    auto* node = static_cast<Node*>(data);
    if (node->depth == 0) {
        node->tree->leaves.fetch_add(1, std::memory_order_relaxed);
        delete node;
        return;
    }
    for (int i = 0; i < 2; ++i)
        node->tree->pool->AddJob(&Split, new Node{node->tree, node->depth - 1}, 1);
    delete node;
}

void BM_NestedTree(benchmark::State& state)
{
    JobPool pool(static_cast<uint64_t>(state.range(0)));
    constexpr int depth = 13;
    Tree tree{&pool};
    for (auto _ : state) {
        pool.AddJob(&Split, new Node{&tree, depth}, 1);
        pool.Work();
    }
    benchmark::DoNotOptimize(tree.leaves.load());
    state.SetItemsProcessed(state.iterations() * ((2 << depth) - 1));
}
BENCHMARK(BM_NestedTree)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->UseRealTime();

} // namespace
