#include "core/object/StaticDefaults.h"

namespace mireo {

namespace {

struct StepEntry {
    StaticDefaults::Step step;
    void* holder;
    DefaultRank rank;
};

// Constant-initialised: usable by makers that run before any dynamic
// initialiser.
constinit StepEntry makers[kDefaultRankCount] = {};
constinit StepEntry exitSteps[kDefaultRankCount] = {};
constinit uint32_t exitStepCount = 0;
constinit DefaultRank madeLog[kDefaultRankCount] = {};
constinit uint32_t madeCount = 0;
constinit DefaultRank destroyedLog[kDefaultRankCount] = {};
constinit uint32_t destroyedCount = 0;

// Constructed before any default is made, so it is destroyed after every
// later static object.
struct ExitRunner {
    ExitRunner() = default;
    ~ExitRunner() { StaticDefaults::RunExitSteps(); }
};
[[gnu::init_priority(kDefaultsExitPriority)]] ExitRunner exitRunner;

struct StartupMaker {
    StartupMaker() { StaticDefaults::MakeAll(); }
};
[[gnu::init_priority(kDefaultsMakePriority)]] StartupMaker startupMaker;

}  // namespace

void StaticDefaults::RegisterMaker(DefaultRank rank, Step make, void* holder) noexcept
{
    const uint32_t index = uint32_t(rank);
    if (index >= kDefaultRankCount || makers[index].step != nullptr) {
        return;
    }
    makers[index] = {make, holder, rank};
}

void StaticDefaults::MakeAll()
{
    for (const StepEntry& maker : makers) {
        if (maker.step != nullptr) {
            maker.step(maker.holder);
        }
    }
}

void StaticDefaults::AddExitStep(DefaultRank rank, Step destroy, void* holder) noexcept
{
    // Every rank is made once, so the tables never overflow.
    if (exitStepCount >= kDefaultRankCount) {
        return;
    }
    exitSteps[exitStepCount++] = {destroy, holder, rank};
    madeLog[madeCount++] = rank;
}

void StaticDefaults::RunExitSteps() noexcept
{
    while (exitStepCount > 0) {
        const StepEntry entry = exitSteps[--exitStepCount];
        destroyedLog[destroyedCount++] = entry.rank;
        entry.step(entry.holder);
    }
}

uint32_t StaticDefaults::MadeCount() noexcept
{
    return madeCount;
}

DefaultRank StaticDefaults::MadeAt(uint32_t index) noexcept
{
    return index < madeCount ? madeLog[index] : DefaultRank::Count;
}

uint32_t StaticDefaults::DestroyedCount() noexcept
{
    return destroyedCount;
}

DefaultRank StaticDefaults::DestroyedAt(uint32_t index) noexcept
{
    return index < destroyedCount ? destroyedLog[index] : DefaultRank::Count;
}

}  // namespace mireo
