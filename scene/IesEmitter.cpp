#include "scene/IesEmitter.h"

#include <cmath>

#include "shading/Sampler.h"

namespace mireo {

namespace {

constexpr float kPi = 3.1415927f;

}  // namespace

void IesEmitter::ClearTable()
{
    table.clear();
    table.shrink_to_fit();
    rows = columns = extraPerRow = 0;
}

bool IesEmitter::LookupTable(const float direction[3], float azimuthFraction, float& value) const
{
    // A grid smaller than its declared rows and columns reads nothing.
    if (table.empty() || rows == 0 || columns == 0 ||
        table.size() < static_cast<size_t>(rows) * (static_cast<size_t>(columns) + extraPerRow)) {
        return false;
    }
    float u = 0.0f;
    if (azimuthFraction >= 0.0f) {
        u = azimuthFraction * static_cast<float>(columns);
    } else {
        float phi = std::atan2(direction[1], direction[0]);
        if (phi < 0.0f) {
            phi += kTwoPi;
        }
        u = phi / kTwoPi * static_cast<float>(columns);
    }
    if (!std::isfinite(u)) {
        return false;
    }
    const float floorU = std::floor(u);
    uint32_t c0 = static_cast<uint32_t>(static_cast<int64_t>(floorU) % static_cast<int64_t>(columns));
    uint32_t c1 = c0 + 1 == columns ? 0 : c0 + 1;
    const float fu = u - floorU;

    const float z = std::fmin(1.0f, std::fmax(-1.0f, direction[2]));
    const float t = std::acos(z) / kPi;
    if (!(t <= maxAngleFraction)) {
        return false;
    }
    const uint32_t last = rows - 1;
    const float w = t * static_cast<float>(last);
    uint32_t r0 = static_cast<uint32_t>(w);
    uint32_t r1 = r0;
    float fv = 0.0f;
    if (r0 < last) {
        r1 = r0 + 1;
        fv = w - static_cast<float>(r0);
    } else {
        r0 = r1 = last;
    }
    const uint32_t stride = columns + extraPerRow;
    auto at = [&](uint32_t r, uint32_t c) { return table[static_cast<size_t>(r) * stride + c]; };
    value = (1.0f - fu) * ((1.0f - fv) * at(r0, c0) + fv * at(r1, c0)) +
            fu * ((1.0f - fv) * at(r0, c1) + fv * at(r1, c1));
    return value > 0.0f;
}

bool IesEmitter::EvaluateIntensity(const EmitterContext& context, const float direction[3], float distance,
                                   Spectrum& out) const
{
    float value = 0.0f;
    if (!LookupTable(direction, -1.0f, value)) {
        return false;
    }
    LookupColor(context, direction, out);
    out *= intensity * value / Attenuation(distance);
    return true;
}

bool IesEmitter::EvaluateWithCosine(const EmitterContext& context, const float direction[3], float distance,
                                    Spectrum& out) const
{
    float value = 0.0f;
    if (!LookupTable(direction, -1.0f, value)) {
        return false;
    }
    LookupColor(context, direction, out);
    const float d2 = distance * distance;
    out *= intensity * value * (d2 / (linearAttenuation * distance + constantAttenuation + quadraticAttenuation * d2)) /
           (std::fabs(direction[2]) + 0.00001f);
    return true;
}

bool IesEmitter::EvaluatePower(const EmitterContext& context, Spectrum& out) const
{
    if (table.empty()) {
        return false;
    }
    static constexpr float kAxis[3] = {0.0f, 0.0f, 1.0f};
    LookupColor(context, kAxis, out);
    out *= intensity;
    return true;
}

bool IesEmitter::EvaluateFilter(const float direction[3], Spectrum& out) const
{
    float value = 0.0f;
    if (!LookupTable(direction, -1.0f, value)) {
        return false;
    }
    out.Fill(value);
    return true;
}

bool IesEmitter::SampleDirection(const EmitterContext& context, EmitterSampleRecord& sample, float direction[3],
                                 Spectrum& weight) const
{
    // An empty cone has no density to sample with.
    if (table.empty() || sample.sampler == nullptr || !(minCosine < 1.0f)) {
        return false;
    }
    float s1 = 0.0f, s2 = 0.0f;
    sample.sampler->Next2D(s1, s2);
    const float z = 1.0f - s2 * (1.0f - minCosine);
    const float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
    direction[0] = std::cos(kTwoPi * s1) * r;
    direction[1] = std::sin(kTwoPi * s1) * r;
    direction[2] = z;
    float value = 0.0f;
    if (!LookupTable(direction, s1, value)) {
        return false;
    }
    const float solidAngle = kTwoPi * (1.0f - minCosine);
    sample.pdf = 1.0f / solidAngle;
    LookupColor(context, direction, weight);
    weight *= intensity * value * solidAngle;
    return true;
}

float IesEmitter::Pdf(const EmitterContext&, const void*, const float direction[3], const void*) const
{
    if (direction[2] < minCosine || minCosine >= 1.0f) {
        return 0.0f;
    }
    return 1.0f / ((1.0f - minCosine) * kTwoPi);
}

}  // namespace mireo
