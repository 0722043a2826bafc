#include "shading/BasicCoatBSDF.h"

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

struct Coat {
    const char* name;
    float roughness = 0.3f;
    float anisotropy = 0.0f;
    float rotation = 0.0f;
    float extinction = 0.0f;
    bool customCurve = false;
    float wo[3] = {0.4f, 0.1f, 0.7f};
};

void Prepare(BasicCoatBSDF& coat, const Coat& c)
{
    coat.reflectance0Map = Fixed(0.8f);
    coat.reflectance90Map = Fixed(1.0f);
    coat.roughness = c.roughness;
    coat.anisotropy = c.anisotropy;
    coat.rotation = c.rotation;
    coat.SetExtinction(c.extinction);
    if (c.customCurve) {
        coat.customCurve = 1;
        for (uint16_t v : {uint16_t(0), uint16_t(20000), uint16_t(65535)}) coat.reflectanceCurve.Append(v);
    }
    coat.UpdateFlags(0);
    coat.UpdateHitRecordSize();
}

// Every glossy sample's density and weight are those that EvaluateWithPdf,
// Pdf and Evaluate give for its direction, and the share of successful
// samples is the density's integral.
TEST(CoatLobeTest, SamplesAgreeWithEvaluateAndPdf)
{
    const Coat coats[] = {{"isotropic"},
                          {"anisotropic and turned", 0.2f, 0.5f, 60.0f},
                          {"metal approximation", 0.4f, 0.0f, 0.0f, 3.0f},
                          {"custom curve, grazing", 0.5f, 0.0f, 0.0f, 0.0f, true, {0.9f, 0.0f, 0.2f}}};
    const ShadingPoint point;
    for (const Coat& c : coats) {
        SCOPED_TRACE(c.name);
        BasicCoatBSDF coat;
        Prepare(coat, c);
        float wo[3] = {c.wo[0], c.wo[1], c.wo[2]};
        Normalise(wo);
        SeededSampler sampler(9);
        RayState state;
        state.sampler = &sampler;
        int produced = 0;
        constexpr int kSamples = 4000;
        for (int n = 0; n < kSamples; ++n) {
            float wi[3];
            Spectrum weight;
            if (!coat.Sample(wo, point, state, wi, weight)) continue;
            ++produced;
            ASSERT_EQ(state.sampledComponent, uint32_t(kGlossyReflection));
            const float pdf = state.pdf;
            RayState check;
            Spectrum value;
            ASSERT_TRUE(coat.EvaluateWithPdf(wo, point, check, wi, value));
            EXPECT_NEAR(check.pdf, pdf, 3e-3f * pdf);
            EXPECT_NEAR(coat.Pdf(wo, point, check, wi, 0), pdf, 3e-3f * pdf);
            Spectrum evaluated;
            ASSERT_EQ(coat.Evaluate(wo, point, check, wi, evaluated, 0xFFu), uint32_t(kGlossyReflection));
            for (int b = 0; b < Spectrum::kBands; b += 4) {
                EXPECT_NEAR(evaluated.values[b], value.values[b], 1e-4f * value.values[b] + 1e-7f);
                EXPECT_NEAR(weight.values[b], value.values[b] / pdf, 3e-3f * weight.values[b] + 1e-6f);
            }
        }
        double integral = 0.0;
        constexpr int kRows = 300;
        for (int i = 0; i < kRows; ++i) {
            for (int j = 0; j < 2 * kRows; ++j) {
                const float z = (float(i) + 0.5f) / kRows;
                const float phi = kPi * (float(j) + 0.5f) / kRows;
                const float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
                const float wi[3] = {r * std::cos(phi), r * std::sin(phi), z};
                RayState query;
                integral += coat.Pdf(wo, point, query, wi, 0);
            }
        }
        integral *= 2.0 * kPi / (kRows * 2.0 * kRows);
        EXPECT_NEAR(double(produced) / kSamples, integral, 0.03);
    }
}

TEST(CoatLobeTest, FresnelAndMirrorSample)
{
    const ShadingPoint point;
    BasicCoatBSDF coat;
    coat.reflectance0Map = Fixed(1.0f);
    coat.reflectance90Map = Fixed(1.0f);
    coat.roughness = 0.0f;
    coat.UpdateFlags(kSmoothGlossy);
    coat.UpdateHitRecordSize();
    // Normal incidence on index 1.5: F = 0.04.
    EXPECT_NEAR(coat.ScalarFresnel(1.0f, 1.0f), 0.04f, 1e-6f);
    // From inside beyond the critical angle: total reflection.
    coat.SetIor(1.0f / 1.5f);
    EXPECT_FLOAT_EQ(coat.ScalarFresnel(0.5f, 1.0f), 1.0f);
    coat.SetIor(1.5f);

    const float wo[3] = {0.6f, 0.0f, 0.8f};
    ScriptedSampler sampler({0.0f});
    RayState state;
    state.sampler = &sampler;
    state.fresnelSelection = 0;
    float wi[3];
    Spectrum weight;
    ASSERT_TRUE(coat.Sample(wo, point, state, wi, weight));
    EXPECT_EQ(state.sampledComponent, uint32_t(kSpecularReflection));
    EXPECT_FLOAT_EQ(wi[0], -0.6f);
    EXPECT_FLOAT_EQ(wi[2], 0.8f);
    EXPECT_NEAR(weight.values[0], coat.ScalarFresnel(0.8f, 1.0f), 1e-6f);
    // A smooth coat has no glossy density.
    RayState check;
    EXPECT_EQ(coat.Pdf(wo, point, check, wi, 0), 0.0f);
    Spectrum value;
    EXPECT_EQ(coat.Evaluate(wo, point, check, wi, value, kGlossyReflection), 0u);
}

