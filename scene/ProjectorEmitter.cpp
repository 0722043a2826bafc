#include "scene/ProjectorEmitter.h"

#include <cfloat>
#include <cmath>

#include "shading/Sampler.h"

namespace mireo {

bool ProjectorEmitter::Project(const float direction[3], float& u, float& v) const
{
    if (!(direction[2] > 0.0f) || !HasOpening()) {
        return false;
    }
    const float scale = focalLength / direction[2];
    const float x = direction[0] * scale;
    const float y = direction[1] * scale;
    if (!(-0.5f * width < x && x < 0.5f * width && -0.5f * height < y && y < 0.5f * height)) {
        return false;
    }
    u = (x + 0.5f * width) / width;
    v = (y + 0.5f * height) / height;
    return true;
}

bool ProjectorEmitter::EvaluateIntensity(const EmitterContext&, const float direction[3], float distance,
                                         Spectrum& out) const
{
    float u = 0.0f, v = 0.0f;
    if (!Project(direction, u, v)) {
        return false;
    }
    LookupColorAt(u, v, out);
    out *= intensity / Attenuation(distance);
    return true;
}

bool ProjectorEmitter::EvaluatePower(const EmitterContext&, Spectrum& out) const
{
    out.Fill(intensity);
    return true;
}

bool ProjectorEmitter::EvaluateFilter(const float direction[3], Spectrum& out) const
{
    float u = 0.0f, v = 0.0f;
    if (!Project(direction, u, v)) {
        return false;
    }
    LookupColorAt(u, v, out);
    return true;
}

bool ProjectorEmitter::SampleDirection(const EmitterContext&, EmitterSampleRecord& sample, float direction[3],
                                       Spectrum& weight) const
{
    if (!HasOpening()) {
        return false;
    }
    const float s1 = sample.sampler->NextValue();
    const float s2 = sample.sampler->NextValue();
    float p[3] = {(s1 - 0.5f) * width, (s2 - 0.5f) * height, focalLength};
    const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    if (length >= FLT_MIN) {
        p[0] /= length, p[1] /= length, p[2] /= length;
    }
    direction[0] = p[0], direction[1] = p[1], direction[2] = p[2];
    LookupColorAt(s1, s2, weight);
    const float z = direction[2];
    const float k = width * height * z * z * z / (focalLength * focalLength);
    sample.pdf = 1.0f / k;
    weight *= intensity * k;
    return true;
}

float ProjectorEmitter::Pdf(const EmitterContext&, const void*, const float direction[3], const void*) const
{
    const float z = direction[2];
    if (!(z > 0.0f) || !HasOpening()) {
        return 0.0f;
    }
    return focalLength * focalLength / (z * z * z * width * height);
}

}  // namespace mireo
