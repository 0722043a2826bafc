#include "scene/DiffuseEmitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/object/TextureEvaluator.h"
#include "shading/Sampler.h"

namespace mireo {
namespace {

constexpr float kPi = 3.14159265f;

// The same value in every band.
class Grey : public TextureEvaluator {
public:
    explicit Grey(float v) : value(v) {}
    void EvaluateColor(const float[3], const ShadingPoint&, Spectrum& out, uint32_t) const override
    {
        for (float& b : out.values) b = value;
    }
    bool IsZero() const override { return value == 0.0f; }
    float value;
};

class ScriptedSampler : public Sampler {
public:
    explicit ScriptedSampler(std::vector<float> script) : script_(std::move(script)) {}

protected:
    float Generate() override
    {
        if (next_ < script_.size()) return script_[next_++];
        return std::uniform_real_distribution<float>(0.0f, 0.99999994f)(engine_);
    }

private:
    std::vector<float> script_;
    size_t next_ = 0;
    std::mt19937 engine_{5};
};

DiffuseEmitter MakeEmitter(uint32_t sides, float grey)
{
    DiffuseEmitter emitter;
    emitter.sideFlags = sides;
    emitter.intensity = 2.0f;
    emitter.colorEvaluator = MakeRef<Grey>(grey);
    return emitter;
}

// Inverse-square falloff cancels in the falloff-free value at any distance;
// the centre of the square samples the normal; no sampler, no sample.
TEST(DiffuseEmitter, FalloffFreeValueAndTheCentreSample)
{
    DiffuseEmitter emitter = MakeEmitter(DiffuseEmitter::kFrontSide, 0.5f);
    emitter.constantAttenuation = 0.0f;
    emitter.linearAttenuation = 0.0f;
    emitter.quadraticAttenuation = 1.0f;
    const EmitterContext context;
    const float d[3] = {0.6f, 0.0f, 0.8f};
    for (float distance : {0.5f, 1.0f, 7.0f}) {
        Spectrum out;
        ASSERT_TRUE(emitter.EvaluateWithCosine(context, d, distance, out));
        EXPECT_NEAR(out.values[2], 0.5f * 2.0f, 1e-5f) << distance;
    }
    ScriptedSampler sampler({0.5f, 0.5f});
    EmitterSampleRecord record{&sampler, 0.0f};
    float direction[3];
    Spectrum weight;
    ASSERT_TRUE(emitter.SampleDirection(context, record, direction, weight));
    EXPECT_FLOAT_EQ(direction[0], 0.0f);
    EXPECT_FLOAT_EQ(direction[1], 0.0f);
    EXPECT_FLOAT_EQ(direction[2], 1.0f);
    EXPECT_NEAR(record.pdf, 1.0f / kPi, 1e-6f);
    EmitterSampleRecord none{nullptr, 0.0f};
    EXPECT_FALSE(emitter.SampleDirection(context, none, direction, weight));

    DiffuseEmitter dark = MakeEmitter(DiffuseEmitter::kFrontSide, 0.5f);
    dark.intensity = 0.0f;
    EXPECT_TRUE(dark.IsBlack());
    EXPECT_FALSE(emitter.IsBlack());
}

// Sampled directions follow the density Pdf reports (a histogram of cos
// theta against the integral of the density), and the mean weight is the
// radiant intensity integrated over the emitting sides.
TEST(DiffuseEmitter, SampledDensityMatchesPdfAndPower)
{
    const EmitterContext context;
    for (uint32_t sides : {1u, 2u, 3u}) {
        SCOPED_TRACE(sides);
        DiffuseEmitter emitter = MakeEmitter(sides, 0.75f);
        ScriptedSampler sampler({});
        constexpr int kSamples = 40000;
        constexpr int kBins = 8;
        std::vector<int> bins(kBins, 0);
        double mean = 0.0;
        for (int n = 0; n < kSamples; ++n) {
            EmitterSampleRecord record{&sampler, 0.0f};
            float d[3];
            Spectrum weight;
            ASSERT_TRUE(emitter.SampleDirection(context, record, d, weight));
            ASSERT_NEAR(record.pdf, emitter.Pdf(context, nullptr, d, nullptr), 1e-5f);
            Spectrum intensity;
            ASSERT_TRUE(emitter.EvaluateIntensity(context, d, 1.0f, intensity));
            EXPECT_NEAR(weight.values[0], intensity.values[0] / record.pdf, 1e-3f * weight.values[0]);
            mean += weight.values[0];
            ++bins[std::min(kBins - 1, int(std::fabs(d[2]) * kBins))];
        }
        // Cosine-weighted: P(|z| in [a, b]) = b^2 - a^2.
        for (int b = 0; b < kBins; ++b) {
            const double lo = double(b) / kBins;
            const double hi = double(b + 1) / kBins;
            EXPECT_NEAR(bins[b], kSamples * (hi * hi - lo * lo), 0.05 * kSamples * (hi * hi - lo * lo) + 30.0);
        }
        const double sidesCount = sides == 3u ? 2.0 : 1.0;
        EXPECT_NEAR(mean / kSamples, 0.75 * 2.0 * kPi * sidesCount, 1e-3 * kPi);
        Spectrum power;
        ASSERT_TRUE(emitter.EvaluatePower(context, power));
        EXPECT_NEAR(power.values[0], 0.75f * 2.0f, 1e-5f);
    }
}

}  // namespace
}  // namespace mireo