TEST(CoatLobeTest, CoatingAbsorption)
{
    const ShadingPoint point;
    const float normal[3] = {0.0f, 0.0f, 1.0f};
    struct Case {
        bool map;
        float extinction;
        float thickness;
        float weight;
        bool applied;
        float factor;
    };
    // A path of 2 x 100 um through a map of 0.5 per 100 um keeps 0.25; the
    // scalar extinction k gives exp(-4 pi k L / 0.55 um).
    const Case cases[] = {{true, 0.0f, 100.0f, 1.0f, true, 0.25f},
                          {true, 0.0f, 100.0f, 0.5f, true, 0.625f},
                          {false, 0.001f, 100.0f, 1.0f, true, std::exp(-22.847946f * 200.0f * 0.001f)},
                          {false, 0.0f, 100.0f, 1.0f, false, 1.0f},
                          {true, 0.0f, 0.0f, 1.0f, false, 1.0f}};
    for (const Case& c : cases) {
        BasicCoatBSDF coat;
        coat.reflectance0Map = Fixed(1.0f);
        coat.coatingAbsorption = 1;
        coat.thickness = c.thickness;
        coat.SetExtinction(c.extinction);
        if (c.map) coat.absorptionMap = Fixed(0.5f);
        coat.UpdateFlags(0);
        coat.UpdateHitRecordSize();
        std::vector<uint8_t> record(coat.hitRecordSize);
        RayState state;
        state.hitRecord = record.data();
        coat.PrepareHit(normal, point, state);
        Spectrum light(1.0f, &SpectralBandTable);
        EXPECT_EQ(coat.ApplyCoatingAbsorption(normal, point, state, normal, light, c.weight), c.applied);
        EXPECT_NEAR(light.values[5], c.factor, 1e-5f);
    }
}

TEST(CoatLobeTest, AlbedoOfSmoothAndCustomCoats)
{
    const ShadingPoint point;
    const float normal[3] = {0.0f, 0.0f, 1.0f};
    BasicCoatBSDF coat;
    coat.roughness = 0.0f;
    RayState state;
    EXPECT_NEAR(coat.GetAlbedo(normal, point, state), 0.04f, 0.003f);
    float a = 0.0f;
    float b = 0.0f;
    BasicCoatBSDF::AlbedoTerms(0.0f, 0.508f, a, b);
    EXPECT_NEAR(a, 0.9996f, 0.006f);
    EXPECT_NEAR(b, 0.0288f, 0.006f);
    BasicCoatBSDF::AlbedoTerms(1.0f, 1.0f, a, b);
    EXPECT_NEAR(a, 0.3722f, 0.01f);
    BasicCoatBSDF::AlbedoTerms(0.508f, 0.508f, a, b);
    EXPECT_NEAR(a, 0.8786f, 0.01f);
    // With a custom curve the albedo is the Fresnel factor, whatever the roughness.
    coat.customCurve = 1;
    coat.roughness = 0.8f;
    EXPECT_NEAR(coat.GetAlbedo(normal, point, state), 0.04f, 1e-6f);
}

TEST(CoatLobeTest, SampleComponentWalksItsSeries)
{
    const ShadingPoint point;
    BasicCoatBSDF coat;
    coat.reflectance0Map = Fixed(1.0f);
    coat.reflectance90Map = Fixed(1.0f);
    coat.roughness = 0.3f;
    coat.UpdateFlags(0);
    const float wo[3] = {0.0f, 0.0f, 1.0f};
    SeededSampler sampler(2);
    RayState state;
    state.sampler = &sampler;
    state.fresnelSelection = 0;
    state.sampleIndex = 0;
    state.sampleCount = 4;
    const int32_t next[] = {1, 2, 3, -1};
    for (int k = 0; k < 4; ++k) {
        float wi[3];
        Spectrum weight;
        coat.SampleComponent(wo, point, state, wi, weight);
        EXPECT_EQ(state.sampleIndex, next[k]);
    }
    EXPECT_EQ(state.usedSampleCount, 4u);
}

}  // namespace
}  // namespace mireo
