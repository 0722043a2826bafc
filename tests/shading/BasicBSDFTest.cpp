#include "shading/BasicBSDF.h"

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
    float diffuse = 0.0f;
    float translucent = 0.0f;
    float coat = 0.0f;
    float sigma = 0.0f;
};

void Configure(BasicBSDF& bsdf, const Surface& s)
{
    if (s.diffuse > 0.0f) bsdf.diffuseEvaluator = Fixed(s.diffuse);
    if (s.translucent > 0.0f) bsdf.translucentEvaluator = Fixed(s.translucent);
    if (s.coat > 0.0f) {
        bsdf.coat.reflectance0Map = Fixed(s.coat);
        bsdf.coat.reflectance90Map = Fixed(s.coat);
        bsdf.coat.roughness = 0.3f;
    }
    bsdf.sigma = s.sigma;
    bsdf.UpdateFlags(0);
    bsdf.UpdateHitRecordSize();
    bsdf.UpdateIOR();
}

// Values of the diffuse base against hand-computed Lambert, Oren-Nayar and
// energy-scale figures, and the side rules.
TEST(BasicBSDFTest, DiffuseValuesAndSideRules)
{
    const ShadingPoint point;
    const float up[3] = {0.0f, 0.0f, 1.0f};
    const float oblique[3] = {0.6f, 0.0f, 0.8f};
    const float down[3] = {0.0f, 0.0f, -1.0f};
    const float q = (kPi / 2) * (kPi / 2);
    const float on1 = 1.0f - 0.5f * q / (q + 0.33f);
    struct Case {
        const char* name;
        Surface surface;
        const float* wo;
        const float* wi;
        uint32_t mask;
        uint32_t component;
        float value;
    } cases[] = {
        {"lambert", {0.5f, 0, 0, 0}, up, oblique, 0xFF, 2, 0.5f * 0.8f / kPi},
        {"oren-nayar sigma 1, d = 0", {0.5f, 0, 0, 1.0f}, up, up, 0xFF, 2, 0.5f / kPi * on1},
        {"energy scale 1/1.4", {0.8f, 0.6f, 0, 0}, up, up, 0xFF, 2, 0.8f / 1.4f / kPi},
        {"translucent scaled too", {0.8f, 0.6f, 0, 0}, up, down, 0xFF, 4, 0.6f / 1.4f / kPi},
        {"one colour above 1 stays", {1.5f, 0, 0, 0}, up, up, 0xFF, 2, 1.5f / kPi},
        {"transmission asked on one side", {0.5f, 0.5f, 0, 0}, up, up, 0x4, 0, 0.0f},
        {"reflection asked across", {0.5f, 0.5f, 0, 0}, up, down, 0x2, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BasicBSDF bsdf;
        Configure(bsdf, c.surface);
        RayState state;
        Spectrum out;
        ASSERT_EQ(bsdf.Evaluate(c.wo, point, state, c.wi, out, c.mask), c.component);
        if (c.component != 0) {
            EXPECT_NEAR(out.values[3], c.value, 1e-5f);
        }
        state.componentMask = c.mask;
        EXPECT_EQ(bsdf.EvaluateWithPdf(c.wo, point, state, c.wi, out), c.component != 0);
        EXPECT_EQ(bsdf.Pdf(c.wo, point, state, c.wi, 0) > 0.0f, c.component != 0);
        EXPECT_EQ(state.hitRecord, nullptr);  // the scratch record is only lent
    }
}

// The per-hit part behind the coat's record: colours, choice weights,
// energy scale and sigma, filled into a caller's record.
TEST(BasicBSDFTest, PerHitPartBehindTheCoat)
{
    const ShadingPoint point;
    BasicBSDF bsdf;
    Configure(bsdf, {0.25f, 0.6f, 0.04f, 0.5f});
    bsdf.sigmaEvaluator = Fixed(0.5f);
    ASSERT_GE(bsdf.hitRecordSize, bsdf.coat.GetHitRecordSize() + sizeof(BasicHitPart));
    std::vector<uint8_t> record(bsdf.hitRecordSize + 1, 0xAB);
    RayState state;
    state.hitRecord = record.data() + 1;  // not aligned on purpose
    const float wo[3] = {0.0f, 0.0f, 1.0f};
    bsdf.PrepareHit(wo, point, state);
    EXPECT_EQ(state.hitRecord, record.data() + 1);
    const BasicHitPart& part = bsdf.HitPart(state.hitRecord);
    EXPECT_NEAR(part.diffuseChoice, std::pow(0.25f, 1.0f / 2.2f), 1e-5f);
    EXPECT_NEAR(part.diffuseChoice, 0.533f, 1e-3f);
    EXPECT_NEAR(part.translucentChoice, std::pow(0.6f, 1.0f / 2.2f), 1e-5f);
    EXPECT_FLOAT_EQ(part.energyScale, 1.0f);
    EXPECT_FLOAT_EQ(part.sigmaAtHit, 0.25f);
    EXPECT_FLOAT_EQ(part.diffuseColor.values[0], 0.25f);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&part) % 32, 0u);
    EXPECT_LE(reinterpret_cast<const uint8_t*>(&part + 1), record.data() + record.size());

    // Component colours read the record; two components at once are refused.
    Spectrum colour;
    ASSERT_TRUE(bsdf.GetComponentColor(wo, point, state, colour, 2));
    const float f = bsdf.coat.GetAlbedo(wo, point, state);
    EXPECT_NEAR(colour.values[0], 0.25f * (1.0f - f), 1e-5f);
    EXPECT_FALSE(bsdf.GetComponentColor(wo, point, state, colour, 6));
    Spectrum coatColour;
    EXPECT_EQ(bsdf.GetComponentColor(wo, point, state, colour, 8),
              bsdf.coat.GetComponentColor(wo, point, state, coatColour, 8));
    // Without a record the colours are evaluated directly.
    RayState fresh;
    ASSERT_TRUE(bsdf.GetComponentColor(wo, point, fresh, colour, 4));
    EXPECT_NEAR(colour.values[0], 0.6f * (1.0f - f), 1e-4f);
}

