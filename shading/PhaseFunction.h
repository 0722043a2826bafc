#pragma once
// The six phase functions of the media: value, sampling and density. mu is
// the cosine of the scattering angle (1 straight on), g the asymmetry of
// Henyey-Greenstein.

#include <cstdint>

namespace mireo {

class PhaseFunction {
public:
    enum Code : int32_t {
        kIsotropic = 0,
        kRayleigh = 1,
        kMieHazy = 2,
        kMieMurky = 3,
        kMieRetro = 4,
        kHenyeyGreenstein = 5,
    };
    static constexpr int32_t kCount = 6;
    static constexpr float kInverseFourPi = 0.07957747f;

    // The option name of a code; codes outside 0 to 5 read "Isotropic".
    static const char* Name(int32_t code);
    // The code of an exact option name, or -1.
    static int32_t FromName(const char* name);

    // p(mu); 0 for a code outside 0 to 5.
    static float Evaluate(int32_t code, float g, float mu);
    // The density of Sample's directions: Henyey-Greenstein's own value for
    // code 5, the uniform sphere density for the others.
    static float SamplingDensity(int32_t code, float g, float mu);
    // A direction wi from wo (both pointing away from the position) and two
    // uniform numbers; the density goes to pdf and p / pdf to ratio.
    static void Sample(int32_t code, float g, const float wo[3], float u1, float u2, float wi[3], float& pdf,
                       float& ratio);
};

}  // namespace mireo
