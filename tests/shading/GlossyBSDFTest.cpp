#include "shading/GlossyBSDF.h"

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
    const char* name;
    float roughness = 0.3f;
    float anisotropy = 0.0f;
    float rotation = 0.0f;
    float roughnessTr = -1.0f;  // >= 0: a separate transmission roughness
    float extinction = 0.0f;
    uint8_t iorSource = GlossyBSDF::kConstantIor;
    float reflectance = 1.0f;
    float transmittance = 1.0f;
    float wo[3] = {0.3f, -0.2f, 0.8f};
    bool bump = false;
};

// The sine of the tilt of the bump normal (0.15, -0.1, 0.98).
const float kBumpTiltSine = std::sqrt(0.15f * 0.15f + 0.1f * 0.1f) / std::sqrt(0.15f * 0.15f + 0.1f * 0.1f + 0.98f * 0.98f);

void Prepare(GlossyBSDF& bsdf, const Surface& s)
{
    bsdf.roughness = s.roughness;
    bsdf.anisotropy = s.anisotropy;
    bsdf.rotation = s.rotation;
    if (s.roughnessTr >= 0.0f) {
        bsdf.separateTrRoughness = 1;
        bsdf.roughnessTr = s.roughnessTr;
    }
    bsdf.extinction = s.extinction;
    bsdf.iorSource = s.iorSource;
    if (s.reflectance > 0.0f) bsdf.reflectance0Map = Fixed(s.reflectance);
    if (s.reflectance > 0.0f) bsdf.reflectance90Map = Fixed(1.0f);
    if (s.transmittance > 0.0f) bsdf.transmittanceMap = Fixed(s.transmittance);
    if (s.bump) {
        auto bump = MakeRef<FixedEvaluator>(0.0f);
        bump->normal[0] = 0.15f, bump->normal[1] = -0.1f, bump->normal[2] = 0.98f;
        bsdf.bumpMap = bump;
    }
    bsdf.UpdateFlags(0);
    bsdf.UpdateHitRecordSize();
}

const Surface kSetups[] = {
    {"rough dielectric from outside"},
    {"rough dielectric from inside", 0.3f, 0.0f, 0.0f, -1.0f, 0.0f, 0, 1.0f, 1.0f, {0.2f, 0.3f, -0.7f}},
    {"anisotropic and turned", 0.2f, 0.6f, 35.0f},
    {"separate transmission roughness", 0.2f, 0.0f, 0.0f, 0.6f},
    {"absorbing conductor", 0.4f, 0.0f, 0.0f, -1.0f, 2.5f, 0, 0.9f, 0.0f},
    {"Abbe dispersion", 0.3f, 0.0f, 0.0f, -1.0f, 0.0f, GlossyBSDF::kAbbeIor},
    {"grazing view", 0.5f, 0.0f, 0.0f, -1.0f, 0.0f, 0, 1.0f, 1.0f, {0.95f, 0.0f, 0.12f}},
    {"bump mapped", 0.3f, 0.0f, 0.0f, -1.0f, 0.0f, 0, 1.0f, 1.0f, {0.3f, -0.2f, 0.8f}, true},
};