// When the coat is chosen its first draw is the rescaled number pushed to
// the replay queue: the same queued value gives the same direction, and no
// value is left behind for the next draw.
TEST(BasicBSDFTest, CoatChoiceReplaysTheRescaledNumber)
{
    const ShadingPoint point;
    BasicBSDF bsdf;
    bsdf.coat.SetIor(4.0f);  // a coat that reflects a good part
    Configure(bsdf, {0.5f, 0.0f, 0.9f, 0.0f});
    float wo[3] = {0.3f, -0.2f, 0.8f};
    Normalise(wo);
    RayState probe;
    const float f = bsdf.coat.GetAlbedo(wo, point, probe);
    ASSERT_GT(f, 0.05f);
    ASSERT_LT(f, 0.95f);
    const std::vector<float> rest = {0.37f, 0.61f, 0.2f, 0.8f};
    for (float xi : {0.0f, 0.3f * f, 0.9f * f}) {
        SCOPED_TRACE(xi);
        std::vector<float> script = {xi};
        script.insert(script.end(), rest.begin(), rest.end());
        SeededSampler sampler(1, script);
        RayState state;
        state.sampler = &sampler;
        float wi[3];
        Spectrum weight;
        const bool sampled = bsdf.Sample(wo, point, state, wi, weight);
        EXPECT_TRUE(sampler.replay.IsEmpty());

        std::vector<float> coatScript = {xi / f};
        coatScript.insert(coatScript.end(), rest.begin(), rest.end());
        SeededSampler coatSampler(1, coatScript);
        RayState coatState;
        coatState.sampler = &coatSampler;
        float coatWi[3];
        Spectrum coatWeight;
        ASSERT_EQ(bsdf.coat.Sample(wo, point, coatState, coatWi, coatWeight), sampled);
        if (!sampled) continue;
        EXPECT_EQ(state.sampledComponent, coatState.sampledComponent);
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(wi[k], coatWi[k]);
        EXPECT_NEAR(weight.values[0], coatWeight.values[0] / f, 1e-4f * coatWeight.values[0]);
        EXPECT_NEAR(state.pdf, coatState.pdf * f, 1e-4f * coatState.pdf);
    }
    // Above F(wo) the diffuse lobe is sampled.
    SeededSampler sampler(1, {0.5f * (1.0f + f), 0.3f, 0.6f});
    RayState state;
    state.sampler = &sampler;
    float wi[3];
    Spectrum weight;
    ASSERT_TRUE(bsdf.Sample(wo, point, state, wi, weight));
    EXPECT_EQ(state.sampledComponent, 2u);
}

