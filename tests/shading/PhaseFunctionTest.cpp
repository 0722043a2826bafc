#include "shading/PhaseFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace mireo {
namespace {

constexpr double kPi = 3.14159265358979;

struct Phase {
    const char* label;
    int32_t code;
    float g;
};

const Phase kPhases[] = {
    {"isotropic", PhaseFunction::kIsotropic, 0.0f},
    {"rayleigh", PhaseFunction::kRayleigh, 0.0f},
    {"mie hazy", PhaseFunction::kMieHazy, 0.0f},
    {"mie murky", PhaseFunction::kMieMurky, 0.0f},
    {"mie retro", PhaseFunction::kMieRetro, 0.0f},
    {"hg forward", PhaseFunction::kHenyeyGreenstein, 0.7f},
    {"hg backward", PhaseFunction::kHenyeyGreenstein, -0.5f},
    {"hg nearly isotropic", PhaseFunction::kHenyeyGreenstein, 0.0005f},
};

// 2 pi times the integral of p over mu in [lo, hi] (midpoint rule).
double SolidAngleIntegral(int32_t code, float g, double lo, double hi, int steps = 20000)
{
    double sum = 0.0;
    const double h = (hi - lo) / steps;
    for (int i = 0; i < steps; ++i) sum += PhaseFunction::Evaluate(code, g, float(lo + (i + 0.5) * h));
    return 2.0 * kPi * sum * h;
}

TEST(PhaseFunction, EveryFunctionIntegratesToOneOverTheSphere)
{
    for (const Phase& p : kPhases) {
        SCOPED_TRACE(p.label);
        EXPECT_NEAR(SolidAngleIntegral(p.code, p.g, -1.0, 1.0), 1.0, 2e-3);
    }
    // A code outside the six is zero everywhere.
    EXPECT_EQ(PhaseFunction::Evaluate(9, 0.0f, 0.3f), 0.0f);
    EXPECT_EQ(PhaseFunction::Evaluate(-1, 0.0f, 0.3f), 0.0f);
}

TEST(PhaseFunction, MieRetroIsStrongestBackwards)
{
    const float k = 3.0f / (20.0f * float(kPi));
    const struct {
        float mu, factor;
    } cases[] = {{-1.0f, 4.5f}, {0.0f, 1.25f}, {0.5f, 0.5625f}, {1.0f, 0.5f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(PhaseFunction::Evaluate(PhaseFunction::kMieRetro, 0.0f, c.mu), k * c.factor, 1e-6f) << c.mu;
    }
}

TEST(PhaseFunction, NamesRoundTripAndAreExact)
{
    for (int32_t code = 0; code < PhaseFunction::kCount; ++code) {
        EXPECT_EQ(PhaseFunction::FromName(PhaseFunction::Name(code)), code);
    }
    EXPECT_STREQ(PhaseFunction::Name(17), "Isotropic");
    for (const char* bad : {"mie retro", "Henyey-Greenstein", "", "Isotropic "}) {
        EXPECT_EQ(PhaseFunction::FromName(bad), -1) << bad;
    }
}

// Sampled directions: unit length, their reported density matches the
// evaluated density, and the histogram of the scattering cosine matches the
// integral of the density over each bin.
TEST(PhaseFunction, SamplingMatchesEvaluation)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    constexpr int kSamples = 200000;
    constexpr int kBins = 20;
    for (const Phase& p : kPhases) {
        SCOPED_TRACE(p.label);
        std::vector<int> histogram(kBins, 0);
        double ratioSum = 0.0;
        for (int n = 0; n < kSamples; ++n) {
            // A random unit wo.
            const float z = 2.0f * uniform(rng) - 1.0f;
            const float phi = 2.0f * float(kPi) * uniform(rng);
            const float r = std::sqrt(1.0f - z * z);
            const float wo[3] = {r * std::cos(phi), r * std::sin(phi), z};
            float wi[3], pdf = 0.0f, ratio = 0.0f;
            PhaseFunction::Sample(p.code, p.g, wo, uniform(rng), uniform(rng), wi, pdf, ratio);
            const float length = std::sqrt(wi[0] * wi[0] + wi[1] * wi[1] + wi[2] * wi[2]);
            ASSERT_NEAR(length, 1.0f, 1e-3f);
            const float mu = -(wo[0] * wi[0] + wo[1] * wi[1] + wo[2] * wi[2]);
            if (std::fabs(p.g) >= 0.001f) {
                ASSERT_NEAR(pdf, PhaseFunction::SamplingDensity(p.code, p.g, mu), 2e-3f * pdf + 1e-4f);
            }
            ratioSum += ratio;
            int bin = int((mu + 1.0f) * 0.5f * kBins);
            bin = bin < 0 ? 0 : (bin >= kBins ? kBins - 1 : bin);
            ++histogram[bin];
        }
        // The sampled density: p itself for Henyey-Greenstein (ratio 1),
        // uniform for the others (ratio p / q averages 1).
        EXPECT_NEAR(ratioSum / kSamples, 1.0, 0.02);
        for (int b = 0; b < kBins; ++b) {
            const double lo = -1.0 + 2.0 * b / kBins, hi = lo + 2.0 / kBins;
            const double expected = p.code == PhaseFunction::kHenyeyGreenstein && std::fabs(p.g) >= 0.001f
                                        ? SolidAngleIntegral(p.code, p.g, lo, hi, 2000)
                                        : (hi - lo) / 2.0;
            EXPECT_NEAR(double(histogram[b]) / kSamples, expected, 0.005) << "bin " << b;
        }
    }
}

TEST(PhaseFunction, ExtremeAsymmetryGoesStraightOnOrBack)
{
    const float wo[3] = {0.6f, 0.0f, 0.8f};
    const struct {
        float g;
        float sign;  // wi = sign x wo
    } cases[] = {{1.0f, -1.0f}, {-1.0f, 1.0f}};
    for (const auto& c : cases) {
        float wi[3], pdf = 0.0f, ratio = 0.0f;
        PhaseFunction::Sample(PhaseFunction::kHenyeyGreenstein, c.g, wo, 0.3f, 0.8f, wi, pdf, ratio);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(wi[k], c.sign * wo[k], 1e-5f) << c.g;
        EXPECT_TRUE(std::isfinite(pdf));
        EXPECT_EQ(ratio, 1.0f);
    }
    // g = 1 evaluates to 0 in every direction.
    for (float mu : {-1.0f, 0.0f, 0.5f}) {
        EXPECT_EQ(PhaseFunction::Evaluate(PhaseFunction::kHenyeyGreenstein, 1.0f, mu), 0.0f);
    }
}

}  // namespace
}  // namespace mireo
