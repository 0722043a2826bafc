#include "session/RenderBatch.h"

#include <ctime>

#include "session/RenderList.h"

namespace mireo {

namespace {

// The smaller of two estimates compared as unsigned, so that -1 loses.
int32_t SmallerEstimate(int32_t a, int64_t b)
{
    const int32_t candidate = int32_t(b);
    return uint32_t(candidate) < uint32_t(a) ? candidate : a;
}

}  // namespace

int32_t RenderBatch::GetRemainingSeconds() const { return GetRemainingSeconds(int64_t(std::time(nullptr))); }

int32_t RenderBatch::GetRemainingSeconds(int64_t now) const
{
    const Ref<ProgressRecord>* slot = engineContext.GetProgressSlot();
    static const ProgressRecord kNoProgress;
    const ProgressRecord& record = slot != nullptr && *slot ? **slot : kNoProgress;
    if (record.value == 0.0f) {
        return -1;
    }
    const int64_t counted = startTime + int64_t(excludedSeconds);
    const int64_t elapsed = counted < now ? now - counted : 0;
    int32_t result = -1;
    if (record.fractionProgress == 0) {
        if (record.timeLimit == 0) {
            result = -1;
        } else if (elapsed >= record.timeLimit) {
            result = 0;
        } else {
            result = int32_t(record.timeLimit - elapsed);
        }
        if (record.sampleLimit > 0.0f) {
            if (record.samplesPerPixel < record.sampleLimit) {
                if (record.lastUpdateTime > startTime && record.samplesPerPixel >= 1.0f) {
                    const double spent = double(record.lastUpdateTime - startTime);
                    const int64_t estimate =
                        int64_t(double(record.sampleLimit) / double(record.samplesPerPixel) * spent) - elapsed;
                    result = estimate > 0 ? SmallerEstimate(result, estimate) : 0;
                }
            } else {
                result = 0;
            }
        }
    } else {
        const float progress = record.value;
        if (record.lastUpdateTime > startTime && progress > 0.0f) {
            const int64_t estimate = int64_t(double(record.lastUpdateTime - startTime) / double(progress)) - elapsed;
            result = estimate > 0 ? SmallerEstimate(result, estimate) : 0;
        }
    }
    return result;
}

bool FinishRender(RenderBatch& batch)
{
    if (batch.engineContext.job) {
        RenderList::Unregister(batch.engineContext.job.Get());
    }
    batch.engineContext.DetachJob(true);
    if (batch.completionCallback != nullptr) {
        batch.completionCallback(batch.completionUserData, batch);
    }
    return true;
}

}  // namespace mireo
