#include "engines/MetropolisSampler.h"

#include <cmath>

namespace mireo {

MetropolisSampler::MetropolisSampler(RayTracer* ownerEngine) : halton(HaltonSampler::kMaxDimensions, 2), owner(ownerEngine)
{
    poolBase = halton.sampleIndex;
    poolRemaining = kPoolSize;
    if (indexPool.Reserve(kPoolSize)) {
        indexPool.SetCount(kPoolSize);
        for (uint32_t i = 0; i < kPoolSize; ++i) {
            indexPool[i] = uint16_t(i);
        }
    }
}

int MetropolisSampler::Seed(uint32_t seed)
{
    halton.Seed(seed);
    poolBase = halton.sampleIndex;
    return 1;
}

float MetropolisSampler::NextValue()
{
    if (!replay.IsEmpty()) {
        return replay.Pop();
    }
    const float value = FetchCoordinate();
    if (recorder != nullptr) {
        recorder->Push(value);
    }
    return value;
}

uint32_t MetropolisSampler::DrawSampleIndex()
{
    if (poolRemaining == 0) {
        poolRemaining = kPoolSize;
        poolBase += kPoolSize;
        const uint64_t s = uint64_t(halton.samplesSinceReshuffle) + kPoolSize;
        if (s <= halton.reshufflePeriod) {
            halton.samplesSinceReshuffle = uint32_t(s);
        } else {
            for (uint32_t d = 0; d < HaltonSampler::kMaxDimensions; ++d) {
                halton.offsets[d] = halton.UniformValue();
            }
            halton.samplesSinceReshuffle = 0;
            const HaltonTable* table = HaltonSampler::PrimeTable();
            const uint32_t restart = table != nullptr ? table->records[HaltonSampler::kMaxDimensions - 1].base : 0;
            halton.sampleIndex = restart;
            poolBase = restart;
        }
    }
    const float u = halton.UniformValue();
    uint32_t i = uint32_t(u * float(poolRemaining));
    if (i >= poolRemaining) {
        i = poolRemaining - 1;
    }
    if (indexPool.Count() < kPoolSize) {
        // Without a pool the block's indices are drawn with replacement.
        --poolRemaining;
        return i + poolBase;
    }
    const uint16_t drawn = indexPool[i];
    indexPool[i] = indexPool[poolRemaining - 1];
    indexPool[poolRemaining - 1] = drawn;
    --poolRemaining;
    return uint32_t(drawn) + poolBase;
}

float MetropolisSampler::FreshValue()
{
    return halton.dimension < halton.dimensionCount ? halton.HaltonValue() : halton.UniformValue();
}

float MetropolisSampler::MutateWith(float x, float u)
{
    if (u >= 1.0f) {
        x += std::pow(1.0f / 16.0f, 2.0f - u) / 64.0f;
        if (x > 1.0f) {
            x -= 1.0f;
        }
    } else {
        x -= std::pow(1.0f / 16.0f, u) / 64.0f;
        if (x < 0.0f) {
            x += 1.0f;
        }
    }
    return x;
}

void MetropolisSampler::Backup(const PrimarySample& sample)
{
    if (backup != nullptr) {
        backup->Append(sample, 1);
    }
}

float MetropolisSampler::FetchCoordinate()
{
    // Without a vector every value is a fresh one.
    if (samples == nullptr) {
        return FreshValue();
    }
    PrimarySampleArray& s = *samples;
    const uint32_t n = coordinate;
    if (n >= s.Count()) {
        const uint32_t oldCount = s.Count();
        if (s.Capacity() < n + 1) {
            s.Resize(oldCount + n + 1, oldCount);
            if (s.Capacity() < n + 1) {
                return FreshValue();  // no room: the value is not kept
            }
        }
        s.SetCount(n + 1);
        for (uint32_t j = oldCount; j <= n; ++j) {
            s[j].value = FreshValue();
            s[j].stamp = largeStepTime;
        }
    }
    PrimarySample& sample = s[n];
    if (sample.stamp != time) {
        if (largeStep) {
            Backup(sample);
            sample.value = FreshValue();
        } else if (n < fixedCount) {
            Backup(sample);
        } else {
            if (sample.stamp < windowLow || sample.stamp > windowHigh) {
                sample.value = FreshValue();
                sample.stamp = largeStepTime;
            }
            const uint32_t from = sample.stamp;
            if (from != time) {
                bool applied = false;
                for (uint32_t t = from + 1; t < time; ++t) {
                    sample.value = Mutate(sample.value);
                    applied = true;
                }
                if (applied) {
                    sample.stamp = time - 1;
                }
            }
            Backup(sample);
            sample.value = Mutate(sample.value);
        }
    }
    sample.stamp = time;
    coordinate = n + 1;
    return sample.value;
}

}  // namespace mireo
