#include "shading/MatteBSDF.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/object/RayState.h"
#include "core/object/ShadingPoint.h"
#include "shading/Sampler.h"
#include "BsdfTestSupport.h"

namespace mireo {
namespace {

using namespace bsdf_test;

struct Surface {
    float reflectance = 0.0f;
    float transmittance = 0.0f;
    float roughness = 0.0f;
    bool bump = false;
};

// The sine of the tilt of the bump normal that Prepare gives.
const float kBumpTiltSine = std::sqrt(0.3f * 0.3f + 0.2f * 0.2f) / std::sqrt(0.3f * 0.3f + 0.2f * 0.2f + 0.81f);

void Prepare(MatteBSDF& bsdf, const Surface& s)
{
    if (s.reflectance > 0.0f) bsdf.reflectanceEvaluator = Fixed(s.reflectance);
    if (s.transmittance > 0.0f) bsdf.transmittanceEvaluator = Fixed(s.transmittance);
    bsdf.roughness = s.roughness;
    if (s.bump) {
        auto bump = MakeRef<FixedEvaluator>(0.0f);
        bump->normal[0] = 0.3f, bump->normal[1] = -0.2f, bump->normal[2] = 0.9f;
        bsdf.bumpMap = bump;
    }
    bsdf.UpdateFlags(0);
}

TEST(MatteBSDFTest, FlagsTexturesAndUniformity)
{
    MatteBSDF bsdf;
    EXPECT_EQ(bsdf.GetType(), 5u);
    EXPECT_EQ(bsdf.GetFlags(0), 0u);
    bsdf.reflectanceEvaluator = Fixed(0.0f);  // a black colour is no component
    EXPECT_EQ(bsdf.GetFlags(0), 0u);
    Prepare(bsdf, {0.5f, 0.25f, 0.0f, true});
    EXPECT_EQ(bsdf.GetFlags(0), 0x406u);
    EXPECT_EQ(bsdf.componentFlags, 0x40406u);

    Ref<TextureEvaluator> texture;
    bsdf.GetTexture(texture, 2);
    EXPECT_EQ(texture.Get(), bsdf.reflectanceEvaluator.Get());
    bsdf.GetTexture(texture, 4);
    EXPECT_EQ(texture.Get(), bsdf.transmittanceEvaluator.Get());
    bsdf.GetTexture(texture, 1);
    EXPECT_FALSE(texture);

    EXPECT_TRUE(bsdf.HasConstantColor());
    static_cast<FixedEvaluator&>(*bsdf.bumpMap).constant = false;  // maps other than colours do not count
    EXPECT_TRUE(bsdf.HasConstantColor());
    static_cast<FixedEvaluator&>(*bsdf.transmittanceEvaluator).constant = false;
    EXPECT_FALSE(bsdf.HasConstantColor());
}

TEST(MatteBSDFTest, EvaluateLambertOrenNayarAndSides)
{
    const ShadingPoint point;
    const float up[3] = {0.0f, 0.0f, 1.0f};
    float oblique[3] = {0.6f, 0.0f, 0.8f};
    float below[3] = {0.0f, 0.6f, -0.8f};
    const float grazing[3] = {1.0f, 0.0f, 0.0f};
    struct Case {
        Surface setup;
        const float* wo;
        const float* wi;
        uint32_t mask;
        uint32_t component;
        float value;
    };
    const float sigma2 = (kPi / 2) * (kPi / 2);
    const float orenNayarA = 1.0f - 0.5f * sigma2 / (sigma2 + 0.33f);
    const Case cases[] = {
        {{0.5f}, up, oblique, 0xFFu, 2, 0.5f * 0.8f / kPi},                   // Lambert
        {{0.5f, 0.0f, 1.0f}, up, up, 0xFFu, 2, 0.5f * orenNayarA / kPi},       // A alone at S = 0
        {{1.0f, 1.0f}, up, up, 0xFFu, 2, 0.5f / kPi},                          // energy scale 0.5
        {{1.0f, 1.0f}, up, below, 0xFFu, 4, 0.5f * 0.8f / kPi},
        {{0.5f, 0.5f}, up, grazing, 0xFFu, 0, 0.0f},                           // on the surface
        {{0.5f, 0.5f}, up, below, 0x2u, 0, 0.0f},                              // masked out
        {{0.0f, 0.5f}, up, oblique, 0xFFu, 0, 0.0f},                           // no reflection
    };
    for (const Case& c : cases) {
        MatteBSDF bsdf;
        Prepare(bsdf, c.setup);
        RayState state;
        Spectrum out(0.0f, &SpectralBandTable);
        EXPECT_EQ(bsdf.Evaluate(c.wo, point, state, c.wi, out, c.mask), c.component);
        EXPECT_NEAR(out.values[3], c.value, 1e-5f);
        EXPECT_EQ(bsdf.CanScatter(c.wo, point, c.wi, c.mask), c.component != 0);
    }
    // The Oren-Nayar term rises for directions on the same side of the normal.
    MatteBSDF rough;
    Prepare(rough, {1.0f, 0.0f, 1.0f});
    float a[3] = {0.7f, 0.1f, 0.5f};
    float b[3] = {0.6f, 0.2f, 0.4f};
    Normalise(a), Normalise(b);
    const float s = a[0] * b[0] + a[1] * b[1];
    const float orenNayarB = 0.45f * sigma2 / (sigma2 + 0.09f);
    RayState state;
    Spectrum out;
    ASSERT_EQ(rough.Evaluate(a, point, state, b, out, 0xFFu), 2u);
    EXPECT_NEAR(out.values[0], b[2] / kPi * (orenNayarA + orenNayarB * s / std::fmax(a[2], b[2])), 1e-5f);
}

TEST(MatteBSDFTest, ConcentricDiskMapping)
{
    struct Case {
        float xi1, xi2;
        bool upper;
        float x, y, z;
    };
    const Case cases[] = {
        {0.5f, 0.5f, true, 0.0f, 0.0f, 1.0f},
        {0.5f, 0.5f, false, 0.0f, 0.0f, -1.0f},
        {1.0f, 0.5f, true, 1.0f, 0.0f, 1e-7f},  // the rim keeps the smallest cosine
        {0.5f, 1.0f, true, 0.0f, 1.0f, 1e-7f},
        {0.0f, 0.5f, false, -1.0f, 0.0f, -1e-7f},
    };
    for (const Case& c : cases) {
        float d[3];
        MatteBSDF::CosineDirection(c.xi1, c.xi2, c.upper, d);
        EXPECT_NEAR(d[0], c.x, 1e-6f);
        EXPECT_NEAR(d[1], c.y, 1e-6f);
        EXPECT_FLOAT_EQ(d[2], c.z);
    }
}

// Sampled weights equal value over density, the densities match Pdf, and
// the cosine histogram of many samples follows the density.
TEST(MatteBSDFTest, SamplesAgreeWithEvaluateAndPdf)
{
    const ShadingPoint point;
    const Surface setups[] = {{0.8f, 0.0f, 0.0f}, {0.6f, 0.3f, 0.7f}, {0.9f, 0.4f, 0.5f, true}};
    for (const Surface& setup : setups) {
        MatteBSDF bsdf;
        Prepare(bsdf, setup);
        float wo[3] = {0.3f, -0.4f, 0.7f};
        Normalise(wo);
        SeededSampler sampler(7);
        RayState state;
        state.sampler = &sampler;
        float pR = std::pow(setup.reflectance, 1.0f / 2.2f);
        float pT = setup.transmittance > 0.0f ? std::pow(setup.transmittance, 1.0f / 2.2f) : 0.0f;
        if (pR + pT > 1.0f) {
            const float total = pR + pT;
            pR /= total, pT /= total;
        }
        constexpr int kBins = 5;
        int reflected[kBins] = {};
        int transmitted[kBins] = {};
        constexpr int kSamples = 40000;
        int produced = 0;
        for (int n = 0; n < kSamples; ++n) {
            float wi[3];
            Spectrum weight;
            if (!bsdf.Sample(wo, point, state, wi, weight)) continue;
            ++produced;
            ASSERT_GT(state.pdf, 0.0f);
            // Near the surface the bump frame keeps a direction on its side by
            // mirroring it, which no evaluation can undo; that band is left out.
            if (setup.bump && std::fabs(wi[2]) < kBumpTiltSine + 0.01f) continue;
            const float pdf = state.pdf;
            const float reversePdf = state.reversePdf;
            RayState check;
            Spectrum value;
            ASSERT_TRUE(bsdf.EvaluateWithPdf(wo, point, check, wi, value));
            EXPECT_NEAR(check.pdf, pdf, 1e-3f * pdf + 1e-6f);
            EXPECT_NEAR(check.reversePdf, reversePdf, 1e-3f * reversePdf + 1e-6f);
            EXPECT_NEAR(bsdf.Pdf(wo, point, check, wi, 0), pdf, 1e-3f * pdf + 1e-6f);
            Spectrum evaluated;
            ASSERT_EQ(bsdf.Evaluate(wo, point, check, wi, evaluated, 0xFFu), state.sampledComponent);
            EXPECT_NEAR(weight.values[2], evaluated.values[2] / pdf, 2e-3f * weight.values[2]);
            if (!setup.bump) {
                const int bin = std::min(kBins - 1, int(std::fabs(wi[2]) * kBins));
                (wi[2] > 0.0f ? reflected : transmitted)[bin]++;
            }
        }
        // A direction comes out with the probability of scattering at all.
        EXPECT_NEAR(double(produced) / kSamples, pR + pT, 0.01);
        if (setup.bump) continue;
        // A cosine density puts (b^2 - a^2) of a lobe's samples between cosines a and b.
        for (int b = 0; b < kBins; ++b) {
            const double share = (double(b + 1) * (b + 1) - double(b) * b) / (kBins * kBins);
            EXPECT_NEAR(reflected[b] / double(kSamples), pR * share, 0.01) << b;
            EXPECT_NEAR(transmitted[b] / double(kSamples), pT * share, 0.01) << b;
        }
    }
}

// The value integrated over the sphere, estimated by sampling, stays within
// 1 for white surfaces and reaches the albedo of a smooth one.
TEST(MatteBSDFTest, WhiteSurfacesScatterAtMostAllEnergy)
{
    const ShadingPoint point;
    const Surface setups[] = {{1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.5f}, {1.0f, 1.0f, 0.0f, true}};
    const float cosines[] = {1.0f, 0.5f, 0.1f};
    for (const Surface& setup : setups) {
        MatteBSDF bsdf;
        Prepare(bsdf, setup);
        for (float c : cosines) {
            const float wo[3] = {std::sqrt(1.0f - c * c), 0.0f, c};
            SeededSampler sampler(3);
            RayState state;
            state.sampler = &sampler;
            double sum = 0.0;
            constexpr int kSamples = 20000;
            for (int n = 0; n < kSamples; ++n) {
                float wi[3];
                Spectrum weight;
                if (bsdf.Sample(wo, point, state, wi, weight)) sum += weight.values[0];
            }
            const double albedo = sum / kSamples;
            EXPECT_LE(albedo, 1.0 + 0.01) << setup.roughness << " " << c;
            if (setup.roughness == 0.0f && !setup.bump) {
                EXPECT_NEAR(albedo, 1.0, 0.01);
            }
        }
    }
}

TEST(MatteBSDFTest, SampleSelectionAndAbsorption)
{
    const ShadingPoint point;
    const float wo[3] = {0.0f, 0.0f, 1.0f};
    struct Case {
        float reflectance;
        uint8_t allowAbsorption;
        float xi;
        bool produced;
        float probability;
    };
    const float p = std::pow(0.25f, 1.0f / 2.2f);
    const Case cases[] = {
        {0.25f, 1, p * 0.99f, true, p},  // inside the reflection share
        {0.25f, 1, p * 1.01f, false, p}, // absorbed
        {0.25f, 0, 0.99f, true, 1.0f},   // scaled up to the limit
    };
    for (const Case& c : cases) {
        MatteBSDF bsdf;
        Prepare(bsdf, {c.reflectance});
        ScriptedSampler sampler({c.xi, 0.5f, 0.5f});
        RayState state;
        state.sampler = &sampler;
        state.allowAbsorption = c.allowAbsorption;
        float wi[3];
        Spectrum weight;
        EXPECT_EQ(bsdf.Sample(wo, point, state, wi, weight), c.produced);
        EXPECT_NEAR(state.lobeProbability, c.probability, 1e-6f);
        EXPECT_NEAR(bsdf.GetSelectionProbability(wo, point, state), c.probability, 1e-6f);
        if (!c.produced) continue;
        EXPECT_FLOAT_EQ(wi[2], 1.0f);
        EXPECT_NEAR(weight.values[0], c.reflectance / c.probability, 1e-5f);
        EXPECT_NEAR(state.pdf, c.probability / kPi, 1e-6f);
        EXPECT_EQ(state.sampledComponent, 2u);
        EXPECT_EQ(state.sampledRoughness, 1.0f);
    }
    // Nothing selected, nothing scatters.
    MatteBSDF black;
    black.UpdateFlags(0);
    RayState state;
    state.lobeProbability = 0.5f;
    float wi[3];
    Spectrum weight;
    EXPECT_FALSE(black.Sample(wo, point, state, wi, weight));
    EXPECT_EQ(state.lobeProbability, 0.0f);
    EXPECT_FALSE(black.EvaluateWithPdf(wo, point, state, wo, weight));
    EXPECT_EQ(black.Pdf(wo, point, state, wo, 0), 0.0f);
}

TEST(MatteBSDFTest, BumpFrame)
{
    const ShadingPoint point;
    float wo[3] = {0.2f, 0.3f, 0.9f};
    float wi[3] = {-0.5f, 0.1f, 0.6f};
    Normalise(wo), Normalise(wi);
    MatteBSDF flat;
    Prepare(flat, {0.5f});
    RayState state;
    Spectrum expected;
    ASSERT_EQ(flat.Evaluate(wo, point, state, wi, expected, 0xFFu), 2u);

    struct Case {
        float normal[3];
        float strength;
        bool identity;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 1.0f}, 1.0f, true},   // an upright normal
        {{0.4f, 0.4f, 0.8f}, 0.0f, true},   // no strength
        {{0.0f, 0.0f, 0.0f}, 1.0f, true},   // degenerate normal
        {{0.4f, 0.0f, 0.9f}, 1.0f, false},
    };
    for (const Case& c : cases) {
        MatteBSDF bumped;
        Prepare(bumped, {0.5f, 0.0f, 0.0f, true});
        auto& map = static_cast<FixedEvaluator&>(*bumped.bumpMap);
        map.normal[0] = c.normal[0], map.normal[1] = c.normal[1], map.normal[2] = c.normal[2];
        bumped.bumpStrength = c.strength;
        Spectrum out;
        ASSERT_EQ(bumped.Evaluate(wo, point, state, wi, out, 0xFFu), 2u);
        if (c.identity) {
            EXPECT_FLOAT_EQ(out.values[0], expected.values[0]);
        } else {
            EXPECT_GT(std::fabs(out.values[0] - expected.values[0]), 1e-4f);
        }
    }

