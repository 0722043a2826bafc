#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/foundation/Spectrum.h"
#include "core/object/Variant.h"
#include "scene/SpotLight.h"
#include "shading/ConstantTexture.h"
#include "shading/Sampler.h"

namespace mireo {
namespace {

constexpr double kPi = 3.14159265358979;

class QueueSampler : public Sampler {
public:
    explicit QueueSampler(uint32_t seed = 3) : engine_(seed) {}
    void Queue(std::vector<float> values) { queued_ = std::move(values), next_ = 0; }
    float NextValue() override
    {
        if (next_ < queued_.size()) {
            return queued_[next_++];
        }
        return std::uniform_real_distribution<float>(0.0f, 0.99999994f)(engine_);
    }

private:
    std::mt19937 engine_;
    std::vector<float> queued_;
    size_t next_ = 0;
};

struct HeldSpot {
    ObjectRef ref;
    HeldSpot() { ref.InitNew(new SpotLight()); }
    SpotLight* operator->() const { return static_cast<SpotLight*>(ref.Get()); }
    const Emitter& emitter() const { return *static_cast<SpotLight*>(ref.Get())->GetEmitterConst(); }
};

void AtAngle(double degrees, float out[3])
{
    out[0] = float(std::sin(degrees * kPi / 180.0));
    out[1] = 0.0f;
    out[2] = float(std::cos(degrees * kPi / 180.0));
}

float Angle(SpotLight& light, const char* name)
{
    Variant v;
    EXPECT_TRUE(light.GetParameter(name, v, nullptr));
    float out = -1.0f;
    v.GetReal(out);
    return out;
}

float FilterAt(const HeldSpot& spot, double degrees)
{
    float d[3];
    AtAngle(degrees, d);
    Spectrum out;
    return spot.emitter().EvaluateFilter(d, out) ? out[0] : -1.0f;
}

TEST(SpotLight, DefaultsAnglesAndParameters)
{
    HeldSpot spot;
    EXPECT_TRUE(spot.emitter().IsBlack());
    EXPECT_NEAR(Angle(*spot.operator->(), "Hot Spot"), 40.0f, 1e-3f);
    EXPECT_NEAR(Angle(*spot.operator->(), "Fall Off"), 45.0f, 1e-3f);
    EXPECT_EQ(spot->power, 10.0f);
    EXPECT_EQ(spot->efficacy, 25.88f);
    EXPECT_EQ(spot->GetUiGroupSize(0), 8u);
    EXPECT_EQ(std::string(spot->GetUiItemName(0, 5).GetText()), "Fall Off");
    EXPECT_EQ(std::string(spot->GetUiItemName(0, 7).GetText()), "Attenuation");
    EXPECT_EQ(spot->GetUiItemFlags(0, 6).second, 0x100000u);

    struct Case {
        const char* name;
        Variant value;
        float readBack;
    };
    const Case cases[] = {
        {"Hot Spot", Variant::FromReal(-30.0f), 30.0f},
        {"Hot Spot", Variant::FromReal(400.0f), 320.0f},
        {"Hot Spot", Variant::FromText("25"), 25.0f},
        {"Hot Spot", Variant::FromText("wide"), 0.0f},
        {"Fall Off", Variant::FromInteger(60), 60.0f},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(spot->SetParameter(c.name, c.value, nullptr)) << c.name;
        EXPECT_NEAR(Angle(*spot.operator->(), c.name), c.readBack, 2e-2f) << c.name;
    }
    // Fall off 0: nothing emits.
    ASSERT_TRUE(spot->SetParameter("Fall Off", Variant::FromReal(0.0f), nullptr));
    EXPECT_EQ(FilterAt(spot, 0.0), -1.0f);

    // Copies keep the cones.
    spot->SetParameter("Fall Off", Variant::FromReal(70.0f), nullptr);
    ObjectRef copy;
    spot->Clone(copy);
    ASSERT_TRUE(copy);
    EXPECT_EQ(static_cast<SpotLight&>(*copy).fallOffCosine, spot->fallOffCosine);
}

TEST(SpotLight, ConeFalloffBetweenHotSpotAndFallOff)
{
    HeldSpot spot;
    const double cH = std::cos(20.0 * kPi / 180.0), cF = std::cos(22.5 * kPi / 180.0);
    struct Case {
        double degrees;
        double expected;  // -1: outside
    };
    const Case cases[] = {
        {0.0, 1.0},
        {19.9, 1.0},
        {21.0, std::sin((std::cos(21.0 * kPi / 180.0) - cF) / (cH - cF) * kPi / 2.0)},
        {22.0, std::sin((std::cos(22.0 * kPi / 180.0) - cF) / (cH - cF) * kPi / 2.0)},
        {22.6, -1.0},
        {90.0, -1.0},
        {180.0, -1.0},  // the back cone is off by default
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(FilterAt(spot, c.degrees), c.expected, 2e-3) << c.degrees;
    }
    // Exactly on the fall-off cone: outside; exactly on the hot-spot cone: 1.
    float edge[3] = {std::sqrt(1.0f - spot->fallOffCosine * spot->fallOffCosine), 0.0f, spot->fallOffCosine};
    Spectrum out;
    EXPECT_FALSE(spot.emitter().EvaluateFilter(edge, out));
    EXPECT_EQ(spot->Falloff(spot->hotSpotCosine), std::sin(1.5707964f));

    // Hot spot wider than fall off: a hard-edged cone.
    spot->SetParameter("Hot Spot", Variant::FromReal(60.0f), nullptr);
    EXPECT_EQ(FilterAt(spot, 22.0), 1.0f);
    EXPECT_EQ(FilterAt(spot, 22.6), -1.0f);

    // Intensity with attenuation and colour.
    ObjectRef white;
    white.InitNew(new ConstantTexture(1.0f, 1.0f, 1.0f));
    ASSERT_NE(spot->SetChildByName("./Color/", white, KindTexture), nullptr);
    spot->PrepareEmitter(2.0f);
    ASSERT_TRUE(spot->SetParameter("Attenuation", Variant::FromText("Inverse Square"), nullptr));
    EmitterContext context;
    float axis[3] = {0.0f, 0.0f, 1.0f};
    Spectrum near, far, power;
    ASSERT_TRUE(spot.emitter().EvaluateIntensity(context, axis, 1.0f, near));
    ASSERT_TRUE(spot.emitter().EvaluateIntensity(context, axis, 2.0f, far));
    ASSERT_TRUE(spot.emitter().EvaluatePower(context, power));
    EXPECT_NEAR(far[3] / near[3], 0.25f, 1e-5f);
    EXPECT_NEAR(power[3], near[3], 1e-5f);
    EXPECT_FALSE(spot.emitter().EvaluateWithCosine(context, axis, 1.0f, near));
}

TEST(SpotLight, SamplingMatchesDensityAndIntensity)
{
    HeldSpot spot;
    ObjectRef white;
    white.InitNew(new ConstantTexture(1.0f, 1.0f, 1.0f));
    spot->SetChildByName("./Color/", white, KindTexture);
    spot->SetParameter("Hot Spot", Variant::FromReal(30.0f), nullptr);
    spot->SetParameter("Fall Off", Variant::FromReal(60.0f), nullptr);
    spot->PrepareEmitter(1.5f);
    EmitterContext context;

    for (uint32_t sides : {Emitter::kFrontSide, Emitter::kBackSide, Emitter::kFrontSide | Emitter::kBackSide}) {
        spot->sideFlags = sides | Emitter::kEmitterSwitch;
        const Emitter& emitter = spot.emitter();
        const double m = 1.0 - spot->fallOffCosine;
        const double solidAngle = 2.0 * kPi * m * (sides == 3 ? 2.0 : 1.0);
        QueueSampler sampler(sides);
        constexpr int kSamples = 40000, kBins = 8;
        std::vector<int> bins(kBins, 0);
        int negative = 0, taken = 0;
        double weightSum = 0.0;
        for (int i = 0; i < kSamples; ++i) {
            EmitterSampleRecord record{&sampler, -1.0f};
            float d[3];
            Spectrum weight;
            if (!emitter.SampleDirection(context, record, d, weight)) {
                continue;
            }
            ++taken;
            ASSERT_NEAR(record.pdf, 1.0 / solidAngle, 1e-6);
            ASSERT_EQ(record.pdf, emitter.Pdf(context, nullptr, d, nullptr));
            ASSERT_TRUE(emitter.EmitsToward(context, d));
            Spectrum intensity;
            ASSERT_TRUE(emitter.EvaluateIntensity(context, d, 1.0f, intensity));
            ASSERT_NEAR(weight[2], intensity[2] / record.pdf, 1e-3 * weight[2]);
            negative += d[2] < 0.0f;
            ++bins[std::min(kBins - 1, int((1.0 - std::fabs(d[2])) / m * kBins))];
            Spectrum filter;
            emitter.EvaluateFilter(d, filter);
            weightSum += filter[0] / record.pdf;
        }
        EXPECT_GT(taken, kSamples * 99 / 100);
        for (int count : bins) {
            EXPECT_NEAR(count, taken / kBins, 0.07 * taken / kBins) << sides;
        }
        if (sides == 3) {
            EXPECT_NEAR(negative, taken / 2, 0.03 * taken);
        } else {
            EXPECT_EQ(negative, sides == Emitter::kBackSide ? taken : 0);
        }
        // Emitted power: the mean weight is the integral of the falloff over
        // the cone(s), computed by quadrature in the cosine.
        double integral = 0.0;
        constexpr int kSteps = 4000;
        for (int i = 0; i < kSteps; ++i) {
            const float c = float(spot->fallOffCosine + (i + 0.5) * m / kSteps);
            integral += spot->Falloff(c) * (m / kSteps) * 2.0 * kPi;
        }
        integral *= sides == 3 ? 2.0 : 1.0;
        EXPECT_NEAR(weightSum / kSamples, integral, 0.02 * integral) << sides;
    }

    // 6 s2 an even whole number: the direction would lie on the edge.
    spot->sideFlags = Emitter::kFrontSide | Emitter::kEmitterSwitch;
    QueueSampler edge;
    edge.Queue({0.3f, 0.0f});
    EmitterSampleRecord record{&edge, -1.0f};
    float d[3];
    Spectrum weight;
    EXPECT_FALSE(spot.emitter().SampleDirection(context, record, d, weight));
    EXPECT_EQ(record.pdf, -1.0f);
    spot->sideFlags = Emitter::kEmitterSwitch;
    EXPECT_FALSE(spot.emitter().SampleDirection(context, record, d, weight));
}

TEST(SpotLight, PowerFactorUsesTheMeanConeAndBlackness)
{
    HeldSpot spot;
    ObjectRef white;
    white.InitNew(new ConstantTexture(1.0f, 1.0f, 1.0f));
    spot->SetChildByName("./Color/", white, KindTexture);
    spot->SetParameter("Unit", Variant::FromText("W/sr"), nullptr);
    const float perSteradian = spot->GetPowerToIntensityFactor();
    spot->SetParameter("Unit", Variant::FromText("Watts"), nullptr);
    const float watts = spot->GetPowerToIntensityFactor();
    const double extent = kPi * (2.0 - spot->hotSpotCosine - spot->fallOffCosine);
    EXPECT_NEAR(perSteradian / watts, extent, 1e-3 * extent);

    spot->PrepareEmitter(std::nanf(""));
    EXPECT_FALSE(spot.emitter().IsBlack());
    spot->SetParameter("Power", Variant::FromReal(0.0f), nullptr);
    spot->PrepareEmitter(-1.0f);
    EXPECT_TRUE(spot.emitter().IsBlack());
}

}  // namespace
}  // namespace mireo
