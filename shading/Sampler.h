#pragma once
// Source of the uniform random numbers with which the render core samples,
// one per render worker. The base draws from the process-wide generator;
// samplers of their own generator replace NextValue and keep Next2D.

#include "core/runtime/MersenneTwister.h"
#include "core/object/RefCounted.h"

namespace mireo {

class Sampler : public RefCounted {
public:
    Sampler() = default;
    ~Sampler() override = default;

    // The next value: the generator's word times 2^-32, rounded to a float.
    virtual float NextValue() { return float(ProcessMersenneTwister.NextUnit()); }

    // Two successive values, the first for x, the second for y.
    virtual void Next2D(float& first, float& second)
    {
        first = NextValue();
        second = NextValue();
    }
};

}  // namespace mireo
