#include "shading/AlphaBSDF.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/foundation/Spectrum.h"
#include "core/object/RayState.h"
#include "core/object/ShadingPoint.h"
#include "shading/MatteBSDF.h"
#include "shading/Sampler.h"

namespace mireo {
namespace {

class FixedScalar : public TextureEvaluator {
public:
    explicit FixedScalar(float v) : value(v) {}
    void EvaluateColor(const float[3], const ShadingPoint&, Spectrum& out, uint32_t) const override
    {
        out.Fill(value);
    }
    float EvaluateScalar(const float[3], const ShadingPoint&, uint32_t code) const override
    {
        ++calls;
        lastCode = code;
        return value;
    }
    bool IsZero() const override { return value == 0.0f; }
    float value;
    mutable int calls = 0;
    mutable uint32_t lastCode = 0;
};

// Generates a fixed list of values (then 0.5); replayed values come first.
class ListSampler : public Sampler {
public:
    explicit ListSampler(std::vector<float> values) : values_(std::move(values)) {}
    size_t generated = 0;

protected:
    float Generate() override { return generated < values_.size() ? values_[generated++] : (++generated, 0.5f); }

private:
    std::vector<float> values_;
};

Ref<BSDF> MatteBase(float reflectance, float transmittance = 0.0f)
{
    auto matte = MakeRef<MatteBSDF>();
    matte->reflectanceEvaluator = MakeRef<FixedScalar>(reflectance);
    if (transmittance > 0.0f) matte->transmittanceEvaluator = MakeRef<FixedScalar>(transmittance);
    matte->roughness = 0.3f;
    matte->UpdateFlags(0);
    return matte;
}

// An alpha BSDF over a matte base, prepared as for rendering; alpha < 0
// means no alpha map.
AlphaBSDF MakeAlpha(float alpha, bool withBase = true)
{
    AlphaBSDF bsdf;
    if (withBase) bsdf.baseBSDF = MatteBase(0.5f, 0.2f);
    if (alpha >= 0.0f) bsdf.SetTexture(AlphaBSDF::kAlphaChannel, MakeRef<FixedScalar>(alpha));
    bsdf.UpdateFlags(0);
    bsdf.UpdateHitRecordSize();
    return bsdf;
}

const float kWo[3] = {0.36f, 0.0f, 0.932952f};
const float kWi[3] = {-0.3f, 0.4f, 0.866025f};

TEST(AlphaBSDFTest, EvaluateWeightsTheBaseAndAddsThePassThrough)
{
    const ShadingPoint point;
    Spectrum base;
    RayState baseState;
    const uint32_t baseMask = MatteBase(0.5f, 0.2f)->Evaluate(kWo, point, baseState, kWi, base, ~0u);
    ASSERT_NE(baseMask, 0u);
    struct Case {
        float alpha;
        uint32_t mask;
        uint32_t result;
        float value;  // expected band 0
    };
    const float b = base.values[0];
    const Case cases[] = {
        {-1.0f, ~0u, baseMask, b},                     // no map: the base alone, even with 0x80
        {1.0f, ~0u, baseMask, b},                      // alpha 1
        {1.5f, ~0u, baseMask, b},                      // above 1 counts as 1
        {0.25f, ~0u, baseMask | 0x80, 0.25f * b + 0.75f},
        {0.25f, ~0x80u, baseMask, 0.25f * b},
        {0.0f, ~0u, 0x80, 1.0f},
        {0.0f, ~0x80u, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        AlphaBSDF bsdf = MakeAlpha(c.alpha);
        RayState state;
        Spectrum out(-7.0f, &SpectralBandTable);
        EXPECT_EQ(bsdf.Evaluate(kWo, point, state, kWi, out, c.mask), c.result);
        if (c.result != 0) {
            EXPECT_NEAR(out.values[0], c.value, 1e-6f);
        }
    }
    // Without a base BSDF only the pass-through is left.
    AlphaBSDF empty = MakeAlpha(0.25f, false);
    RayState state;
    Spectrum out;
    EXPECT_EQ(empty.Evaluate(kWo, point, state, kWi, out, ~0u), 0x80u);
    EXPECT_FLOAT_EQ(out.values[3], 0.75f);
}

TEST(AlphaBSDFTest, SampleSharesOneRandomNumberWithTheBase)
{
    const ShadingPoint point;
    AlphaBSDF bsdf = MakeAlpha(0.25f);

    // u = 0.5 lies in the pass-through share 0.75.
    ListSampler passSampler({0.5f});
    RayState state;
    state.sampler = &passSampler;
    float wi[3];
    Spectrum weight;
    ASSERT_TRUE(bsdf.Sample(kWo, point, state, wi, weight));
    EXPECT_EQ(state.sampledComponent, 0x80u);
    EXPECT_FLOAT_EQ(state.pdf, 0.75f);
    EXPECT_FLOAT_EQ(weight.values[0], 1.0f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(wi[i], -kWo[i]);
    EXPECT_EQ(passSampler.generated, 1u);

    // u = 0.9 hands 0.6 to the base, which then draws the same as a base
    // that is given 0.6 first.
    ListSampler alphaSampler({0.9f, 0.3f, 0.7f});
    state = RayState();
    state.sampler = &alphaSampler;
    ASSERT_TRUE(bsdf.Sample(kWo, point, state, wi, weight));
    ListSampler baseSampler({0.6f, 0.3f, 0.7f});
    RayState baseState;
    baseState.sampler = &baseSampler;
    float baseWi[3];
    Spectrum baseWeight;
    ASSERT_TRUE(bsdf.baseBSDF->Sample(kWo, point, baseState, baseWi, baseWeight));
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(wi[i], baseWi[i]);
    EXPECT_FLOAT_EQ(state.pdf, 0.25f * baseState.pdf);
    EXPECT_FLOAT_EQ(weight.values[0], baseWeight.values[0]);  // the choice cancels the alpha
    EXPECT_EQ(alphaSampler.generated, baseSampler.generated);

    // Without the pass-through in the mask, the weight carries the alpha.
    ListSampler maskedSampler({0.6f, 0.3f, 0.7f});
    state = RayState();
    state.sampler = &maskedSampler;
    state.componentMask = ~0x80u;
    ASSERT_TRUE(bsdf.Sample(kWo, point, state, wi, weight));
    EXPECT_FLOAT_EQ(state.pdf, baseState.pdf);
    EXPECT_FLOAT_EQ(weight.values[0], 0.25f * baseWeight.values[0]);

    // Alpha 1 draws no number of its own; alpha 0 always passes through.
    AlphaBSDF opaque = MakeAlpha(1.0f);
    ListSampler opaqueSampler({0.6f, 0.3f, 0.7f});
    state = RayState();
    state.sampler = &opaqueSampler;
    ASSERT_TRUE(opaque.Sample(kWo, point, state, wi, weight));
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(wi[i], baseWi[i]);
    AlphaBSDF clear = MakeAlpha(0.0f);
    ListSampler clearSampler({0.999f});
    state = RayState();
    state.sampler = &clearSampler;
    ASSERT_TRUE(clear.Sample(kWo, point, state, wi, weight));
    EXPECT_EQ(state.sampledComponent, 0x80u);
    EXPECT_FLOAT_EQ(state.pdf, 1.0f);
    state.componentMask = ~0x80u;
    EXPECT_FALSE(clear.Sample(kWo, point, state, wi, weight));
}

TEST(AlphaBSDFTest, SampledWeightsAndDensitiesAgreeWithEvaluation)
{
    const ShadingPoint point;
    AlphaBSDF bsdf = MakeAlpha(0.4f);
    Sampler sampler;
    sampler.Seed(17);
    int passes = 0;
    const int n = 4000;
    for (int k = 0; k < n; ++k) {
        RayState state;
        state.sampler = &sampler;
        float wi[3];
        Spectrum weight;
        if (!bsdf.Sample(kWo, point, state, wi, weight)) continue;
        if (state.sampledComponent == 0x80u) {
            ++passes;
            EXPECT_FLOAT_EQ(bsdf.Pdf(kWo, point, state, wi, 1), 0.6f + 0.4f * bsdf.baseBSDF->Pdf(kWo, point, state, wi, 1));
            continue;
        }
        const float sampledPdf = state.pdf;
        RayState probe;
        const float pdf = bsdf.Pdf(kWo, point, probe, wi, 0);
        ASSERT_NEAR(pdf, sampledPdf, 1e-4f * (1.0f + pdf));
        Spectrum value;
        RayState evalState;
        ASSERT_NE(bsdf.Evaluate(kWo, point, evalState, wi, value, ~0x80u), 0u);
        // The base's share is alpha * f with density alpha * p.
        ASSERT_NEAR(weight.values[0], value.values[0] / pdf, 1e-3f * (1.0f + weight.values[0]));
        Spectrum withPdf;
        RayState pdfState;
        ASSERT_TRUE(bsdf.EvaluateWithPdf(kWo, point, pdfState, wi, withPdf));
        EXPECT_NEAR(pdfState.pdf, pdf, 1e-4f * (1.0f + pdf));
        EXPECT_NEAR(withPdf.values[0], value.values[0], 1e-5f);
    }
    EXPECT_NEAR(double(passes) / n, 0.6, 0.04);
}

TEST(AlphaBSDFTest, ComponentsGroupsAndLayers)
{
    const ShadingPoint point;
    AlphaBSDF bsdf = MakeAlpha(0.25f);
    float wi[3];
    Spectrum weight;

    // Component 0 is the pass-through, the pdf fields untouched.
    RayState state;
    state.pdf = 42.0f;
    state.sampleIndex = 0;
    ASSERT_TRUE(bsdf.SampleComponent(kWo, point, state, wi, weight));
    EXPECT_EQ(state.sampledComponent, 0x80u);
    EXPECT_FLOAT_EQ(weight.values[0], 0.75f);
    EXPECT_EQ(state.sampleIndex, 1);
    EXPECT_EQ(state.pdf, 42.0f);

    // Alpha 1: index 0 and 1 both reach the base's component 0, unscaled.
    AlphaBSDF opaque = MakeAlpha(1.0f);
    for (int32_t index : {0, 1}) {
        Sampler sampler;
        sampler.Seed(3);
        RayState s;
        s.sampler = &sampler;
        s.sampleIndex = index;
        ASSERT_TRUE(opaque.SampleComponent(kWo, point, s, wi, weight));
        EXPECT_NE(s.sampledComponent, 0x80u);
    }

    // Layer 0 is the pass-through with density 1; layer 1 the base scaled.
    state = RayState();
    ASSERT_TRUE(bsdf.SampleGroup(kWo, point, state, wi, weight, 0));
    EXPECT_FLOAT_EQ(weight.values[0], 0.75f);
    EXPECT_FLOAT_EQ(state.pdf, 1.0f);
    EXPECT_FALSE(opaque.SampleGroup(kWo, point, state, wi, weight, 0));

    // Pdf adds the discrete share only after a pass-through sample.
    state = RayState();
    state.sampledComponent = 0x80;
    const float base = bsdf.baseBSDF->Pdf(kWo, point, state, kWi, 1);
    EXPECT_FLOAT_EQ(bsdf.Pdf(kWo, point, state, kWi, 1), 0.75f + 0.25f * base);
    state.sampledComponent = 0x2;
    EXPECT_FLOAT_EQ(bsdf.Pdf(kWo, point, state, kWi, 1), 0.25f * base);

    // Groups: the pass-through first, then the base's components.
    uint32_t mask = ~0u;
    EXPECT_EQ(bsdf.NextComponentGroup(mask, -1), 0);
    EXPECT_EQ(mask, 0x80u);
    mask = 0x2;
    EXPECT_EQ(bsdf.NextComponentGroup(mask, -1), 1);
    EXPECT_EQ(bsdf.NextComponentGroup(mask, 1), -1);

    // Collected components: the base is numbered after the pass-through,
    // also when there is no alpha map (a nested alpha BSDF shows the tags).
    for (float alpha : {0.25f, -1.0f}) {
        AlphaBSDF outer = MakeAlpha(alpha);
        outer.baseBSDF = MakeRef<AlphaBSDF>(MakeAlpha(0.5f));
        outer.UpdateFlags(0);
        RayState s;
        outer.CollectComponents(s, ~0u, 10);
        const bool mapped = alpha >= 0.0f;
        ASSERT_EQ(s.components.Count(), mapped ? 2u : 1u);
        if (mapped) {
            EXPECT_EQ(s.components[0].tag, 10u);
        }
        EXPECT_EQ(s.components[s.components.Count() - 1].component, 0x80u);
        EXPECT_EQ(s.components[s.components.Count() - 1].tag, 11u);
    }
}

TEST(AlphaBSDFTest, FlagsTexturesAndHitRecord)
{
    AlphaBSDF bsdf = MakeAlpha(0.5f);
    const uint32_t baseFlags = bsdf.baseBSDF->componentFlags;
    EXPECT_EQ(bsdf.componentFlags, baseFlags | 0x880u);
    EXPECT_EQ(bsdf.GetFlags(0) & 0x880u, 0x880u);
    EXPECT_EQ(bsdf.hitRecordSize, bsdf.baseBSDF->hitRecordSize + 4);

    // A zero map: the stored word keeps 0x880, GetFlags drops it.
    AlphaBSDF zero = MakeAlpha(0.0f);
    EXPECT_EQ(zero.componentFlags & 0x880u, 0x880u);
    EXPECT_EQ(zero.GetFlags(0) & 0x880u, 0u);

    // No base: an empty BSDF is made for the update; the record is one float.
    AlphaBSDF bare;
    EXPECT_EQ(bare.UpdateHitRecordSize(), 4u);
    ASSERT_TRUE(bare.baseBSDF);
    EXPECT_EQ(bare.baseBSDF->GetType(), 0u);
    EXPECT_EQ(bare.UpdateFlags(0), 0x40000u);

    // Only the alpha channel is set; release reaches a nested alpha BSDF.
    Ref<TextureEvaluator> texture;
    EXPECT_FALSE(bsdf.SetTexture(2, MakeRef<FixedScalar>(1.0f)));
    bsdf.GetTexture(texture, 2);
    EXPECT_EQ(texture.Get(), static_cast<MatteBSDF&>(*bsdf.baseBSDF).reflectanceEvaluator.Get());
    auto outer = MakeRef<AlphaBSDF>();
    outer->baseBSDF = MakeRef<AlphaBSDF>(MakeAlpha(0.5f));
    outer->SetTexture(0x800, MakeRef<FixedScalar>(0.3f));
    outer->ReleaseTexture(0x800);
    outer->GetTexture(texture, 0x800);
    EXPECT_FALSE(texture);
    outer->baseBSDF->GetTexture(texture, 0x800);
    EXPECT_FALSE(texture);

    // With a record given, the alpha is read once per hit, after the base's record.
    const ShadingPoint point;
    auto* map = static_cast<FixedScalar*>(bsdf.alphaEvaluator.Get());
    map->value = 0.5f;
    std::vector<uint8_t> record(bsdf.hitRecordSize + 64);
    RayState state;
    state.hitRecord = record.data();
    bsdf.PrepareHit(kWo, point, state);
    EXPECT_EQ(map->lastCode, 13u);
    float stored = 0.0f;
    std::memcpy(&stored, record.data() + bsdf.baseBSDF->hitRecordSize, sizeof stored);
    EXPECT_EQ(stored, 0.5f);
    const int calls = map->calls;
    Spectrum out;
    bsdf.Evaluate(kWo, point, state, kWi, out, ~0u);
    EXPECT_FLOAT_EQ(bsdf.GetSelectionProbability(kWo, point, state),
                    0.5f + 0.5f * bsdf.baseBSDF->GetSelectionProbability(kWo, point, state));
    EXPECT_EQ(map->calls, calls);
}

TEST(AlphaBSDFTest, LobesAndColoursScaleByAlpha)
{
    const ShadingPoint point;
    for (float alpha : {0.25f, 1.5f}) {
        AlphaBSDF bsdf = MakeAlpha(alpha);
        RayState state;
        Spectrum color;
        Spectrum base;
        ASSERT_TRUE(bsdf.GetComponentColor(kWo, point, state, color, 0x2));
        ASSERT_TRUE(bsdf.baseBSDF->GetComponentColor(kWo, point, state, base, 0x2));
        EXPECT_FLOAT_EQ(color.values[0], alpha * base.values[0]);
        Array<BsdfLobe> lobes;
        Array<BsdfLobe> baseLobes;
        bsdf.AppendLobes(kWo, point, state, lobes);
        bsdf.baseBSDF->AppendLobes(kWo, point, state, baseLobes);
        ASSERT_EQ(lobes.Count(), baseLobes.Count());
        for (uint32_t i = 0; i < lobes.Count(); ++i) EXPECT_FLOAT_EQ(lobes[i].weight, alpha * baseLobes[i].weight);
    }
    RayState probe;
    EXPECT_EQ(MakeAlpha(0.5f).GetRoughness(kWo, point, probe), 0.0f);
}

}  // namespace
}  // namespace mireo