    // The attenuation of the colour by the tilt seen from straight above.
    MatteBSDF bumped;
    Prepare(bumped, {0.5f, 0.0f, 0.0f, true});
    auto& map = static_cast<FixedEvaluator&>(*bumped.bumpMap);
    map.normal[0] = 0.6f, map.normal[1] = 0.0f, map.normal[2] = 0.8f;
    Spectrum colour;
    EXPECT_TRUE(bumped.GetComponentColor(wo, point, state, colour, 0x2u));
    EXPECT_FLOAT_EQ(colour.values[0], 0.5f);
    EXPECT_TRUE(bumped.GetComponentColor(wo, point, state, colour, 0x402u));
    EXPECT_NEAR(colour.values[0], 0.5f * (1.0f - std::sqrt(1.0f - 0.8f)), 1e-5f);
    EXPECT_FALSE(bumped.GetComponentColor(wo, point, state, colour, 0x6u));
    EXPECT_FALSE(bumped.GetComponentColor(wo, point, state, colour, 0x4u));  // no transmittance

    // The adjoint correction never raises the value.
    state.shadingCorrection = 1;
    Spectrum corrected;
    Spectrum plain;
    RayState noCorrection;
    ASSERT_EQ(bumped.Evaluate(wo, point, state, wi, corrected, 0xFFu), 2u);
    ASSERT_EQ(bumped.Evaluate(wo, point, noCorrection, wi, plain, 0xFFu), 2u);
    EXPECT_LE(corrected.values[0], plain.values[0]);
}

