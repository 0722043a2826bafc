#include "shading/LayeredBSDF.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/foundation/Spectrum.h"
#include "core/object/RayState.h"
#include "core/object/ShadingPoint.h"
#include "shading/MatteBSDF.h"
#include "shading/Sampler.h"

namespace mireo {
namespace {

class FixedColor : public TextureEvaluator {
public:
    explicit FixedColor(float v) : value(v) {}
    void EvaluateColor(const float[3], const ShadingPoint&, Spectrum& out, uint32_t code) const override
    {
        lastCode = code;
        out.Fill(value);
    }
    float EvaluateScalar(const float[3], const ShadingPoint&, uint32_t) const override { return value; }
    bool IsZero() const override { return value == 0.0f; }
    float value;
    mutable uint32_t lastCode = 0;
};

// A layer with fixed answers that records the per-hit record it is handed.
class StubLayer : public BSDF {
public:
    StubLayer(float value, uint32_t bits, uint16_t recordSize = 0, float pdf = 0.5f)
        : value(value), bits(bits), recordSize(recordSize), density(pdf)
    {
    }
    uint32_t Evaluate(const float[3], const ShadingPoint&, RayState& state, const float[3], Spectrum& out,
                      uint32_t mask) const override
    {
        seen.push_back(state.hitRecord);
        if ((mask & bits) == 0) return 0;
        out.Fill(value);
        return bits;
    }
    uint32_t EvaluateWithoutState(const float[3], const ShadingPoint&, const float[3], Spectrum& out,
                                  uint32_t mask) const override
    {
        if ((mask & bits) == 0) return 0;
        out.Fill(value);
        return bits;
    }
    bool Sample(const float[3], const ShadingPoint&, RayState& state, float wi[3], Spectrum& weight) const override
    {
        seen.push_back(state.hitRecord);
        if (fail) return false;
        wi[0] = 0.0f, wi[1] = 0.0f, wi[2] = 1.0f;
        weight.Fill(1.0f);
        state.pdf = density;
        state.reversePdf = 2.0f * density;
        state.sampledComponent = bits;
        return true;
    }
    bool SampleComponent(const float[3], const ShadingPoint&, RayState& state, float[3],
                         Spectrum& weight) const override
    {
        indices.push_back(state.sampleIndex);
        weight.Fill(1.0f);
        state.sampleIndex = state.sampleIndex + 1 < int32_t(components) ? state.sampleIndex + 1 : -1;
        return true;
    }
    float Pdf(const float[3], const ShadingPoint&, RayState& state, const float[3], uint8_t) const override
    {
        seen.push_back(state.hitRecord);
        return density;
    }
    float GetSelectionProbability(const float[3], const ShadingPoint&, RayState&) const override { return value; }
    uint32_t GetFlags(uint32_t) const override { return bits; }
    uint32_t GetHitRecordSize() const override { return recordSize; }
    void PrepareHit(const float[3], const ShadingPoint&, RayState& state) const override
    {
        seen.push_back(state.hitRecord);
    }

