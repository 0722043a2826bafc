#include "shading/PhysicallyLayeredBSDF.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "core/object/RayState.h"
#include "core/object/ShadingPoint.h"
#include "core/object/SpectralCurve.h"
#include "shading/BasicBSDF.h"
#include "shading/Sampler.h"
#include "BsdfTestSupport.h"

namespace mireo {
namespace {

using namespace bsdf_test;

Ref<BSDF> Basic(float diffuse, float coat)
{
    auto bsdf = MakeRef<BasicBSDF>();
    if (diffuse > 0.0f) bsdf->diffuseEvaluator = Fixed(diffuse);
    if (coat > 0.0f) {
        bsdf->coat.reflectance0Map = Fixed(coat);
        bsdf->coat.reflectance90Map = Fixed(coat);
        bsdf->coat.roughness = 0.2f;
    }
    return Ref<BSDF>(bsdf);
}

struct Layer {
    Ref<BSDF> bsdf;
    float weight;
};

void Fill(PhysicallyLayeredBSDF& out, const std::vector<Layer>& list, uint32_t coatings, uint32_t stacks)
{
    out.ClearLayerRecords();
    for (const Layer& l : list) {
        MetaLayerRecord record;
        record.layer = l.bsdf;
        record.weight = l.weight;
        ASSERT_TRUE(out.layers.Append(record));
    }
    out.SetCoatingCount(coatings);
    out.SetStackCount(stacks);
    out.UpdateFlags(0);
    out.UpdateHitRecordSize();
    out.UpdateIOR();
}


// Per-hit weights of stacks and substrates, and the lower-layers flag, as
// PrepareHit writes them into a caller's record.
TEST(PhysicallyLayeredBSDFTest, HitWeightsOfStacksAndSubstrates)
{
    struct Case {
        const char* name;
        std::vector<float> weights;
        uint32_t stacks;
        std::vector<float> expected;
        uint8_t lowerActive;
    } cases[] = {
        {"two stacks of one half", {0.5f, 0.5f}, 2, {0.5f, 0.25f}, 1},
        {"full stack over a substrate", {1.0f, 3.0f}, 1, {1.0f, 0.0f}, 1},
        {"substrates 1 and 3", {1.0f, 3.0f}, 0, {0.25f, 0.75f}, 1},
        {"substrates of weight 0", {0.0f, 0.0f}, 0, {0.0f, 0.0f}, 0},
    };
    const ShadingPoint point;
    const float wo[3] = {0.0f, 0.0f, 1.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicallyLayeredBSDF bsdf;
        std::vector<Layer> list;
        for (float w : c.weights) list.push_back({Basic(0.5f, 0.0f), w});
        Fill(bsdf, list, 0, c.stacks);
        const uint32_t n = uint32_t(c.weights.size());
        ASSERT_GE(bsdf.hitRecordSize, 8u + 8u * n);
        std::vector<uint8_t> record(bsdf.hitRecordSize + 64, 0);
        RayState state;
        state.hitRecord = record.data();
        bsdf.PrepareHit(wo, point, state);
        EXPECT_EQ(state.hitRecord, record.data());
        float coverage = 0.0f;
        std::memcpy(&coverage, record.data(), 4);
        EXPECT_EQ(coverage, 1.0f);
        EXPECT_EQ(record[4], c.lowerActive);
        for (uint32_t i = 0; i < n; ++i) {
            float w = 0.0f;
            std::memcpy(&w, record.data() + 12 + 8 * i, 4);
            EXPECT_FLOAT_EQ(w, c.expected[i]) << i;
        }
    }
}

// A clear coating over one substrate is that substrate: the same values, and
// the same sample for the same random numbers, since the layer choice hands
// its number on through the replay queue.
TEST(PhysicallyLayeredBSDFTest, ReducesToItsSingleLayerWhenTheOthersAreClear)
{
    const ShadingPoint point;
    const Ref<BSDF> substrate = Basic(0.6f, 0.5f);
    substrate->UpdateFlags(0);
    substrate->UpdateHitRecordSize();
    PhysicallyLayeredBSDF bsdf;
    Fill(bsdf, {{Basic(0.0f, 0.9f), 0.0f}, {substrate, 1.0f}}, 1, 0);
    std::mt19937 engine(4);
    std::uniform_real_distribution<float> u(0.02f, 0.98f);
    for (int n = 0; n < 50; ++n) {
        float wo[3] = {u(engine) - 0.5f, u(engine) - 0.5f, u(engine)};
        Normalise(wo);
        const std::vector<float> script = {u(engine), u(engine), u(engine), u(engine), u(engine)};
        SeededSampler a(1, script);
        SeededSampler b(1, script);
        RayState sa;
        RayState sb;
        sa.sampler = &a;
        sb.sampler = &b;
        float wiA[3];
        float wiB[3];
        Spectrum weightA;
        Spectrum weightB;
        const bool okA = bsdf.Sample(wo, point, sa, wiA, weightA);
        ASSERT_EQ(okA, substrate->Sample(wo, point, sb, wiB, weightB));
        EXPECT_TRUE(a.replay.IsEmpty());
        if (!okA) continue;
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(wiA[k], wiB[k]);
        EXPECT_NEAR(weightA.values[0], weightB.values[0], 1e-5f * weightB.values[0]);
        EXPECT_NEAR(sa.pdf, sb.pdf, 1e-5f * sb.pdf);
        EXPECT_EQ(sa.sampledComponent, sb.sampledComponent);

        RayState ea;
        RayState eb;
        Spectrum va;
        Spectrum vb;
        ASSERT_EQ(bsdf.Evaluate(wo, point, ea, wiA, va, 0xFF), substrate->Evaluate(wo, point, eb, wiA, vb, 0xFF));
        EXPECT_NEAR(va.values[0], vb.values[0], 1e-5f * vb.values[0]);
    }
}

// A coating over a white diffuse substrate: samples match EvaluateWithPdf
// (mixture densities) and the mean weight stays within the white furnace.
TEST(PhysicallyLayeredBSDFTest, CoatedSubstrateSamplesMatchDensitiesAndConserveEnergy)
{
    const ShadingPoint point;
    PhysicallyLayeredBSDF bsdf;
    Fill(bsdf, {{Basic(0.0f, 1.0f), 1.0f}, {Basic(1.0f, 0.0f), 1.0f}}, 1, 0);
    float wo[3] = {0.2f, 0.3f, 0.8f};
    Normalise(wo);
    SeededSampler sampler(9);
    RayState state;
    state.sampler = &sampler;
    state.allowAbsorption = 0;
    state.wantMixtureDensity = 1;
    state.wantReverseDensity = 1;
    double energy = 0.0;
    int checked = 0;
    constexpr int kSamples = 20000;
    for (int n = 0; n < kSamples; ++n) {
        float wi[3];
        Spectrum weight;
        if (!bsdf.Sample(wo, point, state, wi, weight)) continue;
        energy += weight.values[0];
        if (n % 20 != 0 || (state.sampledComponent & 0xA0u) != 0) continue;
        const float pdf = state.pdf;
        RayState check;
        check.allowAbsorption = 0;
        Spectrum value;
        ASSERT_TRUE(bsdf.EvaluateWithPdf(wo, point, check, wi, value));
        EXPECT_NEAR(check.pdf, pdf, 2e-3f * pdf);
        EXPECT_NEAR(weight.values[0], value.values[0] / pdf, 3e-3f * weight.values[0] + 1e-6f);
        ++checked;
    }
    EXPECT_GT(checked, 100);
    EXPECT_LE(energy / kSamples, 1.03);
    EXPECT_GT(energy / kSamples, 0.7);
}

// The opacity map: a clear surface passes everything straight through; a
// half-clear one halves the layers when the pass-through is not asked for.
TEST(PhysicallyLayeredBSDFTest, OpacityPassesLightThrough)
{
    const ShadingPoint point;
    PhysicallyLayeredBSDF bsdf;
    Fill(bsdf, {{Basic(0.5f, 0.0f), 1.0f}}, 0, 0);
    EXPECT_EQ(bsdf.componentFlags & 0x880u, 0u);
    const Ref<BSDF> plain = Basic(0.5f, 0.0f);
    plain->UpdateFlags(0);
    const float wo[3] = {0.0f, 0.6f, 0.8f};
    const float wi[3] = {0.0f, 0.0f, 1.0f};
    ASSERT_TRUE(bsdf.SetTexture(PhysicallyLayeredBSDF::kOpacityCode, Fixed(0.0f)));
    bsdf.UpdateFlags(0);
    EXPECT_EQ(bsdf.componentFlags & 0x880u, 0x880u);
    RayState state;
    Spectrum out;
    ASSERT_EQ(bsdf.Evaluate(wo, point, state, wi, out, 0xFF), 0x80u);
    EXPECT_FLOAT_EQ(out.values[0], 1.0f);
    SeededSampler sampler(2);
    state.sampler = &sampler;
    float sampled[3];
    Spectrum weight;
    ASSERT_TRUE(bsdf.Sample(wo, point, state, sampled, weight));
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(sampled[k], -wo[k]);
    EXPECT_FLOAT_EQ(weight.values[0], 1.0f);
    EXPECT_FLOAT_EQ(state.pdf, 1.0f);

    ASSERT_TRUE(bsdf.SetTexture(PhysicallyLayeredBSDF::kOpacityCode, Fixed(0.5f)));
    RayState half;
    RayState alone;
    Spectrum layered;
    Spectrum single;
    ASSERT_EQ(bsdf.Evaluate(wo, point, half, wi, layered, 0x7F), 2u);
    ASSERT_EQ(plain->Evaluate(wo, point, alone, wi, single, 0x7F), 2u);
    EXPECT_NEAR(layered.values[0], 0.5f * single.values[0], 1e-6f);
    EXPECT_EQ(bsdf.GetType(), 24u);
}

// A layer with a fixed index and, optionally, a linear index curve.
class IndexLayer : public BSDF {
public:
    IndexLayer(float n, bool withCurve) : n_(n), withCurve_(withCurve) {}
    bool GetIOR(float& value, Ref<SpectralFunction>& curve) const override
    {
        value = n_;
        if (withCurve_) {
            auto line = MakeRef<SpectralCurve>(380.0f, 780.0f);
            const float samples[2] = {n_ - 0.1f, n_ + 0.1f};
            line->SetSamples(samples, 2);
            curve = Ref<SpectralFunction>(line);
        }
        return true;
    }

private:
    float n_;
    bool withCurve_;
};

// The index of the lower layers: one answers alone, several give the
// weighted mean, and a layer's curve makes a sampled curve of the mean.
TEST(PhysicallyLayeredBSDFTest, IndexOfTheLowerLayers)
{
    PhysicallyLayeredBSDF bsdf;
    Fill(bsdf, {{MakeRef<IndexLayer>(1.3f, false), 1.0f}, {MakeRef<IndexLayer>(1.5f, false), 1.0f},
                {MakeRef<IndexLayer>(2.0f, false), 3.0f}},
         1, 0);
    float n = 0.0f;
    Ref<SpectralFunction> curve;
    ASSERT_TRUE(bsdf.GetIOR(n, curve));
    EXPECT_NEAR(n, 1.875f, 1e-6f);
    EXPECT_FALSE(curve);
    EXPECT_NEAR(bsdf.indexOfRefraction, 1.875f, 1e-6f);

    Fill(bsdf, {{MakeRef<IndexLayer>(1.5f, true), 1.0f}, {MakeRef<IndexLayer>(2.0f, false), 3.0f}}, 0, 0);
    ASSERT_TRUE(bsdf.GetIOR(n, curve));
    EXPECT_NEAR(n, 1.875f, 1e-6f);
    ASSERT_TRUE(curve);
    EXPECT_NEAR(curve->ValueAt(380.0f), (1.4f + 6.0f) / 4.0f, 1e-5f);
    EXPECT_NEAR(curve->ValueAt(780.0f), (1.6f + 6.0f) / 4.0f, 1e-5f);
    EXPECT_NEAR(curve->ValueAt(580.0f), 1.875f, 1e-5f);

    Fill(bsdf, {{MakeRef<IndexLayer>(1.5f, true), 1.0f}}, 0, 0);
    Ref<SpectralFunction> single;
    ASSERT_TRUE(bsdf.GetIOR(n, single));
    EXPECT_EQ(n, 1.5f);
    ASSERT_TRUE(single);
    EXPECT_NEAR(single->ValueAt(380.0f), 1.4f, 1e-6f);
    Fill(bsdf, {{MakeRef<IndexLayer>(1.5f, false), 1.0f}}, 1, 0);
    EXPECT_FALSE(bsdf.GetIOR(n, single));
}

}  // namespace
}  // namespace mireo
