#include "engines/SamplingTable.h"

namespace mireo {

float BuildCumulativeTable(uint32_t count, const float* weights, float* out, float floor)
{
    if (!(floor == 0.0f)) {
        double sum = 0.0;
        for (uint32_t i = 0; i < count; ++i) sum += weights[i];
        const float mean = float(sum / double(count) * 0.001);
        if (!(mean == 0.0f)) {
            floor = mean;
        }
    }
    double running = 0.0;
    for (uint32_t i = 0; i < count; ++i) {
        const float w = weights[i];
        running += double(floor > w ? floor : w);
        out[i] = float(running);
    }
    const float reciprocal = float(1.0 / running);
    for (uint32_t i = 0; i < count; ++i) out[i] *= reciprocal;
    return reciprocal;
}

void SamplingTable::BuildGuide(uint32_t n)
{
    guide.Destroy();
    const uint32_t count = values.Count();
    if (n == 0 || count == 0) {
        return;
    }
    if (!guide.Reserve(n)) {
        return;
    }
    const float step = 1.0f / float(n);
    for (uint32_t i = 0; i < n; ++i) {
        const float e = float(i + 1) * step;
        uint32_t entry = 1;
        if (!(values[0] > e)) {
            uint32_t lo = 0, hi = count - 1;
            while (hi > lo + 4) {
                const uint32_t mid = (lo + hi) / 2;
                if (e >= values[mid]) lo = mid;
                else hi = mid;
            }
            while (lo < hi && e >= values[lo]) ++lo;
            entry = lo == 0 ? 1 : lo;
        }
        guide.Append(entry);
    }
}

uint32_t LookupCumulative(const float* values, uint32_t count, const uint32_t* guide, uint32_t g, float x,
                          float& probability)
{
    if (count == 0) {
        probability = 0.0f;
        return 0;
    }
    uint32_t lo = 0;
    if (!(x < values[0])) {
        uint32_t hi = count - 1;
        if (g != 0) {
            uint32_t j = uint32_t(float(g) * x);
            if (j >= g) j = g - 1;
            lo = j > 0 ? guide[j - 1] - 1 : 0;
            hi = guide[j] < count ? guide[j] : count - 1;
            if (lo > hi) lo = 0;
        }
        while (hi > lo + 4) {
            const uint32_t mid = (lo + hi) / 2;
            if (x >= values[mid]) lo = mid;
            else hi = mid;
        }
        while (lo < hi && x >= values[lo]) ++lo;
    }
    const float width = lo == 0 ? values[0] : values[lo] - values[lo - 1];
    probability = width > 1e-7f ? width : 1e-7f;
    return lo;
}

uint32_t SamplingTable::Lookup(float x) const
{
    float probability = 0.0f;
    return LookupCumulative(values.Items(), values.Count(), guide.Items(), guide.Count(), x, probability);
}

uint32_t SamplingTable::Lookup(float x, float& probability) const
{
    return LookupCumulative(values.Items(), values.Count(), guide.Items(), guide.Count(), x, probability);
}

}  // namespace mireo
