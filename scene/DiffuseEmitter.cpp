#include "scene/DiffuseEmitter.h"

#include <cmath>

#include "shading/Sampler.h"

namespace mireo {

bool DiffuseEmitter::EvaluateIntensity(const EmitterContext& context, const float direction[3], float distance,
                                       Spectrum& out) const
{
    if (!Emits(direction)) {
        return false;
    }
    LookupColor(context, direction, out);
    out *= intensity * std::fabs(direction[2]) / Attenuation(distance);
    return true;
}

bool DiffuseEmitter::EvaluateWithCosine(const EmitterContext& context, const float direction[3], float distance,
                                        Spectrum& out) const
{
    if (!Emits(direction)) {
        return false;
    }
    LookupColor(context, direction, out);
    out *= intensity * distance * distance / Attenuation(distance);
    return true;
}

bool DiffuseEmitter::EvaluatePower(const EmitterContext& context, Spectrum& out) const
{
    static constexpr float kNormal[3] = {0.0f, 0.0f, 1.0f};
    LookupColor(context, kNormal, out);
    out *= intensity;
    return true;
}

bool DiffuseEmitter::EvaluateFilter(const float direction[3], Spectrum& out) const
{
    if (!Emits(direction)) {
        return false;
    }
    out.Fill(std::fabs(direction[2]));
    return true;
}

bool DiffuseEmitter::SampleDirection(const EmitterContext& context, EmitterSampleRecord& sample,
                                     float direction[3], Spectrum& weight) const
{
    const bool front = (sideFlags & kFrontSide) != 0;
    const bool back = (sideFlags & kBackSide) != 0;
    if ((!front && !back) || sample.sampler == nullptr) {
        return false;
    }
    float s1 = 0.0f, s2 = 0.0f;
    sample.sampler->Next2D(s1, s2);
    // Concentric mapping of the square onto the unit disk.
    const float a = 2.0f * s1 - 1.0f;
    const float b = 2.0f * s2 - 1.0f;
    constexpr float kQuarterPi = 0.78539816f;
    float r = 0.0f, phi = 0.0f;
    if (a > -b) {
        if (a > b) {
            r = a, phi = kQuarterPi * (b / a);
        } else {
            r = b, phi = kQuarterPi * (2.0f - a / b);
        }
    } else if (a < b) {
        r = -a, phi = kQuarterPi * (4.0f + b / a);
    } else if (b != 0.0f) {
        r = -b, phi = kQuarterPi * (6.0f - a / b);
    }
    float z = std::fmax(1e-7f, std::sqrt(std::fmax(0.0f, 1.0f - r * r)));
    float factor = kPi;
    if (front && back) {
        sample.pdf = z * kInverseTwoPi;
        factor = 6.2831855f;
        if (sample.sampler->NextValue() < 0.5f) {
            z = -z;
        }
    } else {
        sample.pdf = z * kInversePi;
        if (back) {
            z = -z;
        }
    }
    direction[0] = r * std::cos(phi);
    direction[1] = r * std::sin(phi);
    direction[2] = z;
    LookupColor(context, direction, weight);
    weight *= factor * intensity;
    return true;
}

float DiffuseEmitter::Pdf(const EmitterContext&, const void*, const float direction[3], const void*) const
{
    if (!Emits(direction)) {
        return 0.0f;
    }
    return std::fabs(direction[2]) * (TwoSided() ? kInverseTwoPi : kInversePi);
}

}  // namespace mireo
