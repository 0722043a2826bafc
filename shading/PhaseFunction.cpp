#include "shading/PhaseFunction.h"

#include <cmath>
#include <cstring>

namespace mireo {

namespace {

constexpr const char* kNames[PhaseFunction::kCount] = {"Isotropic", "Rayleigh",  "Mie Hazy",
                                                      "Mie Murky", "Mie Retro", "Henyey Greenstein"};
constexpr float kTwoPi = 6.2831855f;
constexpr float kFourPi = 12.566371f;

float HenyeyGreenstein(float g, float mu)
{
    const float denominator = std::pow(1.0f + g * g - 2.0f * g * mu, 1.5f) + 1e-12f;
    return (1.0f - g * g) * PhaseFunction::kInverseFourPi / denominator;
}

}  // namespace

const char* PhaseFunction::Name(int32_t code)
{
    return code >= 0 && code < kCount ? kNames[code] : kNames[0];
}

int32_t PhaseFunction::FromName(const char* name)
{
    if (name == nullptr) {
        return -1;
    }
    for (int32_t code = 0; code < kCount; ++code) {
        if (std::strcmp(name, kNames[code]) == 0) {
            return code;
        }
    }
    return -1;
}

float PhaseFunction::Evaluate(int32_t code, float g, float mu)
{
    const float x = (1.0f + mu) * 0.5f;
    switch (code) {
    case kIsotropic: return kInverseFourPi;
    case kRayleigh: return 0.059683103f * (1.0f + mu * mu);
    case kMieHazy: {
        float p = x * x;  // x^2, x^4, x^8
        p *= p;
        p *= p;
        return 0.039788734f + 0.35809863f * p;
    }
    case kMieMurky: {
        float p = x * x;  // five squarings: x^32
        for (int k = 0; k < 4; ++k) p *= p;
        return 0.039788734f + 1.3130283f * p;
    }
    case kMieRetro: {
        const float a = 1.0f - 0.5f * mu;
        const float b = mu - 0.5f;
        return 0.047746483f * (a * a + b * b);
    }
    case kHenyeyGreenstein: return HenyeyGreenstein(g, mu);
    default: return 0.0f;
    }
}

float PhaseFunction::SamplingDensity(int32_t code, float g, float mu)
{
    return code == kHenyeyGreenstein ? HenyeyGreenstein(g, mu) : kInverseFourPi;
}

void PhaseFunction::Sample(int32_t code, float g, const float wo[3], float u1, float u2, float wi[3], float& pdf,
                           float& ratio)
{
    if (code != kHenyeyGreenstein) {
        const float z = 2.0f * u2 - 1.0f;
        const float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
        const float phi = kTwoPi * u1;
        wi[0] = r * std::cos(phi), wi[1] = r * std::sin(phi), wi[2] = z;
        pdf = kInverseFourPi;
        const float mu = -(wo[0] * wi[0] + wo[1] * wi[1] + wo[2] * wi[2]);
        ratio = Evaluate(code, g, mu) * kFourPi;
        return;
    }
    float c;
    if (std::fabs(g) < 0.001f) {
        c = 1.0f - 2.0f * u1;
        pdf = kInverseFourPi;
    } else {
        const float i = 1.0f - g * g;
        const float j = 1.0f - g + 2.0f * g * u1;
        const float q = i / j;
        c = -(1.0f + g * g - q * q) / (2.0f * g);
        pdf = kInverseFourPi * (j * j * j + 1e-12f) / (i * i + 1e-12f);
    }
    c = std::fmax(-1.0f, std::fmin(1.0f, c));
    const float s2 = 1.0f - c * c;
    const float sinTheta = s2 > 0.0f ? std::sqrt(s2) : 0.0f;
    const float phi = kTwoPi * u2;
    const float x = wo[0], y = wo[1], z = wo[2];
    float t1[3], t2[3];
    if (x * x > y * y) {
        const float r = std::sqrt(x * x + z * z);
        t1[0] = -z / r, t1[1] = 0.0f, t1[2] = x / r;
        t2[0] = x * y / r, t2[1] = -r, t2[2] = y * z / r;
    } else {
        const float r = std::sqrt(y * y + z * z);
        t1[0] = 0.0f, t1[1] = z / r, t1[2] = -y / r;
        t2[0] = -r, t2[1] = x * y / r, t2[2] = x * z / r;
    }
    const float a = sinTheta * std::cos(phi), b = sinTheta * std::sin(phi);
    // c is the cosine to wo: a positive g sends the path on (towards -wo).
    for (int k = 0; k < 3; ++k) wi[k] = c * wo[k] + a * t1[k] + b * t2[k];
    ratio = 1.0f;
}

}  // namespace mireo
