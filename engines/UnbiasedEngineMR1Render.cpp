// "Unbiased Engine (MR1)": render passes and the single-engine render.

#include <chrono>
#include <ctime>
#include <memory>

#include "core/object/Camera.h"
#include "core/object/Film.h"
#include "core/runtime/LogStream.h"
#include "engines/ProgressiveUpdate.h"
#include "engines/UnbiasedEngineMR1.h"
#include "scene/Display.h"

namespace mireo {

namespace {

double NowSeconds()
{
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// Pending entries per channel kind of a shared pass.
constexpr uint32_t kPendingEntries = 18432;
constexpr uint32_t kFirstTimeCheck = 100;
constexpr uint32_t kAdaptedBatches = 500000;
constexpr double kFilmSaveInterval = 59.0;

void StartFilmTimer(Film& film)
{
    film.statistics.timerStart = uint64_t(std::time(nullptr));
}

void StopFilmTimer(Film& film)
{
    if (film.statistics.timerStart == 0) {
        return;
    }
    const uint64_t now = uint64_t(std::time(nullptr));
    film.statistics.duration += int32_t(now > film.statistics.timerStart ? now - film.statistics.timerStart : 0);
    film.statistics.timerStart = 0;
}

template <class Entry>
void SizeList(SplatBatch::List<Entry>& list, uint32_t wanted)
{
    if (wanted < SplatBatch::kEntriesPerSample) {
        wanted = SplatBatch::kEntriesPerSample;
    }
    if (list.capacity < wanted) {
        list = SplatBatch::List<Entry>(wanted);
    }
    list.count = 0;
}

}  // namespace

void UnbiasedEngineMR1::StopRender()
{
    TakeChangedFlag();
    if (!host.job) {
        // The shared default job is never stopped: the engine stops itself.
        localStop = 1;
    }
}

bool UnbiasedEngineMR1::PassShouldEnd()
{
    if (localStop != 0) {
        return true;
    }
    RenderJob& job = Job();
    if (job.running != 0 && job.stopRequested == 0 && job.callbackInstalled == 0) {
        return false;
    }
    if (job.running != 0 && job.callbackInstalled != 0 && host.job && job.progressCallback != nullptr) {
        job.progressCallback(job.progressUserData);
    }
    return job.running == 0 || job.stopRequested != 0;
}

bool UnbiasedEngineMR1::RenderPass(Film& target, Mutex* lock)
{
    host.SetProgress(3, 0.0f);
    filmLock = lock;
    sharedSampleTotal = &target.sampleWeight;
    film = &target;
    localStop = 0;

    if (lock != nullptr) {
        const uint32_t colours = 1u + (normalChannel != 0) + (positionChannel != 0) + (objectIdChannel != 0) +
                                 (materialIdChannel != 0);
        const uint32_t scalars = ((repaintActive != 0 && Module().repaintIds.Count() != 0) ? 1u : 0u) +
                                 (depthChannel != 0) + (alphaChannel != 0) + (maskChannel != 0);
        const uint32_t pairs = uvChannel != 0 ? 1u : 0u;
        if (!pendingUpdates) {
            pendingUpdates = std::make_unique<SplatBatch>(SplatBatch::kEntriesPerSample);
        }
        SizeList(pendingUpdates->colours, kPendingEntries * colours);
        SizeList(pendingUpdates->scalars, kPendingEntries * scalars);
        SizeList(pendingUpdates->pairs, kPendingEntries * pairs);
        pendingUpdates->pendingWeight = 0.0;
    } else {
        pendingUpdates.reset();
    }

    if (lightTracing != 0) {
        context.splatEngine = this;
        context.splatFilm = &target.mainChannel;
    } else {
        context.splatEngine = nullptr;
        context.splatFilm = nullptr;
    }
    context.lightTracing = lightTracing;

    const uint64_t pixels = uint64_t(imageWidth) * imageHeight;
    const uint64_t calls = pixels < 64 ? 1 : pixels / kBatchSize;
    const double step = 1.0 / double(calls);
    context.splatScale = 1.0f;
    pendingSamples = 0.0;
    currentChannel = 0;
    bool result = true;

    const bool shared = lock != nullptr;
    const uint32_t timeLimitUsed = shared ? 0 : timeLimit;
    const uint32_t sampleLimitUsed = shared ? 0 : maxSamples;
    const bool saving = (changeFlags & kSaveFilmFiles) != 0;
    // Without a bound job and without any limit nothing could end the
    // render: it is one pass over the image.
    const uint32_t passes = (!host.job && timeLimitUsed == 0 && sampleLimitUsed == 0 && passLimit > 1) ? 1 : passLimit;

    uint32_t sinceCheck = 0;
    uint64_t checkInterval = kFirstTimeCheck;
    uint64_t counted = 0;
    uint32_t markBatches = 0;
    uint32_t markMinimum = 16;
    uint32_t markStep = 2;
    double markInterval = 3.0;
    double passStart = 0.0;
    if (timeLimitUsed != 0 || saving) {
        passStart = NowSeconds();
    }
    double lastMark = passStart;
    double lastSave = passStart;
    uint64_t batches = 0;

    bool stopped = false;
    for (uint32_t pass = 0; pass < passes && !stopped; ++pass) {
        for (uint64_t call = 0; call < calls; ++call) {
            if (shared) {
                pendingSamples += step;
            } else {
                target.sampleWeight += step;
                Module().sharedSampleTotal = target.sampleWeight;
            }
            try {
                TracePathBatch(target, kBatchSize);
            } catch (...) {
                result = false;
            }
            ++batches;
            if (PassShouldEnd()) {
                stopped = true;
                break;
            }
            if (workerIndex == 0) {
                host.SetProgressValue(float(double(call + 1) / double(calls)));
                Ref<ProgressRecord>* progress = host.job ? host.EnsureProgressSlot() : nullptr;
                if (progress != nullptr && *progress) {
                    (*progress)->samplesPerPixel = float(Module().sharedSampleTotal);
                    (*progress)->lastUpdateTime = int64_t(std::time(nullptr));
                }
            }
            if (timeLimitUsed != 0 && ++sinceCheck >= checkInterval) {
                const double now = NowSeconds();
                if (now - Module().renderStart >= double(timeLimitUsed)) {
                    StopRender();
                }
                if (counted < kAdaptedBatches) {
                    counted += sinceCheck;
                    double elapsed = 2.0 * (now - passStart);
                    if (elapsed < 1.0) elapsed = 1.0;
                    checkInterval = uint64_t(double(counted) / uint64_t(elapsed));
                    if (checkInterval < 1) checkInterval = 1;
                }
                sinceCheck = 0;
            }
            if (sampleLimitUsed != 0 && Module().sharedSampleTotal > double(sampleLimitUsed)) {
                StopRender();
            }
            if (!shared && refreshListener && (batches & 1) == 0 &&
                ProgressiveUpdate::Due(target.sampleWeight, superSamplingX, superSamplingY)) {
                refreshListener->Refresh(*this);
                ProgressiveUpdate::Rearm();
            }
            if (workerIndex == 0 && saving) {
                ++markBatches;
                const double now = NowSeconds();
                if (markBatches % 16 == 0 && markBatches >= markMinimum && now - lastMark >= markInterval) {
                    ++markStep;
                    markInterval = double(markStep * markStep) - markInterval;
                    lastMark = now;
                    if (markMinimum < markBatches) markMinimum = markBatches;
                    markBatches = 0;
                    target.updateBits |= 1u;
                }
            }
            // A limit reached in this batch ends the pass at once.
            if (localStop != 0 || Job().running == 0) {
                stopped = true;
                break;
            }
        }
        if (workerIndex == 0 && saving) {
            target.updateBits |= 2u;
            const double now = NowSeconds();
            if (pass % 4 == 3 && !filmFilename.IsEmpty() && now - lastSave > kFilmSaveInterval) {
                lastSave = now;
                SaveFilmFile(target);
            }
        }
    }

    TakeChangedFlag();
    if (!shared) {
        if (saving) {
            host.GetLogStream() << "Finished in " << uint32_t(NowSeconds() - passStart) << " seconds\n";
        }
    } else {
        // Every pending addition reaches the film before the pass returns
        // (the next pass starts with empty lists).
        FlushFilmUpdates();
    }
    return result;
}

void UnbiasedEngineMR1::SaveFilmFile(Film& target)
{
    ObjectRef* displaySlot = host.GetDisplaySlot();
    if (displaySlot == nullptr) {
        return;
    }
    if (!*displaySlot || (*displaySlot)->GetKind() != KindDisplay) {
        displaySlot->InitNew(new Display());
    }
    if (filmLock != nullptr) {
        filmLock->Lock();
    }
    static_cast<Display&>(**displaySlot).SaveFilm(target, filmFilename, false);
    if (filmLock != nullptr) {
        filmLock->Unlock();
    }
}

bool UnbiasedEngineMR1::Render(Film& target)
{
    WriteStatusLine(target);
    StartFilmTimer(target);
    if (changeFlags != 0 || initialized == 0) {
        if (initialized != 0) {
            Shutdown();
        }
        const uint32_t base = target.restart != 0 ? 0 : target.threadCount;
        const bool ok = Initialize(0, base);
        if (!ok || Job().running == 0) {
            Shutdown();
            StopFilmTimer(target);
            return Job().running == 0;
        }
    }

    ObjectRef* cameraSlot = host.GetCameraSlot();
    uint32_t region[2] = {0, 0};
    uint32_t fullSize[2] = {imageWidth, imageHeight};
    if (cameraSlot != nullptr && *cameraSlot && (*cameraSlot)->GetKind() == KindCamera) {
        const Camera& camera = static_cast<const Camera&>(**cameraSlot);
        int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        camera.GetRenderRectangle(x0, y0, x1, y1);
        region[0] = uint32_t(x0 > 0 ? x0 : 0);
        region[1] = uint32_t(y0 > 0 ? y0 : 0);
        const int32_t fullWidth = camera.ImageWidth(), fullHeight = camera.ImageHeight();
        fullSize[0] = uint32_t(fullWidth > 0 ? fullWidth : 0);
        fullSize[1] = uint32_t(fullHeight > 0 ? fullHeight : 0);
    }
    ChannelEntryArray lightEntries;
    ChannelEntryArray outputEntries;
    GetChannelNames(lightEntries);
    GetOutputChannels(outputEntries);
    if (!target.Prepare(imageWidth, imageHeight, superSamplingX, superSamplingY, 0.0, &lightEntries, &outputEntries,
                        GetFilmChannelType(), region, fullSize, 1)) {
        host.GetLogStream() << "Error: Failed in allocating image (not enough available memory).\n";
        Shutdown();
        StopFilmTimer(target);
        return false;
    }
    Ref<ProgressRecord>* progress = host.job ? host.EnsureProgressSlot() : nullptr;
    if (progress != nullptr && *progress) {
        (*progress)->factors[0] = uint16_t(superSamplingX);
        (*progress)->factors[1] = uint16_t(superSamplingY);
    }
    const bool passResult = RenderPass(target, nullptr);
    const bool shutdownResult = Shutdown();
    StopFilmTimer(target);
    return passResult && shutdownResult;
}

}  // namespace mireo