TEST(MatteBSDFTest, SampleComponentWalksTheSubSamples)
{
    const ShadingPoint point;
    const float wo[3] = {0.0f, 0.6f, 0.8f};
    MatteBSDF bsdf;
    Prepare(bsdf, {0.5f, 0.5f});
    SeededSampler sampler(11);
    RayState state;
    state.sampler = &sampler;
    state.allowAbsorption = 0;
    state.diffuseReflectionSamples = 2;
    state.diffuseTransmissionSamples = 1;
    state.sampleIndex = 0;
    const int32_t indices[] = {1, 2, -1};
    const uint32_t components[] = {2, 2, 4};
    for (int n = 0; n < 3; ++n) {
        float wi[3];
        Spectrum weight;
        ASSERT_TRUE(bsdf.SampleComponent(wo, point, state, wi, weight));
        EXPECT_EQ(state.sampleIndex, indices[n]);
        EXPECT_EQ(state.sampledComponent, components[n]);
        EXPECT_EQ(state.usedSampleCount, components[n] == 2 ? 2u : 1u);
        EXPECT_GT(wi[2], 0.0f);
        EXPECT_NEAR(weight.values[0], 0.5f / float(state.usedSampleCount), 1e-5f);
    }
    // An index past the ranges draws nothing and ends the walk.
    state.sampleIndex = 5;
    float wi[3];
    Spectrum weight;
    EXPECT_FALSE(bsdf.SampleComponent(wo, point, state, wi, weight));
    EXPECT_EQ(state.sampleIndex, -1);
}

