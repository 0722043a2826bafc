#include "scene/OmniEmitter.h"

#include <cmath>

#include "shading/Sampler.h"

namespace mireo {

bool OmniEmitter::EvaluateIntensity(const EmitterContext& context, const float direction[3], float distance,
                                    Spectrum& out) const
{
    LookupColor(context, direction, out);
    out *= intensity / Attenuation(distance);
    return true;
}

bool OmniEmitter::EvaluateWithCosine(const EmitterContext& context, const float direction[3], float distance,
                                     Spectrum& out) const
{
    LookupColor(context, direction, out);
    const float d2 = distance * distance;
    const float k = (d2 / (linearAttenuation * distance + constantAttenuation + quadraticAttenuation * d2)) *
                    intensity / std::fabs(direction[2]);
    out *= k;
    return true;
}

bool OmniEmitter::EvaluatePower(const EmitterContext& context, Spectrum& out) const
{
    static constexpr float kAxis[3] = {0.0f, 0.0f, 1.0f};
    LookupColor(context, kAxis, out);
    out *= intensity;
    return true;
}

bool OmniEmitter::EvaluateFilter(const float[3], Spectrum& out) const
{
    out.Fill(1.0f);
    return true;
}

bool OmniEmitter::SampleDirection(const EmitterContext& context, EmitterSampleRecord& sample, float direction[3],
                                  Spectrum& weight) const
{
    float u1 = 0.0f, u2 = 0.0f;
    sample.sampler->Next2D(u1, u2);
    const float z = (u2 - 1.0f) + u2;
    const float phi = 6.2831855f * u1;
    const float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
    direction[0] = r * std::cos(phi);
    direction[1] = r * std::sin(phi);
    direction[2] = z;
    sample.pdf = kInverseFourPi;
    LookupColor(context, direction, weight);
    weight *= kFourPi * intensity;
    return true;
}

}  // namespace mireo
