#include "shading/MetaBSDF.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/object/ShadingPoint.h"
#include "shading/MersenneSampler.h"

namespace mireo {
namespace {

constexpr float kPi = 3.14159265f;

// A Lambertian layer whose colour sits in its own per-hit block, so a layer
// reading another layer's part shows in the values; its albedo is what it
// reflects as a coating.
class TestLayer : public BSDF {
public:
    TestLayer(float colour, float albedo = 0.0f, uint32_t recordSize = 16)
        : colour_(colour), albedo_(albedo), recordSize_(recordSize)
    {
    }
    uint32_t GetFlags(uint32_t) const override { return flags; }
    uint32_t GetHitRecordSize() const override { return recordSize_; }
    void PrepareHit(const float[3], const ShadingPoint&, RayState& state) const override
    {
        if (state.hitRecord != nullptr) std::memcpy(state.hitRecord, &colour_, sizeof colour_);
    }
    uint32_t Evaluate(const float wo[3], const ShadingPoint&, RayState& state, const float wi[3], Spectrum& out,
                      uint32_t mask) const override
    {
        if ((mask & kDiffuseReflection) == 0 || wo[2] * wi[2] <= 0.0f) return 0;
        out.Fill(Colour(state) * std::fabs(wi[2]) / kPi);
        return kDiffuseReflection;
    }
    bool EvaluateWithPdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                         Spectrum& out) const override
    {
        if (Evaluate(wo, point, state, wi, out, state.componentMask) == 0) return false;
        state.pdf = std::fabs(wi[2]) / kPi;
        state.reversePdf = std::fabs(wo[2]) / kPi;
        state.lobeProbability = 1.0f;
        state.sampledComponent = kDiffuseReflection;
        state.sampledRoughness = 1.0f;
        return true;
    }
    float Pdf(const float wo[3], const ShadingPoint&, RayState&, const float wi[3], uint8_t) const override
    {
        return wo[2] * wi[2] > 0.0f ? std::fabs(wi[2]) / kPi : 0.0f;
    }
    bool Sample(const float wo[3], const ShadingPoint&, RayState& state, float wi[3], Spectrum& weight) const override
    {
        firstDraw = state.sampler->NextValue();
        const float u2 = state.sampler->NextValue();
        const float r = std::sqrt(firstDraw), phi = 2.0f * kPi * u2;
        wi[0] = r * std::cos(phi);
        wi[1] = r * std::sin(phi);
        wi[2] = std::sqrt(std::max(0.0f, 1.0f - firstDraw)) * (wo[2] < 0.0f ? -1.0f : 1.0f);
        if (std::fabs(wi[2]) < 1e-4f) return false;
        weight.Fill(Colour(state));
        state.pdf = std::fabs(wi[2]) / kPi;
        state.reversePdf = std::fabs(wo[2]) / kPi;
        state.lobeProbability = 1.0f;
        state.sampledComponent = kDiffuseReflection;
        state.sampledRoughness = 1.0f;
        return true;
    }
    bool GetComponentColor(const float[3], const ShadingPoint&, RayState& state, Spectrum& out,
                           uint32_t mask) const override
    {
        if (mask != kDiffuseReflection) return false;
        out.Fill(Colour(state));
        return true;
    }
    float GetAlbedo(const float[3], const ShadingPoint&, RayState&) const override { return albedo_; }
    float GetMaxRoughness(uint32_t) const override { return maxRoughness; }

