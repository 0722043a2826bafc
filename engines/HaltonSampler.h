#pragma once
// The scrambled Halton sampler of the unbiased engines: the first dimensions
// of a sample come from the Halton sequence (Faure-permuted radical inverse
// of the sample index, shifted by a random offset per dimension), every
// further value from the sampler's own MT19937 generator. The prime table
// is the process-wide one, built once by the first sampler made.

#include <cstdint>

#include "core/runtime/MersenneTwister.h"
#include "engines/HaltonTable.h"
#include "shading/Sampler.h"

namespace mireo {

class HaltonSampler : public Sampler {
public:
    static constexpr uint32_t kMaxDimensions = 40;
    static constexpr uint32_t kReshufflePeriod = 0x10000000u;

    // 40 dimensions, stride 2: the form every engine uses.
    HaltonSampler();
    HaltonSampler(uint32_t dimensionCount, uint32_t stride);

    // The process-wide table of the first 40 primes; built on first use
    // (serialised), read-only afterwards. Null when it cannot be made.
    static const HaltonTable* PrimeTable();

    // Clamped to 1..40.
    int SetDimensionCount(uint32_t count) override;
    int SetDimension(uint32_t value) override;
    // (dimension + 1) mod stride when that is not 0: with stride 2 from an
    // even dimension to the next odd one; from an odd one nothing moves.
    int AdvanceDimension() override;
    // The next sample index; new offsets after the reshuffle period.
    int NextSample() override;
    int StartSample(uint32_t index) override;
    // Seeds the generator with seed + 5489, draws new offsets and restarts
    // the sequence at the last dimension's prime.
    int Seed(uint32_t seed) override;
    int GetDimensionCount() const override { return int(dimensionCount); }
    int GetKind() const override { return 2; }
    float NextValue() override;

    // A uniform value of the own generator: a tempered word times 2^-32,
    // rounded to a float (so 1.0 is possible).
    float UniformValue() { return float(double(generator.NextWord()) * (1.0 / 4294967296.0)); }
    // The Halton value of the current dimension (which must be below the
    // dimension count); the dimension advances by the stride.
    float HaltonValue();

    uint32_t dimensionCount = kMaxDimensions;
    uint32_t dimensionStride = 2;
    uint32_t dimension = 0;
    uint32_t sampleIndex = 0;
    MersenneTwister generator = MersenneTwister::Seeded(MersenneTwister::kDefaultSeed);
    uint32_t reshufflePeriod = kReshufflePeriod;
    uint32_t samplesSinceReshuffle = 0;
    float offsets[kMaxDimensions] = {};

protected:
    float Generate() override { return UniformValue(); }

private:
    // The prime of the last served dimension: where a fresh sequence starts.
    uint32_t RestartIndex() const;
    void DrawOffsets();

    const HaltonTable* table_ = nullptr;
};

}  // namespace mireo
