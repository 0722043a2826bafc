#include "scene/SpotEmitter.h"

#include <cmath>

#include "shading/Sampler.h"

namespace mireo {

bool SpotEmitter::EvaluateIntensity(const EmitterContext& context, const float direction[3], float distance,
                                    Spectrum& out) const
{
    float c = 0.0f;
    if (!FoldedCosine(direction, c)) {
        return false;
    }
    LookupColor(context, direction, out);
    out *= intensity / Attenuation(distance) * Falloff(c);
    return true;
}

bool SpotEmitter::EvaluatePower(const EmitterContext& context, Spectrum& out) const
{
    static constexpr float kAxis[3] = {0.0f, 0.0f, 1.0f};
    LookupColor(context, kAxis, out);
    out *= intensity;
    return true;
}

bool SpotEmitter::EvaluateFilter(const float direction[3], Spectrum& out) const
{
    float c = 0.0f;
    if (!FoldedCosine(direction, c)) {
        return false;
    }
    out.Fill(Falloff(c));
    return true;
}

bool SpotEmitter::SampleDirection(const EmitterContext& context, EmitterSampleRecord& sample, float direction[3],
                                  Spectrum& weight) const
{
    const bool front = (sideFlags & kFrontSide) != 0;
    const bool back = (sideFlags & kBackSide) != 0;
    if (!front && !back) {
        return false;
    }
    const float m = 1.0f - fallOffCosine;
    float solidAngle = kTwoPi * m;
    float s1 = 0.0f, s2 = 0.0f;
    sample.sampler->Next2D(s1, s2);
    // Six-way fold of s2: uniform in the cosine either way round.
    const float scaled = 6.0f * s2;
    const int n = static_cast<int>(std::floor(scaled));
    const float r = scaled - static_cast<float>(n);
    float u = 0.0f;
    if ((n & 1) != 0) {
        u = r;
        if ((n & 2) != 0) {
            s1 += 0.5f;
        }
    } else {
        u = 1.0f - r;
    }
    const float cosTheta = 1.0f - m * u;
    const float sinTheta = std::sqrt(std::fmax(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = kTwoPi * s1;
    float sign = back && !front ? -1.0f : 1.0f;
    if (front && back) {
        solidAngle *= 2.0f;
        if (sample.sampler->NextValue() < 0.5f) {
            sign = -1.0f;
        }
    }
    direction[0] = std::cos(phi) * sinTheta;
    direction[1] = std::sin(phi) * sinTheta;
    direction[2] = sign * cosTheta;
    if (cosTheta <= fallOffCosine) {
        return false;
    }
    LookupColor(context, direction, weight);
    sample.pdf = 1.0f / solidAngle;
    float w = intensity * solidAngle;
    if (cosTheta < hotSpotCosine) {
        w *= Falloff(cosTheta);
    }
    weight *= w;
    return true;
}

float SpotEmitter::Pdf(const EmitterContext&, const void*, const float direction[3], const void*) const
{
    float c = 0.0f;
    if (!FoldedCosine(direction, c)) {
        return 0.0f;
    }
    const bool both = (sideFlags & (kFrontSide | kBackSide)) == (kFrontSide | kBackSide);
    return 1.0f / ((both ? kFourPi : kTwoPi) * (1.0f - fallOffCosine));
}

}  // namespace mireo
