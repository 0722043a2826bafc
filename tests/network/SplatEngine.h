#pragma once
// A small engine for the distributed render's tests: whole passes add a
// known value to every element of the film's main channel under the film
// lock; region parts add 1 to every element of their rectangle and note
// the rectangle. The progress callback runs before every pass (the pause
// gate); TakeChangedFlag stops it.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/foundation/Mutex.h"
#include "core/object/Camera.h"
#include "core/object/Film.h"
#include "core/object/RayTracer.h"

namespace mireo {

struct RenderedRegion {
    uint32_t left, top, right, bottom, pass;
};

// What every copy of one engine shares: the parts it rendered.
struct SplatLog {
    std::mutex lock;
    std::vector<RenderedRegion> regions;
};

class SplatEngine : public RayTracer {
public:
    SplatEngine(uint32_t modeValue, float valueToAdd, uint32_t passLimitValue, SplatLog* logValue = nullptr)
        : mode(modeValue), value(valueToAdd), passLimit(passLimitValue), log(logValue)
    {
    }

    String GetClassName() const override { return String("Splat Engine"); }
    uint32_t GetThreadingMode() override { return mode; }
    void Clone(ObjectRef& out) const override
    {
        out.InitNew(new SplatEngine(mode, value, passLimit, log));
    }
    bool Initialize(uint32_t index, uint32_t seed) override
    {
        ++initializations;
        seedBase = seed;
        workerIndex = index;
        return !failInitialize;
    }
    bool Shutdown() override
    {
        ++shutdowns;
        return true;
    }
    bool TakeChangedFlag() override { return !stop.exchange(true); }
    bool SetProgressCallback(ProgressCallback callbackValue, void* userDataValue) override
    {
        userData.store(userDataValue);
        callback.store(callbackValue);
        return true;
    }
    bool GetTileSize(uint32_t& width, uint32_t& height) override
    {
        width = tileWidth;
        height = tileHeight;
        return true;
    }
    uint32_t GetPassState(uint32_t& current) override
    {
        current = 0;
        return passCount;
    }
    bool RenderPass(Film& film, Mutex* filmLock) override
    {
        while (!stop.load() && (passLimit == 0 || passes.load() < passLimit)) {
            if (ProgressCallback check = callback.load()) {
                check(userData.load());
            }
            if (stop.load()) {
                break;
            }
            // The pass is computed first, then merged under the lock.
            std::vector<float> pass(film.mainChannel.data.size(), value);
            if (filmLock != nullptr) {
                filmLock->Lock();
            }
            for (size_t i = 0; i < pass.size(); ++i) {
                film.mainChannel.data[i] += pass[i];
            }
            film.sampleWeight += 1.0;
            if (filmLock != nullptr) {
                filmLock->Unlock();
            }
            ++passes;
        }
        return !failRender;
    }
    bool RenderRegion(Film& film, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom, uint32_t& pass,
                      RenderRegionRecord*, uint32_t) override
    {
        if (failRender) {
            return false;
        }
        for (uint32_t y = top; y < bottom; ++y) {
            for (uint32_t x = left; x < right; ++x) {
                float* element = film.mainChannel.ElementAt(y, x);
                for (uint32_t k = 0; k < film.mainChannel.ElementWords(); ++k) {
                    element[k] += 1.0f;
                }
            }
        }
        if (log != nullptr) {
            std::lock_guard<std::mutex> hold(log->lock);
            log->regions.push_back({left, top, right, bottom, pass});
        }
        return true;
    }

    uint32_t mode;
    float value;
    uint32_t passLimit;
    SplatLog* log;
    uint32_t tileWidth = 32, tileHeight = 32, passCount = 1;
    bool failInitialize = false;
    bool failRender = false;
    std::atomic<bool> stop{false};
    std::atomic<uint32_t> passes{0};
    std::atomic<ProgressCallback> callback{nullptr};
    std::atomic<void*> userData{nullptr};
    uint32_t initializations = 0, shutdowns = 0, seedBase = 0, workerIndex = 0;
};

// A camera of a fixed render rectangle and supersampling.
class RectangleCamera : public Camera {
public:
    RectangleCamera(int32_t x0Value, int32_t y0Value, int32_t x1Value, int32_t y1Value)
        : x0(x0Value), y0(y0Value), x1(x1Value), y1(y1Value)
    {
    }
    void GetRenderRectangle(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const override
    {
        left = x0, top = y0, right = x1, bottom = y1;
    }
    int32_t ImageWidth() const override { return x1; }
    int32_t ImageHeight() const override { return y1; }
    bool GetSupersampling(int32_t& x, int32_t& y) const override
    {
        x = 1;
        y = 1;
        return true;
    }

    int32_t x0, y0, x1, y1;
};

}  // namespace mireo
