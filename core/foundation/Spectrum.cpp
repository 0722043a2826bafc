#include "core/foundation/Spectrum.h"

#include "core/foundation/SpectralTable5nm.h"

namespace mireo {

float SampledLuminousIntegral(const float* values, uint32_t blocks)
{
    if (blocks == 0 || blocks > 10 || values == nullptr) return 0.0f;
    const uint32_t n = 8 * blocks;
    float sum = 0.0f;
    for (uint32_t i = 0; i < n; ++i) {
        const float d = values[i];
        const float e = i + 1 < n ? values[i + 1] : d;
        sum += LinearProductStep(d, e, CieY5nm[i], CieY5nm[i + 1]);
    }
    return sum * kLuminousStepFactor;
}

}  // namespace mireo