// Every sample's density and weight are those that EvaluateWithPdf, Pdf
// and Evaluate give for the sampled direction.
TEST(GlossyBSDFTest, SamplesAgreeWithEvaluateAndPdf)
{
    const ShadingPoint point;
    for (const Surface& setup : kSetups) {
        SCOPED_TRACE(setup.name);
        GlossyBSDF bsdf;
        Prepare(bsdf, setup);
        float wo[3] = {setup.wo[0], setup.wo[1], setup.wo[2]};
        Normalise(wo);
        SeededSampler sampler(11);
        RayState state;
        state.sampler = &sampler;
        state.wantReverseDensity = 1;
        int produced = 0;
        int compared = 0;
        for (int n = 0; n < 4000; ++n) {
            float wi[3];
            Spectrum weight;
            if (!bsdf.Sample(wo, point, state, wi, weight)) continue;
            ++produced;
            const float pdf = state.pdf;
            ASSERT_GT(pdf, 0.0f);
            // Near the surface the bump frame keeps a direction on its side by
            // mirroring it, which no evaluation can undo; that band is left out.
            if (setup.bump && std::fabs(wi[2]) < kBumpTiltSine + 0.01f) continue;
            EXPECT_NEAR(wi[0] * wi[0] + wi[1] * wi[1] + wi[2] * wi[2], 1.0f, 1e-4f);
            RayState check;
            check.wantReverseDensity = 1;
            Spectrum value;
            ASSERT_TRUE(bsdf.EvaluateWithPdf(wo, point, check, wi, value));
            EXPECT_EQ(check.sampledComponent, state.sampledComponent);
            EXPECT_NEAR(check.pdf, pdf, 3e-3f * pdf);
            EXPECT_NEAR(check.reversePdf, state.reversePdf, 3e-3f * state.reversePdf + 1e-7f);
            EXPECT_NEAR(bsdf.Pdf(wo, point, check, wi, 0), pdf, 3e-3f * pdf);
            for (int b = 0; b < Spectrum::kBands; b += 3) {
                EXPECT_NEAR(weight.values[b], value.values[b] / pdf, 3e-3f * weight.values[b] + 1e-6f) << b;
            }
            Spectrum evaluated;
            ASSERT_EQ(bsdf.Evaluate(wo, point, check, wi, evaluated, 0xFFu), state.sampledComponent);
            EXPECT_NEAR(evaluated.values[0], value.values[0], 3e-3f * value.values[0] + 1e-6f);
            ++compared;
        }
        EXPECT_GT(compared, 500);
        if (setup.bump) continue;
        // The share of samples that find a direction is the density's
        // integral over the sphere.
        double integral = 0.0;
        constexpr int kRows = 400;
        constexpr int kColumns = 400;
        for (int i = 0; i < kRows; ++i) {
            for (int j = 0; j < kColumns; ++j) {
                const float z = 1.0f - 2.0f * (float(i) + 0.5f) / kRows;
                const float phi = 2.0f * kPi * (float(j) + 0.5f) / kColumns;
                const float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
                const float wi[3] = {r * std::cos(phi), r * std::sin(phi), z};
                RayState query;
                integral += bsdf.Pdf(wo, point, query, wi, 0);
            }
        }
        integral *= 4.0 * kPi / (kRows * kColumns);
        EXPECT_NEAR(double(produced) / 4000.0, integral, 0.03);
    }
}

// The reflected value divided by the cosine at wi is the same both ways.
TEST(GlossyBSDFTest, ReflectionIsReciprocal)
{
    const ShadingPoint point;
    GlossyBSDF bsdf;
    Prepare(bsdf, Surface{"", 0.4f, 0.0f, 0.0f, -1.0f, 0.0f, 0, 1.0f, 0.0f});
    const float pairs[][6] = {{0.1f, 0.2f, 0.9f, -0.3f, 0.1f, 0.6f},
                              {0.7f, 0.0f, 0.3f, -0.5f, -0.5f, 0.4f},
                              {0.0f, 0.9f, 0.2f, 0.2f, 0.1f, 0.95f}};
    for (const auto& pair : pairs) {
        float a[3] = {pair[0], pair[1], pair[2]};
        float b[3] = {pair[3], pair[4], pair[5]};
        Normalise(a);
        Normalise(b);
        RayState state;
        Spectrum ab;
        Spectrum ba;
        ASSERT_EQ(bsdf.Evaluate(a, point, state, b, ab, 0xFFu), uint32_t(kGlossyReflection));
        RayState other;
        ASSERT_EQ(bsdf.Evaluate(b, point, other, a, ba, 0xFFu), uint32_t(kGlossyReflection));
        EXPECT_NEAR(ab.values[0] / b[2], ba.values[0] / a[2], 1e-3f * ab.values[0] / b[2]);
    }
}

