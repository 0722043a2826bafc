#include "engines/HaltonSampler.h"

namespace mireo {

const HaltonTable* HaltonSampler::PrimeTable()
{
    HaltonTable& table = SharedHaltonTableLarge();
    if (!table.EnsureFilled(kMaxDimensions) || table.records.Count() < kMaxDimensions) {
        return nullptr;
    }
    return &table;
}

HaltonSampler::HaltonSampler() : HaltonSampler(kMaxDimensions, 2) {}

HaltonSampler::HaltonSampler(uint32_t count, uint32_t stride)
    : dimensionStride(stride != 0 ? stride : 1), table_(PrimeTable())
{
    SetDimensionCount(count);
    generator.Seed(MersenneTwister::kDefaultSeed);
    samplesSinceReshuffle = 0;
    sampleIndex = RestartIndex();
    dimension = 0;
}

uint32_t HaltonSampler::RestartIndex() const
{
    return table_ != nullptr ? table_->records[dimensionCount - 1].base : 0;
}

void HaltonSampler::DrawOffsets()
{
    for (uint32_t d = 0; d < dimensionCount; ++d) {
        offsets[d] = UniformValue();
    }
}

int HaltonSampler::SetDimensionCount(uint32_t count)
{
    dimensionCount = count == 0 ? 1 : (count > kMaxDimensions ? kMaxDimensions : count);
    return 1;
}

int HaltonSampler::SetDimension(uint32_t value)
{
    dimension = value;
    return 1;
}

int HaltonSampler::AdvanceDimension()
{
    const uint32_t next = uint32_t((uint64_t(dimension) + 1) % dimensionStride);
    if (next != 0) {
        dimension = next;
    }
    return 1;
}

int HaltonSampler::NextSample()
{
    ++sampleIndex;
    replay.Clear();
    dimension = 0;
    if (uint64_t(samplesSinceReshuffle) + 1 <= reshufflePeriod) {
        ++samplesSinceReshuffle;
        return 1;
    }
    DrawOffsets();
    samplesSinceReshuffle = 0;
    sampleIndex = RestartIndex();
    return 1;
}

int HaltonSampler::StartSample(uint32_t index)
{
    replay.Clear();
    sampleIndex = index;
    dimension = 0;
    return 1;
}

int HaltonSampler::Seed(uint32_t seed)
{
    generator.Seed(seed + MersenneTwister::kDefaultSeed);
    DrawOffsets();
    samplesSinceReshuffle = 0;
    sampleIndex = RestartIndex();
    dimension = 0;
    return 1;
}

float HaltonSampler::HaltonValue()
{
    const HaltonBase& entry = table_->records[dimension];
    const double r = double(entry.reciprocal);
    double sum = 0.0;
    double f = r;
    for (uint32_t n = sampleIndex; n > 0; n /= entry.base) {
        sum += double(entry.permutation[n % entry.base]) * f;
        f *= r;
    }
    float v = float(sum) + offsets[dimension];
    if (v >= 1.0f) {
        v -= 1.0f;
    }
    dimension += dimensionStride;
    return v;
}

float HaltonSampler::NextValue()
{
    if (!replay.IsEmpty()) {
        return replay.Pop();
    }
    const float value = table_ != nullptr && dimension < dimensionCount ? HaltonValue() : UniformValue();
    if (recorder != nullptr) {
        recorder->Push(value);
    }
    return value;
}

}  // namespace mireo
