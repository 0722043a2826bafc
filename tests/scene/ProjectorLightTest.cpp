#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/foundation/Spectrum.h"
#include "core/object/TextureEvaluator.h"
#include "core/object/Variant.h"
#include "scene/ProjectorLight.h"
#include "shading/Sampler.h"

namespace mireo {
namespace {

// A colour that shows where it was read: u in every band plus 10 v.
class UvEvaluator : public TextureEvaluator {
public:
    void EvaluateColorAt(float u, float v, float, Spectrum& out, uint32_t, const TextureProjectionArray*) const override
    {
        out.Fill(u + 10.0f * v);
    }
    bool IsZero() const override { return false; }
    bool IsConstant() const override { return false; }
};

class ListSampler : public Sampler {
public:
    explicit ListSampler(uint32_t seed) : engine_(seed) {}
    float NextValue() override { return std::uniform_real_distribution<float>(0.0f, 0.99999994f)(engine_); }

private:
    std::mt19937 engine_;
};

struct HeldProjector {
    ObjectRef ref;
    HeldProjector()
    {
        ref.InitNew(new ProjectorLight());
    }
    ProjectorLight* operator->() const { return static_cast<ProjectorLight*>(ref.Get()); }
    const Emitter& emitter() const { return *static_cast<ProjectorLight*>(ref.Get())->GetEmitterConst(); }
    void Paint() const
    {
        Ref<TextureEvaluator> uv;
        uv.InitNew(new UvEvaluator());
        (*this)->colorEvaluator = uv;
    }
};

TEST(ProjectorLight, ProjectionThroughTheRectangle)
{
    HeldProjector projector;
    EXPECT_TRUE(projector.emitter().IsBlack());
    projector.Paint();
    EXPECT_FALSE(projector.emitter().IsBlack());
    EXPECT_TRUE(projector.emitter().HasUniformColor());
    projector->PrepareEmitter(2.0f);
    EmitterContext context;
    struct Case {
        float d[3];
        float expected;  // -1: miss
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 1.0f}, 2.0f * (0.5f + 5.0f)},
        {{0.25f * 0.9701425f, 0.0f, 0.9701425f}, 2.0f * (0.75f + 5.0f)},
        {{0.0f, -0.25f * 0.9701425f, 0.9701425f}, 2.0f * (0.5f + 2.5f)},
        {{0.5f, 0.0f, 1.0f}, -1.0f},  // on the +x edge (x / z = 0.5 exactly)
        {{0.0f, 0.0f, -1.0f}, -1.0f},
        {{0.9f, 0.0f, 0.43589f}, -1.0f},
    };
    for (const Case& c : cases) {
        Spectrum out;
        const bool hit = projector.emitter().EvaluateIntensity(context, c.d, 1.0f, out);
        EXPECT_EQ(hit, c.expected >= 0.0f) << c.d[0] << " " << c.d[1];
        EXPECT_EQ(projector.emitter().EmitsToward(context, c.d), hit);
        if (hit) {
            EXPECT_NEAR(out[0], c.expected, 1e-4f);
        }
    }
    // Pdf tests only the side, not the rectangle.
    const float outside[3] = {0.9f, 0.0f, 0.43589f};
    EXPECT_GT(projector.emitter().Pdf(context, nullptr, outside, nullptr), 0.0f);
    const float back[3] = {0.0f, 0.0f, -1.0f};
    EXPECT_EQ(projector.emitter().Pdf(context, nullptr, back, nullptr), 0.0f);
    Spectrum power;
    ASSERT_TRUE(projector.emitter().EvaluatePower(context, power));
    EXPECT_EQ(power[5], 2.0f);

    // A closed rectangle lets nothing through.
    projector->SetParameter("Width", Variant::FromReal(0.0f), nullptr);
    const float axis[3] = {0.0f, 0.0f, 1.0f};
    Spectrum out;
    EXPECT_FALSE(projector.emitter().EvaluateIntensity(context, axis, 1.0f, out));
    EXPECT_EQ(projector.emitter().Pdf(context, nullptr, axis, nullptr), 0.0f);
}

TEST(ProjectorLight, SamplingDensityWeightAndPower)
{
    HeldProjector projector;
    projector.Paint();
    projector->PrepareEmitter(1.0f);
    projector->SetParameter("Width", Variant::FromReal(2.0f), nullptr);
    projector->SetParameter("Height", Variant::FromText("1.5"), nullptr);
    projector->SetParameter("Focal Length", Variant::FromReal(1.25f), nullptr);
    EmitterContext context;
    ListSampler sampler(5);
    double sum = 0.0;
    constexpr int kSamples = 20000;
    for (int i = 0; i < kSamples; ++i) {
        EmitterSampleRecord record{&sampler, 0.0f};
        float d[3];
        Spectrum weight;
        ASSERT_TRUE(projector.emitter().SampleDirection(context, record, d, weight));
        ASSERT_NEAR(d[0] * d[0] + d[1] * d[1] + d[2] * d[2], 1.0f, 1e-5f);
        const float z = d[2];
        ASSERT_NEAR(record.pdf, 1.25f * 1.25f / (2.0f * 1.5f * z * z * z), 1e-4f * record.pdf);
        ASSERT_NEAR(record.pdf, projector.emitter().Pdf(context, nullptr, d, nullptr), 1e-5f * record.pdf);
        Spectrum intensity;
        if (projector.emitter().EvaluateIntensity(context, d, 1.0f, intensity)) {
            ASSERT_NEAR(weight[0], intensity[0] / record.pdf, 2e-3f * weight[0] + 1e-4f);
        }
        sum += 1.0 / record.pdf;
    }
    // The mean of 1/pdf is the rectangle's solid angle.
    const double w = 1.0, h = 0.75, f = 1.25;
    const double solidAngle = 4.0 * std::asin(w * h / std::sqrt((w * w + f * f) * (h * h + f * f)));
    EXPECT_NEAR(sum / kSamples, solidAngle, 0.01 * solidAngle);

    // Form factors of the rectangle.
    HeldProjector unit;
    EXPECT_NEAR(unit->FormFactor(), 0.2394565f, 1e-6f);
    unit->SetParameter("Width", Variant::FromReal(2.0f), nullptr);
    unit->SetParameter("Height", Variant::FromReal(2.0f), nullptr);
    EXPECT_NEAR(unit->FormFactor(), 0.5541264f, 1e-6f);
    unit->SetParameter("Height", Variant::FromReal(0.0f), nullptr);
    EXPECT_EQ(unit->FormFactor(), 0.0f);

    EXPECT_EQ(unit->GetUiGroupSize(0), 8u);
    EXPECT_EQ(std::string(unit->GetUiItemName(0, 6).GetText()), "Height");
    ObjectRef copy;
    projector->Clone(copy);
    ASSERT_TRUE(copy);
    EXPECT_EQ(static_cast<ProjectorLight&>(*copy).focalLength, 1.25f);
}

}  // namespace
}  // namespace mireo
