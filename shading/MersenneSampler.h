#pragma once
// A sampler with an MT19937 generator of its own, seeded like the
// process-wide one, so that render threads never share a generator. Replay
// and recording are the base's.

#include "shading/Sampler.h"

namespace mireo {

class MersenneSampler : public Sampler {
public:
    explicit MersenneSampler(uint32_t seed = MersenneTwister::kDefaultSeed) { state_.Seed(seed); }

    int Seed(uint32_t seed) override
    {
        state_.Seed(seed);
        return 1;
    }
    int GetKind() const override { return 0; }

protected:
    float Generate() override { return float(state_.NextUnit()); }

private:
    MersenneTwister state_{};
};

}  // namespace mireo