    float value;
    uint32_t bits;
    uint16_t recordSize;
    float density;
    uint32_t components = 1;
    bool fail = false;
    mutable std::vector<uint8_t*> seen;
    mutable std::vector<int32_t> indices;
};

// Generates a fixed list of values (then 0.5).
class ListSampler : public Sampler {
public:
    explicit ListSampler(std::vector<float> values) : values_(std::move(values)) {}
    size_t generated = 0;

protected:
    float Generate() override { return generated < values_.size() ? values_[generated++] : (++generated, 0.5f); }

private:
    std::vector<float> values_;
};

StubLayer& AddLayer(LayeredBSDF& bsdf, float value, uint32_t bits, uint16_t recordSize = 0, float pdf = 0.5f)
{
    auto layer = MakeRef<StubLayer>(value, bits, recordSize, pdf);
    bsdf.layerBsdfs.push_back(layer);
    return *layer;
}

void AddWeight(LayeredBSDF& bsdf, float value) { bsdf.weightEvaluators.push_back(MakeRef<FixedColor>(value)); }

const float kWo[3] = {0.0f, 0.6f, 0.8f};
const float kWi[3] = {0.6f, 0.0f, 0.8f};

TEST(LayeredBSDFTest, EvaluateSumsTheWeightedLayers)
{
    const ShadingPoint point;
    struct Case {
        float values[2];
        std::vector<float> weights;
        uint32_t result;
        float band;
    };
    const Case cases[] = {
        {{0.3f, 0.2f}, {}, 0xAu, 0.5f},                             // plain sum
        {{0.3f, 0.2f}, {0.25f, 0.75f}, 0xAu, 0.25f * 0.3f + 0.75f * 0.2f},
        {{0.3f, 0.2f}, {0.0f, 0.0f}, 0u, -7.0f},                   // black weights: output untouched
        {{-0.5f, 0.2f}, {}, 0x8u, 0.2f},                           // a negative value drops its bits
        {{0.3f, 0.2f}, {0.5f}, 0xAu, 0.5f * 0.3f + 0.2f},          // a layer past the weights counts fully
    };
    for (const Case& c : cases) {
        LayeredBSDF bsdf;
        AddLayer(bsdf, c.values[0], 0x2);
        AddLayer(bsdf, c.values[1], 0x8);
        for (float w : c.weights) AddWeight(bsdf, w);
        for (bool withState : {false, true}) {
            Spectrum out(-7.0f, &SpectralBandTable);
            RayState state;
            const uint32_t result = withState ? bsdf.Evaluate(kWo, point, state, kWi, out, ~0u)
                                              : bsdf.EvaluateWithoutState(kWo, point, kWi, out, ~0u);
            EXPECT_EQ(result, c.result);
            EXPECT_NEAR(out.values[5], c.band, 1e-6f);
        }
    }
    LayeredBSDF none;
    Spectrum out;
    RayState state;
    EXPECT_EQ(none.Evaluate(kWo, point, state, kWi, out, ~0u), 0u);
    EXPECT_FALSE(none.GetComponentColor(kWo, point, state, out, ~0u));
    EXPECT_EQ(none.Pdf(kWo, point, state, kWi, 0), 0.0f);
    EXPECT_TRUE(none.HasConstantColor());
    EXPECT_FALSE(none.CanScatter(kWo, point, kWi, ~0u));

    // Weights are read with the layer-weight code.
    LayeredBSDF weighted;
    AddLayer(weighted, 0.3f, 0x2);
    AddWeight(weighted, 0.5f);
    weighted.Evaluate(kWo, point, state, kWi, out, ~0u);
    EXPECT_EQ(static_cast<FixedColor&>(*weighted.weightEvaluators[0]).lastCode, 10u);
}

TEST(LayeredBSDFTest, SampleChoosesALayerByMeanWeight)
{
    const ShadingPoint point;
    struct Case {
        std::vector<float> weights;
        float u;
        bool ok;
        uint32_t component;  // 0x2 first layer, 0x8 second
        float weightBand;
        float pdf;
    };
    const Case cases[] = {
        {{0.25f, 0.75f}, 0.1f, true, 0x2, 1.0f, 0.25f * 0.5f},   // colour 0.25 times 4
        {{0.25f, 0.75f}, 0.25f, true, 0x8, 1.0f, 0.75f * 0.25f}, // a boundary goes to the next layer
        {{0.25f, 0.75f}, 0.9f, true, 0x8, 1.0f, 0.75f * 0.25f},
        {{}, 0.6f, true, 0x8, 2.0f, 0.5f * 0.25f},               // no weights: 1/N each, weight times N
        {{}, 0.2f, true, 0x2, 2.0f, 0.5f * 0.5f},
        {{0.0f, 0.0f}, 0.5f, false, 0, 0.0f, 0.0f},              // black weights
        {{0.5f, 0.0f, 0.5f}, 0.9f, false, 0, 0.0f, 0.0f},        // a weight past the last layer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.u);
        LayeredBSDF bsdf;
        AddLayer(bsdf, 0.3f, 0x2, 0, 0.5f);
        AddLayer(bsdf, 0.2f, 0x8, 0, 0.25f);
        for (float w : c.weights) AddWeight(bsdf, w);
        ListSampler sampler({c.u});
        RayState state;
        state.sampler = &sampler;
        float wi[3];
        Spectrum weight;
        ASSERT_EQ(bsdf.Sample(kWo, point, state, wi, weight), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(state.sampledComponent, c.component);
        EXPECT_NEAR(weight.values[0], c.weightBand, 1e-6f);
        EXPECT_NEAR(state.pdf, c.pdf, 1e-6f);
        EXPECT_EQ(sampler.generated, 1u);
    }
    // All black: the query is not touched and nothing is drawn.
    LayeredBSDF black;
    AddLayer(black, 0.3f, 0x2);
    AddWeight(black, 0.0f);
    ListSampler sampler({0.5f});
    RayState state;
    state.sampler = &sampler;
    state.pdf = 9.0f;
    float wi[3];
    Spectrum weight;
    EXPECT_FALSE(black.Sample(kWo, point, state, wi, weight));
    EXPECT_EQ(state.pdf, 9.0f);
    EXPECT_EQ(sampler.generated, 0u);
}

TEST(LayeredBSDFTest, MixtureDensitiesAfterSampling)
{
    const ShadingPoint point;
    LayeredBSDF bsdf;
    AddLayer(bsdf, 0.3f, 0x2, 0, 0.5f);
    StubLayer& second = AddLayer(bsdf, 0.2f, 0x8, 0, 0.25f);
    AddWeight(bsdf, 0.25f);
    AddWeight(bsdf, 0.75f);
    ListSampler sampler({0.1f});
    RayState state;
    state.sampler = &sampler;
    state.wantMixtureDensity = 1;
    float wi[3];
    Spectrum weight;
    ASSERT_TRUE(bsdf.Sample(kWo, point, state, wi, weight));
    const float mixture = 0.25f * 0.5f + 0.75f * 0.25f;
    EXPECT_NEAR(state.pdf, mixture, 1e-6f);
    EXPECT_NEAR(state.reversePdf, 0.25f * 1.0f + 0.75f * 0.25f, 1e-6f);
    RayState probe;
    EXPECT_NEAR(bsdf.Pdf(kWo, point, probe, wi, 0), mixture, 1e-6f);
    EXPECT_NEAR(bsdf.GetSelectionProbability(kWo, point, probe), 0.25f * 0.3f + 0.75f * 0.2f, 1e-6f);

    // A specular sample: only the reverse density takes the choice, no layer is asked.
    StubLayer& mirror = AddLayer(bsdf, 0.1f, 0x20, 0, 0.5f);
    bsdf.weightEvaluators.clear();
    second.seen.clear();
    ListSampler late({0.9f});
    state = RayState();
    state.sampler = &late;
    state.wantReverseDensity = 1;
    ASSERT_TRUE(bsdf.Sample(kWo, point, state, wi, weight));
    EXPECT_EQ(state.sampledComponent, 0x20u);
    EXPECT_NEAR(state.pdf, 0.5f / 3.0f, 1e-6f);
    EXPECT_NEAR(state.reversePdf, 1.0f / 3.0f, 1e-6f);
    EXPECT_TRUE(second.seen.empty());
    (void)mirror;
}

TEST(LayeredBSDFTest, SampleComponentVisitsEveryComponentOfEveryLayer)
{
    const ShadingPoint point;
    struct Case {
        uint32_t components;
        std::vector<float> weights;
        std::vector<int32_t> indices;  // the index before each call
        std::vector<bool> results;
    };
    const Case cases[] = {
        {2, {}, {0, 3, 1, 4, 2, 5}, {true, true, true, true, true, true}},
        {1, {}, {0, 1, 2}, {true, true, true}},
        {1, {1.0f, 0.0f, 1.0f}, {0, 1, 2}, {true, false, true}},  // a zero weight is passed over
    };
    for (const Case& c : cases) {
        LayeredBSDF bsdf;
        for (int i = 0; i < 3; ++i) AddLayer(bsdf, 0.1f, 0x2).components = c.components;
        for (float w : c.weights) AddWeight(bsdf, w);
        RayState state;
        state.sampleIndex = 0;
        for (size_t call = 0; call < c.indices.size(); ++call) {
            ASSERT_EQ(state.sampleIndex, c.indices[call]) << call;
            float wi[3];
            Spectrum weight;
            EXPECT_EQ(bsdf.SampleComponent(kWo, point, state, wi, weight), c.results[call]) << call;
        }
        EXPECT_EQ(state.sampleIndex, -1);
    }
    LayeredBSDF none;
    RayState state;
    float wi[3];
    Spectrum weight;
    EXPECT_FALSE(none.SampleComponent(kWo, point, state, wi, weight));
    EXPECT_EQ(state.sampleIndex, -1);
}

TEST(LayeredBSDFTest, LayersSeeTheirOwnHitRecordRegions)
{
    const ShadingPoint point;
    LayeredBSDF bsdf;
    StubLayer* layers[3] = {&AddLayer(bsdf, 0.1f, 0x2, 8), &AddLayer(bsdf, 0.1f, 0x40, 0),
                            &AddLayer(bsdf, 0.1f, 0x8, 16)};
    bsdf.layerBsdfs.insert(bsdf.layerBsdfs.begin() + 1, Ref<BSDF>());  // an empty entry is skipped
    EXPECT_EQ(bsdf.UpdateHitRecordSize(), 24u);
    EXPECT_TRUE(bsdf.layerBsdfs[1]);  // filled with a base BSDF
    EXPECT_EQ(bsdf.UpdateFlags(0), 0x4004Au);
    EXPECT_EQ(bsdf.GetFlags(0), 0x4Au);

    uint8_t record[64];
    for (uint8_t* start : {record, static_cast<uint8_t*>(nullptr)}) {
        for (StubLayer* layer : layers) layer->seen.clear();
        RayState state;
        state.hitRecord = start;
        bsdf.PrepareHit(kWo, point, state);
        Spectrum out;
        bsdf.Evaluate(kWo, point, state, kWi, out, ~0u);
        bsdf.Pdf(kWo, point, state, kWi, 0);
        layers[2]->fail = true;
        ListSampler sampler({0.9f});
        state.sampler = &sampler;
        float wi[3];
        EXPECT_FALSE(bsdf.Sample(kWo, point, state, wi, out));
        layers[2]->fail = false;
        EXPECT_EQ(state.hitRecord, start);
        const size_t offsets[3] = {0, 8, 8};
        for (int i = 0; i < 3; ++i) {
            ASSERT_FALSE(layers[i]->seen.empty());
            for (uint8_t* seen : layers[i]->seen) EXPECT_EQ(seen, start != nullptr ? start + offsets[i] : nullptr);
        }
    }
}

TEST(LayeredBSDFTest, SampledWeightsEstimateTheWeightedAlbedo)
{
    const ShadingPoint point;
    LayeredBSDF bsdf;
    const float reflectances[2] = {0.8f, 0.4f};
    for (float r : reflectances) {
        auto matte = MakeRef<MatteBSDF>();
        matte->reflectanceEvaluator = MakeRef<FixedColor>(r);
        matte->UpdateFlags(0);
        bsdf.layerBsdfs.push_back(matte);
    }
    AddWeight(bsdf, 0.25f);
    AddWeight(bsdf, 0.75f);
    bsdf.UpdateFlags(0);
    Sampler sampler;
    sampler.Seed(5);
    double sum = 0.0;
    const int n = 8000;
    for (int k = 0; k < n; ++k) {
        RayState state;
        state.sampler = &sampler;
        state.wantMixtureDensity = 1;
        float wi[3];
        Spectrum weight;
        if (!bsdf.Sample(kWo, point, state, wi, weight)) continue;
        sum += weight.values[0];
        RayState probe;
        ASSERT_NEAR(bsdf.Pdf(kWo, point, probe, wi, 0), state.pdf, 1e-4f);
        if (k % 100 == 0) {
            Spectrum value;
            RayState evalState;
            ASSERT_TRUE(bsdf.EvaluateWithPdf(kWo, point, evalState, wi, value));
            EXPECT_NEAR(evalState.pdf, state.pdf, 1e-4f);
            EXPECT_NEAR(value.values[0], 0.25f * 0.8f * wi[2] / 3.14159265f + 0.75f * 0.4f * wi[2] / 3.14159265f,
                        1e-4f);
        }
    }
    EXPECT_NEAR(sum / n, 0.25 * 0.8 + 0.75 * 0.4, 0.015);
}

}  // namespace
}  // namespace mireo
