#include "core/object/BSDF.h"

#include <gtest/gtest.h>

#include "core/foundation/Spectrum.h"
#include "core/object/ShadingPoint.h"
#include "core/object/SpectralFunction.h"
#include "core/object/TextureEvaluator.h"

namespace mireo {
namespace {

// A BSDF of given flags whose lobe answers a fixed value and density.
class FixedBsdf : public BSDF {
public:
    uint32_t EvaluateWithoutState(const float[3], const ShadingPoint&, const float[3], Spectrum& out,
                                  uint32_t mask) const override
    {
        if ((mask & component) == 0) return 0;
        out.Fill(0.5f);
        return component;
    }
    float Pdf(const float[3], const ShadingPoint&, RayState&, const float wi[3], uint8_t) const override
    {
        return wi[2] > 0.0f ? density : 0.0f;
    }
    float GetSelectionProbability(const float[3], const ShadingPoint&, RayState&) const override { return 0.75f; }
    uint32_t GetFlags(uint32_t) const override { return component; }
    uint32_t GetHitRecordSize() const override { return 0x10008; }
    bool Sample(const float[3], const ShadingPoint&, RayState& state, float wi[3], Spectrum&) const override
    {
        wi[0] = wi[1] = 0.0f, wi[2] = 1.0f;
        state.sampledComponent = component;
        return true;
    }
    uint32_t component = kGlossyReflection;
    float density = 2.0f;
};

TEST(BSDFTest, TheEmptyBsdfScattersNothing)
{
    const BSDF empty;
    const ShadingPoint point;
    const float wo[3] = {0.0f, 0.0f, 1.0f};
    float wi[3] = {0.0f, 0.0f, 1.0f};
    RayState state;
    state.lobeProbability = 0.5f;
    Spectrum out(3.0f, &SpectralBandTable);
    EXPECT_EQ(empty.Evaluate(wo, point, state, wi, out, 0xFF), 0u);
    EXPECT_EQ(out[0], 3.0f);  // untouched
    EXPECT_FALSE(empty.Sample(wo, point, state, wi, out));
    EXPECT_EQ(state.lobeProbability, 0.0f);
    EXPECT_EQ(empty.Pdf(wo, point, state, wi, 1), 0.0f);
    state.pdf = 7.0f;
    EXPECT_FALSE(empty.EvaluateWithPdf(wo, point, state, wi, out));
    EXPECT_EQ(state.pdf, 7.0f);
    EXPECT_EQ(out[0], 3.0f);
    EXPECT_EQ(empty.GetRoughness(wo, point, state), 1.0f);
    EXPECT_EQ(empty.GetMaxRoughness(0), 1.0f);
    EXPECT_EQ(empty.GetIndexOfRefraction(), 1.0f);
    EXPECT_TRUE(empty.HasConstantColor());
    EXPECT_FALSE(empty.NeedsInteriorMedium());
    EXPECT_EQ(empty.GetType(), 0u);
    Ref<TextureEvaluator> texture;
    empty.GetTexture(texture, kGlossyReflection);
    EXPECT_FALSE(texture);
    float value = 4.0f;
    Ref<SpectralFunction> curve;
    EXPECT_FALSE(empty.GetIOR(value, curve));
    EXPECT_EQ(value, 4.0f);

    BSDF fresh;
    EXPECT_EQ(fresh.UpdateFlags(0), 0x40000u);
    EXPECT_EQ(fresh.componentFlags, 0x40000u);
    EXPECT_EQ(fresh.UpdateHitRecordSize(), 0u);
    fresh.indexOfRefraction = 1.5f;
    fresh.UpdateIOR();
    EXPECT_EQ(fresh.indexOfRefraction, 1.0f);
    EXPECT_FALSE(fresh.SetValue(1.0f, 0));
}

TEST(BSDFTest, ComponentGroups)
{
    FixedBsdf bsdf;
    bsdf.UpdateFlags(0);
    struct Case { uint32_t mask; int32_t previous; int32_t group; uint32_t maskAfter; };
    const Case cases[] = {
        {0x2, -1, -1, 0x2},
        {0xa, -1, 0, 0x8},
        {0xa, 0, -1, 0xa},
    };
    for (const Case& c : cases) {
        uint32_t mask = c.mask;
        EXPECT_EQ(bsdf.NextComponentGroup(mask, c.previous), c.group) << c.mask << " " << c.previous;
        EXPECT_EQ(mask, c.maskAfter);
    }
    EXPECT_EQ(bsdf.UpdateHitRecordSize(), 8u);  // low 16 bits
}

TEST(BSDFTest, DefaultsComposedFromTheLobe)
{
    FixedBsdf bsdf;
    const ShadingPoint point;
    const float wo[3] = {0.0f, 0.0f, 1.0f};
    const float above[3] = {0.0f, 0.6f, 0.8f};
    const float below[3] = {0.0f, 0.6f, -0.8f};
    RayState state;
    state.wantSelectionProbability = 1;
    state.wantReverseDensity = 1;
    Spectrum out;
    ASSERT_TRUE(bsdf.EvaluateWithPdf(wo, point, state, above, out));
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(state.sampledComponent, kGlossyReflection);
    EXPECT_EQ(state.pdf, 2.0f);
    EXPECT_EQ(state.lobeProbability, 0.75f);
    EXPECT_EQ(state.reversePdf, 2.0f);
    EXPECT_FALSE(bsdf.EvaluateWithPdf(wo, point, state, below, out));  // no density
    state.componentMask = kDiffuseReflection;
    EXPECT_FALSE(bsdf.EvaluateWithPdf(wo, point, state, above, out));  // masked out
    EXPECT_EQ(state.sampledComponent, 0u);

    // The base evaluation with a state forwards to the stateless one.
    EXPECT_EQ(bsdf.Evaluate(wo, point, state, above, out, 0xFF), kGlossyReflection);

    // A stratified sample of a BSDF without its own: one ordinary sample.
    state.sampleIndex = 3;
    state.usedSampleCount = 9;
    float wi[3];
    EXPECT_TRUE(bsdf.SampleComponent(wo, point, state, wi, out));
    EXPECT_EQ(state.sampleIndex, -1);
    EXPECT_EQ(state.usedSampleCount, 1u);
    EXPECT_TRUE(bsdf.SampleGroup(wo, point, state, wi, out, 5));
}

}  // namespace
}  // namespace mireo