// Sampling against evaluation, for diffuse, translucent and coated setups:
// with mixture densities the sampled density equals EvaluateWithPdf's and
// the weight equals value / density; the mean weight of a white,
// non-absorbing surface is 1 (white furnace) and never above it.
TEST(BasicBSDFTest, SamplesMatchDensitiesAndConserveEnergy)
{
    const ShadingPoint point;
    struct Case {
        const char* name;
        Surface surface;
        float expectedAlbedo;  // < 0: only bounded by 1
    } cases[] = {
        {"white lambert", {1.0f, 0, 0, 0}, 1.0f},
        {"white oren-nayar", {1.0f, 0, 0, 1.0f}, -1.0f},
        {"reflect and transmit", {0.6f, 0.4f, 0, 0}, 1.0f},
        {"coated white", {1.0f, 0, 0.5f, 0}, -1.0f},
        {"coated translucent", {0.5f, 0.5f, 0.3f, 0.4f}, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BasicBSDF bsdf;
        Configure(bsdf, c.surface);
        float wo[3] = {0.3f, -0.2f, 0.8f};
        Normalise(wo);
        SeededSampler sampler(7);
        RayState state;
        state.sampler = &sampler;
        state.allowAbsorption = 0;
        state.wantMixtureDensity = 1;
        state.wantReverseDensity = 1;
        double energy = 0.0;
        constexpr int kSamples = 20000;
        int checked = 0;
        for (int n = 0; n < kSamples; ++n) {
            float wi[3];
            Spectrum weight;
            if (!bsdf.Sample(wo, point, state, wi, weight)) continue;
            energy += weight.values[0];
            if ((state.sampledComponent & 0x20u) != 0 || n % 20 != 0) continue;
            const float pdf = state.pdf;
            const float reverse = state.reversePdf;
            RayState check;
            check.allowAbsorption = 0;
            Spectrum value;
            ASSERT_TRUE(bsdf.EvaluateWithPdf(wo, point, check, wi, value));
            EXPECT_NEAR(check.pdf, pdf, 2e-3f * pdf);
            EXPECT_NEAR(check.reversePdf, reverse, 2e-3f * reverse + 1e-6f);
            EXPECT_NEAR(weight.values[0], value.values[0] / pdf, 2e-3f * weight.values[0] + 1e-6f);
            ++checked;
        }
        EXPECT_GT(checked, 100);
        const double albedo = energy / kSamples;
        if (c.expectedAlbedo > 0.0f) {
            EXPECT_NEAR(albedo, c.expectedAlbedo, 0.03);
        } else {
            EXPECT_LE(albedo, 1.03);
            EXPECT_GT(albedo, 0.2);
        }
    }
}

// The density integrates to the probability that a direction is drawn
// (1 with the budget scaling, the choice weights with roulette), and a
// sample fails (absorption) with the rest of the budget.
TEST(BasicBSDFTest, DensityIntegralAndAbsorption)
{
    const ShadingPoint point;
    const float colour = std::pow(0.2f, 2.2f);  // choice weights 0.2 and 0.1
    BasicBSDF bsdf;
    Configure(bsdf, {colour, std::pow(0.1f, 2.2f), 0, 0});
    float wo[3] = {0.1f, 0.4f, 0.7f};
    Normalise(wo);
    for (uint8_t roulette : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(int(roulette));
        RayState state;
        state.allowAbsorption = roulette;
        std::mt19937 engine(3);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        double integral = 0.0;
        constexpr int kDirections = 200000;
        for (int n = 0; n < kDirections; ++n) {
            const float z = 1.0f - 2.0f * u(engine);
            const float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
            const float phi = 2.0f * kPi * u(engine);
            const float wi[3] = {r * std::cos(phi), r * std::sin(phi), z};
            integral += bsdf.Pdf(wo, point, state, wi, 0);
        }
        integral *= 4.0 * kPi / kDirections;
        const double expected = roulette != 0 ? 0.3 : 1.0;
        EXPECT_NEAR(integral, expected, 0.02);

        SeededSampler sampler(5);
        state.sampler = &sampler;
        int produced = 0;
        constexpr int kSamples = 20000;
        for (int n = 0; n < kSamples; ++n) {
            float wi[3];
            Spectrum weight;
            produced += bsdf.Sample(wo, point, state, wi, weight) ? 1 : 0;
        }
        EXPECT_NEAR(double(produced) / kSamples, expected, 0.02);
    }
}

// Reciprocity: f(wo, wi) = f(wi, wo), with f = Evaluate / |cos wi|.
TEST(BasicBSDFTest, Reciprocity)
{
    const ShadingPoint point;
    BasicBSDF bsdf;
    Configure(bsdf, {0.7f, 0.3f, 0.4f, 0.6f});
    std::mt19937 engine(11);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int n = 0; n < 200; ++n) {
        float a[3] = {u(engine), u(engine), u(engine)};
        float b[3] = {u(engine), u(engine), u(engine)};
        Normalise(a);
        Normalise(b);
        if (std::fabs(a[2]) < 0.05f || std::fabs(b[2]) < 0.05f) continue;
        RayState state;
        Spectrum ab;
        Spectrum ba;
        const uint32_t c1 = bsdf.Evaluate(a, point, state, b, ab, 0x6);
        const uint32_t c2 = bsdf.Evaluate(b, point, state, a, ba, 0x6);
        ASSERT_EQ(c1, c2);
        if (c1 == 0) continue;
        const float fab = ab.values[0] / std::fabs(b[2]);
        const float fba = ba.values[0] / std::fabs(a[2]);
        EXPECT_NEAR(fab, fba, 1e-4f * fab + 1e-7f);
    }
}