// A white conductor-like reflector returns at most the light it receives.
TEST(GlossyBSDFTest, WhiteReflectionKeepsWithinTheEnergyBound)
{
    const ShadingPoint point;
    for (float roughness : {0.1f, 0.5f, 1.0f}) {
        for (float cosine : {1.0f, 0.5f, 0.15f}) {
            GlossyBSDF bsdf;
            Prepare(bsdf, Surface{"", roughness, 0.0f, 0.0f, -1.0f, 1000.0f, 0, 1.0f, 0.0f});
            float wo[3] = {std::sqrt(1.0f - cosine * cosine), 0.0f, cosine};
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
            EXPECT_LE(sum / kSamples, 1.02) << roughness << " " << cosine;
            EXPECT_GT(sum / kSamples, 0.3) << roughness << " " << cosine;
        }
    }
}

// A smooth surface mirrors or refracts by Snell's law, and from inside it
// reflects everything beyond the critical angle.
TEST(GlossyBSDFTest, SmoothSurfaceRefractsBySnellWithTotalInternalReflection)
{
    const ShadingPoint point;
    struct Case {
        float cosine;
        bool inside;
        bool transmits;
    };
    const Case cases[] = {{0.9f, false, true}, {0.3f, false, true}, {0.95f, true, true}, {0.5f, true, false}};
    for (const Case& c : cases) {
        GlossyBSDF bsdf;
        bsdf.roughness = 0.0f;
        bsdf.reflectance0Map = Fixed(1.0f);
        bsdf.reflectance90Map = Fixed(1.0f);
        bsdf.transmittanceMap = Fixed(1.0f);
        bsdf.UpdateFlags(kSmoothGlossy);
        ASSERT_EQ(bsdf.componentFlags & 0x78u, uint32_t(kSpecularReflection | kSpecularTransmission));
        const float sine = std::sqrt(1.0f - c.cosine * c.cosine);
        const float wo[3] = {sine * 0.6f, sine * 0.8f, c.inside ? -c.cosine : c.cosine};
        // 0.999: transmission whenever it has any weight.
        ScriptedSampler sampler({0.999f});
        RayState state;
        state.sampler = &sampler;
        float wi[3];
        Spectrum weight;
        ASSERT_TRUE(bsdf.Sample(wo, point, state, wi, weight));
        if (!c.transmits) {
            EXPECT_EQ(state.sampledComponent, uint32_t(kSpecularReflection));
            EXPECT_NEAR(wi[2], wo[2], 1e-6f);
            EXPECT_NEAR(wi[0], -wo[0], 1e-6f);
            EXPECT_NEAR(weight.values[0], 1.0f, 1e-5f);
            continue;
        }
        EXPECT_EQ(state.sampledComponent, uint32_t(kSpecularTransmission));
        const float etaIncident = c.inside ? 1.5f : 1.0f;
        const float etaBeyond = c.inside ? 1.0f : 1.5f;
        const float sineOut = std::sqrt(wi[0] * wi[0] + wi[1] * wi[1]);
        EXPECT_NEAR(etaBeyond * sineOut, etaIncident * sine, 1e-5f);
        EXPECT_LT(wi[2] * wo[2], 0.0f);
        // Opposite azimuth.
        EXPECT_NEAR(wi[0] * wo[1] - wi[1] * wo[0], 0.0f, 1e-6f);
        EXPECT_LT(wi[0] * wo[0] + wi[1] * wo[1], 0.0f);
    }
}

