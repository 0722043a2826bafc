#include "shading/Sampler.h"

namespace mireo {

Sampler::~Sampler() = default;

int Sampler::SetDimensionCount(uint32_t) { return 1; }
int Sampler::SetDimension(uint32_t) { return 1; }
int Sampler::AdvanceDimension() { return 1; }

int Sampler::NextSample()
{
    replay.Clear();
    return 1;
}

int Sampler::StartSample(uint32_t) { return NextSample(); }

int Sampler::Seed(uint32_t seed)
{
    ProcessMersenneTwister.Seed(seed);
    return 1;
}

int Sampler::Reseed(uint32_t seed) { return Seed(seed); }

float Sampler::NextValue()
{
    if (!replay.IsEmpty()) {
        return replay.Pop();
    }
    const float value = Generate();
    if (recorder != nullptr) {
        recorder->Push(value);
    }
    return value;
}

}  // namespace mireo