    uint32_t flags = kDiffuseReflection;
    float maxRoughness = 1.0f;
    mutable float firstDraw = -1.0f;

private:
    float Colour(const RayState& state) const
    {
        if (state.hitRecord == nullptr) return colour_;
        float stored;
        std::memcpy(&stored, state.hitRecord, sizeof stored);
        return stored;
    }
    float colour_, albedo_;
    uint32_t recordSize_;
};

class FixedScalar : public TextureEvaluator {
public:
    explicit FixedScalar(float v) : value(v) {}
    float EvaluateScalar(const float[3], const ShadingPoint&, uint32_t) const override { return value; }
    float GetAverageScalar() const override { return value; }
    bool IsZero() const override { return value == 0.0f; }
    float value;
};

// Values from a list, then 0.5.
class ScriptedSampler : public Sampler {
public:
    explicit ScriptedSampler(std::vector<float> values) : values_(std::move(values)) {}

protected:
    float Generate() override { return next_ < values_.size() ? values_[next_++] : 0.5f; }

private:
    std::vector<float> values_;
    size_t next_ = 0;
};

Ref<TestLayer> NewLayer(float colour, float albedo = 0.0f, uint32_t recordSize = 16)
{
    return MakeRef<TestLayer>(colour, albedo, recordSize);
}

void AddLayer(MetaBSDF& meta, const Ref<TestLayer>& layer, float weight, float map = -1.0f)
{
    MetaLayerRecord record;
    record.layer = layer;
    record.weight = weight;
    if (map >= 0.0f) record.weightMap = MakeRef<FixedScalar>(map);
    meta.layers.Append(record);
}

void Update(MetaBSDF& meta)
{
    meta.UpdateFlags(0);
    meta.UpdateHitRecordSize();
    meta.UpdateIOR();
}

float LayerWeightAt(const RayState& state, uint32_t i)
{
    float w;
    std::memcpy(&w, state.scratch.Items() + 12 + 8 * i, sizeof w);
    return w;
}

const float kUp[3] = {0.0f, 0.0f, 1.0f};

TEST(MetaBSDFTest, EffectiveWeightsOfStacksAndSubstrates)
{
    struct Case {
        const char* what;
        uint32_t coatings, stacks;
        std::vector<float> weights;
        std::vector<float> expected;
        bool lowerActive;
    };
    const Case cases[] = {
        {"one substrate is normalised", 0, 0, {0.5f}, {1.0f}, true},
        {"two half stacks and a substrate", 0, 2, {0.5f, 0.5f, 2.0f}, {0.5f, 0.25f, 0.25f}, true},
        {"a full stack takes everything", 0, 2, {1.0f, 0.5f, 1.0f}, {1.0f, 0.0f, 0.0f}, true},
        {"substrates share by weight", 0, 0, {1.0f, 3.0f}, {0.25f, 0.75f}, true},
        {"coatings keep their weight", 1, 0, {0.4f, 2.0f}, {0.4f, 1.0f}, true},
        {"nothing below the coatings", 1, 1, {0.4f, 0.0f, 0.0f}, {0.4f, 0.0f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        MetaBSDF meta;
        for (float w : c.weights) AddLayer(meta, NewLayer(0.5f), w);
        meta.firstActiveLayer = c.coatings;
        meta.stackCount = c.stacks;
        Update(meta);
        RayState state;
        meta.PrepareHit(kUp, ShadingPoint(), state);
        ASSERT_GE(state.scratch.Count(), meta.BlockSize()) << c.what;
        for (uint32_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_FLOAT_EQ(LayerWeightAt(state, i), c.expected[i]) << c.what << " layer " << i;
        }
        EXPECT_EQ(state.scratch.Items()[4] != 0, c.lowerActive) << c.what;
    }

    // Weight maps scale the weights.
    MetaBSDF mapped;
    AddLayer(mapped, NewLayer(0.5f), 0.5f, 0.5f);
    mapped.firstActiveLayer = 1;
    AddLayer(mapped, NewLayer(0.5f), 1.0f);
    Update(mapped);
    RayState state;
    mapped.PrepareHit(kUp, ShadingPoint(), state);
    EXPECT_FLOAT_EQ(LayerWeightAt(state, 0), 0.25f);
}

TEST(MetaBSDFTest, NoLayersAndThePassThrough)
{
    MetaBSDF meta;
    meta.overallWeight = MakeRef<FixedScalar>(0.25f);
    Update(meta);
    EXPECT_EQ(meta.componentFlags, 0x880u | 0x40000u);
    const ShadingPoint point;
    RayState state;
    Spectrum out;
    const float down[3] = {0.0f, 0.0f, -1.0f};
    ASSERT_EQ(meta.Evaluate(kUp, point, state, down, out, 0xFF), 0x80u);
    EXPECT_FLOAT_EQ(out.values[3], 0.75f);
    EXPECT_EQ(meta.Evaluate(kUp, point, state, down, out, 0x7F), 0u);
    EXPECT_FALSE(meta.GetComponentColor(kUp, point, state, out, 2));
    EXPECT_EQ(meta.GetMaxRoughness(0), 0.0f);
    EXPECT_TRUE(meta.HasConstantColor());

    // Pass-through with probability 1 - K and weight 1.
    ScriptedSampler sampler({0.5f});
    state.sampler = &sampler;
    float wi[3];
    Spectrum weight;
    ASSERT_TRUE(meta.Sample(kUp, point, state, wi, weight));
    EXPECT_EQ(state.sampledComponent, 0x80u);
    EXPECT_EQ(wi[2], -1.0f);
    EXPECT_EQ(weight.values[0], 1.0f);
    EXPECT_FLOAT_EQ(state.pdf, 0.75f);

    // The overall weight is a texture of code 2048 only.
    EXPECT_FALSE(meta.SetTexture(2, MakeRef<FixedScalar>(1.0f)));
    meta.ReleaseTexture(2048);
    EXPECT_FALSE(meta.overallWeight);
    EXPECT_TRUE(meta.SetTexture(2048, MakeRef<FixedScalar>(0.5f)));
    EXPECT_TRUE(meta.overallWeight);
}

TEST(MetaBSDFTest, ValuesMixCoatingsAndSubstratesEachWithItsOwnBlock)
{
    MetaBSDF meta;
    AddLayer(meta, NewLayer(0.9f, 0.3f, 24), 1.0f);  // coating reflecting 30 %
    meta.firstActiveLayer = 1;
    AddLayer(meta, NewLayer(0.2f, 0.0f, 40), 1.0f);
    AddLayer(meta, NewLayer(0.6f, 0.0f, 8), 3.0f);
    Update(meta);
    EXPECT_EQ(meta.hitRecordSize, 8u + 8u * 3u + 24u + 40u + 8u);
    const ShadingPoint point;
    RayState state;
    const float wi[3] = {0.6f, 0.0f, 0.8f};
    Spectrum out;
    ASSERT_EQ(meta.Evaluate(kUp, point, state, wi, out, 0xFF), 2u);
    const float expected = (0.9f + 0.7f * (0.2f * 0.25f + 0.6f * 0.75f)) * 0.8f / kPi;
    EXPECT_NEAR(out.values[0], expected, 1e-6f);
    // A caller's prepared block gives the same.
    std::vector<uint8_t> block(meta.hitRecordSize);
    state.hitRecord = block.data();
    meta.PrepareHit(kUp, point, state);
    Spectrum again;
    ASSERT_EQ(meta.Evaluate(kUp, point, state, wi, again, 0xFF), 2u);
    EXPECT_FLOAT_EQ(again.values[0], out.values[0]);
    ASSERT_TRUE(meta.GetComponentColor(kUp, point, state, again, 2));
    EXPECT_NEAR(again.values[0], 0.9f + 0.7f * (0.2f * 0.25f + 0.6f * 0.75f), 1e-6f);
    EXPECT_EQ(state.hitRecord, block.data());
    state.hitRecord = nullptr;
    ASSERT_TRUE(meta.GetComponentColor(kUp, point, state, again, 2));  // weights on the spot
    EXPECT_NEAR(again.values[0], 0.9f + 0.7f * (0.2f * 0.25f + 0.6f * 0.75f), 1e-6f);
    // Transmission is nobody's component here.
    const float below[3] = {0.0f, 0.0f, -1.0f};
    EXPECT_EQ(meta.Evaluate(kUp, point, state, below, out, 0xFF), 0u);
    EXPECT_EQ(meta.Pdf(kUp, point, state, below, 0), 0.0f);
}

TEST(MetaBSDFTest, SamplesMatchTheirDensitiesAndValues)
{
    MetaBSDF meta;
    AddLayer(meta, NewLayer(0.9f, 0.3f), 1.0f);
    meta.firstActiveLayer = 1;
    AddLayer(meta, NewLayer(0.2f), 1.0f);
    AddLayer(meta, NewLayer(0.6f), 3.0f);
    meta.overallWeight = MakeRef<FixedScalar>(0.8f);
    Update(meta);
    const ShadingPoint point;
    float wo[3] = {0.3f, -0.2f, 0.8f};
    const float length = std::sqrt(wo[0] * wo[0] + wo[1] * wo[1] + wo[2] * wo[2]);
    for (float& c : wo) c /= length;
    MersenneSampler sampler(11);
    for (uint32_t mask : {0xFFu, 0x7Fu}) {
        RayState state;
        state.sampler = &sampler;
        state.componentMask = mask;
        state.wantReverseDensity = 1;
        int passed = 0;
        double mean = 0.0;
        constexpr int kSamples = 4000;
        for (int n = 0; n < kSamples; ++n) {
            float wi[3];
            Spectrum weight;
            state.wantReverseDensity = uint8_t(n & 1);
            state.wantMixtureDensity = uint8_t(~n & 1);
            if (!meta.Sample(wo, point, state, wi, weight)) continue;
            mean += weight.values[0];
            if (state.sampledComponent == 0x80) {
                ++passed;
                continue;
            }
            const float pdf = state.pdf, reverse = state.reversePdf;
            RayState check;
            check.componentMask = mask;
            Spectrum value;
            ASSERT_TRUE(meta.EvaluateWithPdf(wo, point, check, wi, value));
            EXPECT_NEAR(check.pdf, pdf, 1e-4f * pdf);
            EXPECT_NEAR(check.reversePdf, reverse, 1e-4f * reverse);
            EXPECT_NEAR(meta.Pdf(wo, point, check, wi, 0), pdf, 1e-4f * pdf);
            EXPECT_NEAR(weight.values[0], value.values[0] / pdf, 1e-3f * weight.values[0]);
        }
        // E[weight] is the albedo: K (0.9 + 0.7 x 0.5), the coating's own colour plus what its 30 %
        // reflectance lets through of the substrates, and the pass-through's 1 - K when requested.
        const double albedo = 0.8 * (0.9 + 0.7 * (0.2 * 0.25 + 0.6 * 0.75));
        if (mask == 0xFFu) {
            EXPECT_NEAR(double(passed) / kSamples, 0.2, 0.03);
            EXPECT_NEAR(mean / kSamples, albedo + 0.2, 0.03);
        } else {
            EXPECT_EQ(passed, 0);
            EXPECT_NEAR(mean / kSamples, albedo, 0.03);
        }
    }
}

TEST(MetaBSDFTest, TheChosenLayerDrawsTheRescaledValueFirst)
{
    struct Case {
        const char* what;
        float coatingWeight;
        float xi;
        int chosen;
        float firstDraw;
    };
    const Case cases[] = {
        {"second of two substrates", 0.0f, 0.7f, 2, 0.4f},
        {"first of two substrates", 0.0f, 0.2f, 1, 0.4f},
        {"a full coating is always chosen", 1.0f, 0.999f, 0, 0.999f},
        {"a half coating below its share", 0.5f, 0.25f, 0, 0.5f},
        {"past a half coating", 0.5f, 0.75f, 2, 0.0f},
    };
    for (const Case& c : cases) {
        MetaBSDF meta;
        std::vector<Ref<TestLayer>> layers = {NewLayer(0.5f, 1.0f), NewLayer(0.5f), NewLayer(0.5f)};
        AddLayer(meta, layers[0], c.coatingWeight);
        meta.firstActiveLayer = 1;
        AddLayer(meta, layers[1], 1.0f);
        AddLayer(meta, layers[2], 1.0f);
        Update(meta);
        ScriptedSampler sampler({c.xi, 0.3f});
        RayState state;
        state.sampler = &sampler;
        float wi[3];
        Spectrum weight;
        ASSERT_TRUE(meta.Sample(kUp, ShadingPoint(), state, wi, weight)) << c.what;
        for (int i = 0; i < 3; ++i) {
            if (i == c.chosen) {
                EXPECT_NEAR(layers[i]->firstDraw, c.firstDraw, 1e-5f) << c.what;
            } else {
                EXPECT_EQ(layers[i]->firstDraw, -1.0f) << c.what << " layer " << i;
            }
        }
        EXPECT_TRUE(sampler.replay.IsEmpty()) << c.what;
    }
}

TEST(MetaBSDFTest, CoatingOfFullReflectanceHidesTheLayersBelow)
{
    MetaBSDF meta;
    AddLayer(meta, NewLayer(0.25f, 1.0f), 1.0f);
    meta.firstActiveLayer = 1;
    AddLayer(meta, NewLayer(0.75f), 1.0f);
    Update(meta);
    const ShadingPoint point;
    RayState state;
    Spectrum out;
    const float wi[3] = {0.0f, 0.6f, 0.8f};
    ASSERT_EQ(meta.Evaluate(kUp, point, state, wi, out, 0xFF), 2u);
    EXPECT_NEAR(out.values[0], 0.25f * 0.8f / kPi, 1e-6f);
}

TEST(MetaBSDFTest, ComponentGroupsFlagsAndOversizedBlocks)
{
    MetaBSDF meta;
    Ref<TestLayer> glossy = NewLayer(0.5f);
    glossy->flags = kGlossyReflection | kSmoothGlossy;
    Ref<TestLayer> rough = NewLayer(0.5f);
    rough->flags = kGlossyReflection;
    rough->maxRoughness = 0.4f;
    AddLayer(meta, NewLayer(0.5f), 1.0f);
    AddLayer(meta, glossy, 1.0f);
    meta.overallWeight = MakeRef<FixedScalar>(0.5f);
    Update(meta);
    EXPECT_EQ(meta.componentFlags, 0x880u | 0x2u | 0x8u | 0x4000u | 0x40000u);
    AddLayer(meta, rough, 1.0f);
    Update(meta);
    EXPECT_EQ(meta.componentFlags & 0x4000u, 0u);  // one glossy layer is not smooth
    EXPECT_EQ(meta.GetFlags(0), 0x880u | 0x2u | 0x8u);
    EXPECT_FLOAT_EQ(meta.GetMaxRoughness(0), 1.0f);

    uint32_t mask = 0xFF;
    EXPECT_EQ(meta.NextComponentGroup(mask, -1), 0);
    EXPECT_EQ(mask, 0x80u);
    mask = kGlossyReflection;
    EXPECT_EQ(meta.NextComponentGroup(mask, 0), 2);
    EXPECT_EQ(meta.NextComponentGroup(mask, 2), 3);
    EXPECT_EQ(meta.NextComponentGroup(mask, 3), -1);

    // Layers whose blocks together pass 64 KiB: no block, nothing scattered.
    MetaBSDF huge;
    AddLayer(huge, NewLayer(0.5f, 0.0f, 40000), 1.0f);
    AddLayer(huge, NewLayer(0.5f, 0.0f, 40000), 1.0f);
    Update(huge);
    EXPECT_EQ(huge.hitRecordSize, 0u);
    RayState state;
    MersenneSampler sampler(1);
    state.sampler = &sampler;
    Spectrum out;
    float wi[3];
    EXPECT_EQ(huge.Evaluate(kUp, ShadingPoint(), state, kUp, out, 0xFF), 0u);
    EXPECT_FALSE(huge.Sample(kUp, ShadingPoint(), state, wi, out));
    EXPECT_EQ(huge.Pdf(kUp, ShadingPoint(), state, kUp, 0), 0.0f);
}

}  // namespace
}  // namespace mireo