TEST(GlossyBSDFTest, IndexOfRefractionPerWavelength)
{
    GlossyBSDF bsdf;
    Ref<SpectralCurve> curve;
    curve.InitNew(new SpectralCurve(400.0f, 700.0f));
    const float samples[2] = {1.6f, 1.4f};
    curve->SetSamples(samples, 2);
    struct Case {
        uint8_t source;
        bool withCurve;
        float wavelength;
        float expected;
    };
    const Case cases[] = {{GlossyBSDF::kConstantIor, false, 450.0f, 1.5f},
                          {GlossyBSDF::kAbbeIor, false, 589.3f, 1.5f},
                          {GlossyBSDF::kAbbeIor, false, 489.3f, 1.5f + 5.0f / 851.0f},
                          {GlossyBSDF::kAbbeIor, false, 689.3f, 1.5f - 5.0f / 851.0f},
                          {GlossyBSDF::kSpectralIor, true, 550.0f, 1.5f},
                          {GlossyBSDF::kSpectralIor, true, 400.0f, 1.6f},
                          {GlossyBSDF::kSpectralIor, false, 550.0f, 0.0f}};
    for (const Case& c : cases) {
        bsdf.iorSource = c.source;
        bsdf.iorCurve = c.withCurve ? curve : Ref<SpectralCurve>();
        EXPECT_NEAR(bsdf.IndexAt(c.wavelength), c.expected, 1e-5f) << int(c.source) << " " << c.wavelength;
        RayState state;
        state.wavelength = c.wavelength;
        const ShadingPoint point;
        const float wo[3] = {0.0f, 0.0f, 1.0f};
        bsdf.UpdateFlags(0);
        bsdf.UpdateHitRecordSize();
        bsdf.PrepareHit(wo, point, state);
        EXPECT_NEAR(bsdf.Record(state).eta, c.expected, 1e-5f);
    }
}

// With dispersion a refraction fills only the ray's band, at the angle its
// wavelength's index gives.
TEST(GlossyBSDFTest, DispersedRefractionFillsOneBand)
{
    const ShadingPoint point;
    GlossyBSDF bsdf;
    bsdf.roughness = 0.0f;
    bsdf.iorSource = GlossyBSDF::kAbbeIor;
    bsdf.abbeNumber = 20.0f;
    bsdf.transmittanceMap = Fixed(1.0f);
    bsdf.UpdateFlags(kSmoothGlossy);
    float sines[2];
    const float wavelengths[2] = {420.0f, 680.0f};
    for (int k = 0; k < 2; ++k) {
        ScriptedSampler sampler({0.999f});
        RayState state;
        state.sampler = &sampler;
        state.wavelength = wavelengths[k];
        state.bandIndex = 3;
        state.allowAbsorption = 0;
        const float wo[3] = {0.6f, 0.0f, 0.8f};
        float wi[3];
        Spectrum weight;
        ASSERT_TRUE(bsdf.Sample(wo, point, state, wi, weight));
        EXPECT_EQ(state.sampledComponent, uint32_t(kSpecularTransmission | kModeSet));
        for (int b = 0; b < Spectrum::kBands; ++b) {
            if (b == 3) {
                EXPECT_GT(weight.values[b], 0.0f);
            } else {
                EXPECT_EQ(weight.values[b], 0.0f) << b;
            }
        }
        sines[k] = std::fabs(wi[0]);
        EXPECT_NEAR(sines[k] * bsdf.IndexAt(wavelengths[k]), 0.6f, 1e-5f);
    }
    // Blue bends more.
    EXPECT_LT(sines[0], sines[1]);
}

TEST(GlossyBSDFTest, FlagsFromMapsAndRequest)
{
    struct Case {
        float roughness;
        bool reflectance;
        bool transmittance;
        uint8_t source;
        uint32_t request;
        uint32_t expected;
    };
    const Case cases[] = {
        {0.0f, true, true, 0, kSmoothGlossy, 0x20u | 0x40u | 0x4000u | 0x40000u},
        {0.0f, true, true, 0, kSmoothGlossy | 0x8000u, 0x8u | 0x10u | 0x20u | 0x40u | 0x4000u | 0x40000u},
        {0.0f, true, true, 0, 0, 0x8u | 0x10u | 0x40000u},
        {0.3f, false, false, 0, 0, 0x40000u},
        {0.3f, false, true, 0, 0, 0x8u | 0x10u | 0x40000u},
        {0.3f, true, false, 0, 0, 0x8u | 0x40000u},
        {0.3f, false, false, 2, 0, 0x8u | 0x10u | 0x100u | 0x40000u},
    };
    for (const Case& c : cases) {
        GlossyBSDF bsdf;
        bsdf.roughness = c.roughness;
        bsdf.iorSource = c.source;
        if (c.reflectance) bsdf.reflectance0Map = Fixed(0.5f);
        if (c.transmittance) bsdf.transmittanceMap = Fixed(0.5f);
        EXPECT_EQ(bsdf.UpdateFlags(c.request), c.expected) << c.roughness << " " << c.request;
    }
}