// Flags, roughness, index and the coat forwarding.
TEST(BasicBSDFTest, FlagsRoughnessAndIndex)
{
    const ShadingPoint point;
    BasicBSDF bsdf;
    Configure(bsdf, {0.5f, 0, 0, 0});
    EXPECT_EQ(bsdf.componentFlags, 0x40002u);
    EXPECT_EQ(bsdf.indexOfRefraction, 1.0f);
    EXPECT_EQ(bsdf.GetIndexOfRefraction(), 1.5f);
    const float up[3] = {0.0f, 0.0f, 1.0f};
    RayState state;
    EXPECT_FLOAT_EQ(bsdf.GetRoughness(up, point, state), 1.0f);
    EXPECT_FLOAT_EQ(bsdf.GetMaxRoughness(0), 1.0f);
    bsdf.translucentEvaluator = Fixed(0.25f);
    EXPECT_EQ(bsdf.UpdateFlags(0), 0x40006u);
    state.components.SetCount(0);
    bsdf.CollectComponents(state, 0xFF, 3);
    ASSERT_EQ(state.components.Count(), 2u);
    EXPECT_EQ(state.components[0].component, 2u);
    EXPECT_EQ(state.components[1].component, 4u);
    EXPECT_EQ(state.components[1].tag, 3u);

    BasicBSDF coated;
    Configure(coated, {0, 0, 0.5f, 0});
    EXPECT_FLOAT_EQ(coated.GetRoughness(up, point, state), coated.coat.GetRoughness(up, point, state));
    Configure(coated, {0.5f, 0, 0.5f, 0});
    const float mixed = coated.GetRoughness(up, point, state);
    EXPECT_GT(mixed, coated.coat.GetRoughness(up, point, state));
    EXPECT_LT(mixed, 1.0f);
}

}  // namespace
}  // namespace mireo
