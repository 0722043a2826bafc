#pragma once
// Source of the uniform random numbers with which the render core samples,
// one per render worker. The base draws from the process-wide generator;
// samplers with a generator of their own replace Generate and Seed and keep
// the two mechanisms of the base: values pushed to the front of the replay
// queue come out first (a caller that used a value for a discrete choice
// rescales it and pushes it back), and an attached recorder receives every
// value the generator produces.

#include "core/object/RefCounted.h"
#include "core/runtime/MersenneTwister.h"
#include "shading/SampleQueue.h"

namespace mireo {

class Sampler : public RefCounted {
public:
    Sampler() = default;
    ~Sampler() override;

    virtual int SetDimensionCount(uint32_t count);
    virtual int SetDimension(uint32_t dimension);
    virtual int AdvanceDimension();
    // Starts the next sample: replay values not taken are dropped.
    virtual int NextSample();
    virtual int StartSample(uint32_t index);
    // Values the generator produces are appended to the queue from now on;
    // null detaches. The queue is not owned and must outlive its use.
    virtual void SetRecorder(SampleQueue* queue) { recorder = queue; }
    // Reseeds the generator (the base: the process-wide one, which every
    // base sampler shares).
    virtual int Seed(uint32_t seed);
    virtual int Reseed(uint32_t seed);
    virtual int GetDimensionCount() const { return -1; }
    virtual int GetKind() const { return 0; }

    // The next value: a replayed one when queued (not recorded), else the
    // generator's word times 2^-32 rounded to a float, so in [0, 1].
    virtual float NextValue();

    // Two successive values, the first for x, the second for y.
    virtual void Next2D(float& first, float& second)
    {
        first = NextValue();
        second = NextValue();
    }

    float Next1D() { return NextValue(); }

    SampleQueue* GetRecorder() const { return recorder; }

    SampleQueue replay;
    SampleQueue* recorder = nullptr;

protected:
    // One new value from the generator, before replay and recording.
    virtual float Generate() { return float(ProcessMersenneTwister.NextUnit()); }
};

}  // namespace mireo