// With absorption allowed the weights stand below the budget; without it
// they are scaled to the budget.
TEST(GlossyBSDFTest, ScatterBudget)
{
    const ShadingPoint point;
    GlossyBSDF bsdf;
    Prepare(bsdf, Surface{"", 0.3f, 0.0f, 0.0f, -1.0f, 0.0f, 0, 0.0f, 0.5f});
    const float wo[3] = {0.0f, 0.6f, 0.8f};
    const float wi[3] = {0.0f, -0.6f, -0.8f};
    for (uint8_t allow : {uint8_t(1), uint8_t(0)}) {
        RayState state;
        state.allowAbsorption = allow;
        state.selectRough = state.selectSmooth = 0.8f;
        Spectrum value;
        ASSERT_TRUE(bsdf.EvaluateWithPdf(wo, point, state, wi, value));
        if (allow != 0) {
            EXPECT_LT(state.lobeProbability, 0.5f);
            EXPECT_GT(state.lobeProbability, 0.4f);
        } else {
            EXPECT_FLOAT_EQ(state.lobeProbability, 0.8f);
        }
    }
}

TEST(GlossyBSDFTest, SampleComponentWalksReflectionThenTransmission)
{
    const ShadingPoint point;
    GlossyBSDF bsdf;
    Prepare(bsdf, Surface{"", 0.2f});
    const float wo[3] = {0.0f, 0.0f, 1.0f};
    SeededSampler sampler(5);
    RayState state;
    state.sampler = &sampler;
    state.allowAbsorption = 0;
    state.glossyReflectionSamples = 2;
    state.glossyTransmissionSamples = 1;
    state.sampleIndex = 0;
    const uint32_t expected[] = {kGlossyReflection, kGlossyReflection, kGlossyTransmission};
    const int32_t next[] = {1, 2, -1};
    for (int k = 0; k < 3; ++k) {
        float wi[3];
        Spectrum weight;
        const bool made = bsdf.SampleComponent(wo, point, state, wi, weight);
        EXPECT_EQ(state.sampleIndex, next[k]) << k;
        if (made) {
            EXPECT_EQ(state.sampledComponent, expected[k]) << k;
            EXPECT_EQ(state.usedSampleCount, k < 2 ? 2u : 1u);
        }
    }
}

}  // namespace
}  // namespace mireo

namespace mireo {
namespace {

// Weighted against another technique's density the value falls to 0 when
// that density is 0 and keeps its size when it dominates.
TEST(GlossyBSDFTest, EvaluateWeightedByAnotherDensity)
{
    const ShadingPoint point;
    GlossyBSDF bsdf;
    Prepare(bsdf, Surface{"", 0.3f});
    float wo[3] = {0.2f, 0.1f, 0.9f};
    float wi[3] = {-0.25f, -0.05f, 0.9f};
    Normalise(wo);
    Normalise(wi);
    RayState plain;
    Spectrum reference;
    ASSERT_EQ(bsdf.Evaluate(wo, point, plain, wi, reference, 0xFFu), uint32_t(kGlossyReflection));
    struct Case {
        float other;
        float share;
    };
    const Case cases[] = {{0.0f, 0.0f}, {1e12f, 1.0f}};
    for (const Case& c : cases) {
        RayState state;
        state.weightByOtherPdf = 1;
        state.otherPdf = c.other;
        Spectrum value;
        const uint32_t component = bsdf.Evaluate(wo, point, state, wi, value, 0xFFu);
        if (c.share == 0.0f) {
            EXPECT_EQ(component, 0u);
        } else {
            ASSERT_EQ(component, uint32_t(kGlossyReflection));
            EXPECT_NEAR(value.values[0], reference.values[0] * c.share, 1e-5f * reference.values[0]);
        }
    }
}

}  // namespace
}  // namespace mireo