// With absorption allowed the sub-samples together still carry the whole
// albedo, also when both colours together select more than once.
TEST(MatteBSDFTest, SampleComponentKeepsTheEnergy)
{
    const ShadingPoint point;
    const float wo[3] = {0.0f, 0.0f, 1.0f};
    const Surface setups[] = {{0.3f, 0.0f}, {1.0f, 1.0f}, {0.2f, 0.6f}};
    for (const Surface& setup : setups) {
        MatteBSDF bsdf;
        Prepare(bsdf, setup);
        SeededSampler sampler(5);
        double reflected = 0.0, transmitted = 0.0;
        constexpr int kRuns = 20000;
        for (int n = 0; n < kRuns; ++n) {
            RayState state;
            state.sampler = &sampler;
            state.sampleIndex = 0;
            int guard = 0;
            while (state.sampleIndex != -1 && guard++ < 4) {
                float wi[3];
                Spectrum weight;
                if (bsdf.SampleComponent(wo, point, state, wi, weight)) {
                    (state.sampledComponent == 2 ? reflected : transmitted) += weight.values[0];
                }
            }
        }
        const float largest = setup.reflectance + setup.transmittance;
        const float scale = largest > 1.0f ? 1.0f / largest : 1.0f;
        EXPECT_NEAR(reflected / kRuns, setup.reflectance * scale, 0.02) << setup.reflectance;
        EXPECT_NEAR(transmitted / kRuns, setup.transmittance * scale, 0.02) << setup.transmittance;
    }
}

}  // namespace
}  // namespace mireo
