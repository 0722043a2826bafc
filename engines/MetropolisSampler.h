#pragma once
// The primary-sample sampler of the Metropolis engine: hands out the
// coordinates of the current primary-sample vector one after the other,
// creating them lazily, regenerating them on large steps and mutating them
// on small steps (catching up the small steps in which a coordinate was not
// read), and backs up the previous state of every coordinate it touches so
// that a rejected proposal can be undone. The engine writes the chain
// state (time, windows, vectors, step kind) before each subpath.

#include <cstdint>

#include "core/foundation/Array.h"
#include "engines/HaltonSampler.h"

namespace mireo {

class RayTracer;

struct PrimarySample {
    float value = 0.0f;
    uint32_t stamp = 0;
};
using PrimarySampleArray = Array<PrimarySample>;

class MetropolisSampler : public Sampler {
public:
    static constexpr uint32_t kPoolSize = 65536;

    explicit MetropolisSampler(RayTracer* ownerEngine = nullptr);

    int SetDimensionCount(uint32_t) override { return 1; }
    int SetDimension(uint32_t) override { return 1; }
    int AdvanceDimension() override { return 1; }
    // Seeds the Halton part's generator with seed + 5489 and draws its
    // offsets; the index pool is kept.
    int Seed(uint32_t seed) override;
    int GetDimensionCount() const override { return -1; }
    int GetKind() const override { return 0; }
    float NextValue() override;

    // The coordinate at the cursor, brought up to the current time.
    float FetchCoordinate();
    // A Halton sample index for a large step, drawn without replacement from
    // blocks of 65,536.
    uint32_t DrawSampleIndex();
    // One small-step mutation of a value: up or down by a log-uniform step
    // between 1/1024 and 1/64, wrapped into the unit interval.
    float Mutate(float x) { return MutateWith(x, 2.0f * halton.UniformValue()); }
    // The mutation for a given u in [0, 2]: up when u >= 1, else down.
    static float MutateWith(float x, float u);

    HaltonSampler halton;
    Array<uint16_t> indexPool;
    uint32_t poolBase = 0;
    uint32_t poolRemaining = kPoolSize;
    RayTracer* owner = nullptr;
    PrimarySampleArray* backup = nullptr;
    PrimarySampleArray* samples = nullptr;
    uint32_t coordinate = 0;
    uint32_t time = 0;
    uint32_t largeStepTime = 0;
    uint32_t windowLow = 0;
    uint32_t windowHigh = 0;
    uint32_t fixedCount = 0;
    bool largeStep = false;

protected:
    float Generate() override { return FetchCoordinate(); }

private:
    // A new value: Halton while its dimension is below 40, else uniform.
    float FreshValue();
    void Backup(const PrimarySample& sample);
};

}  // namespace mireo
