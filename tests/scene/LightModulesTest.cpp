#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <random>
#include <vector>

#include "core/foundation/Spectrum.h"
#include "core/object/Variant.h"
#include "scene/DiffuseLight.h"
#include "scene/OmniLight.h"
#include "shading/ConstantTexture.h"
#include "shading/Sampler.h"

namespace mireo {
namespace {

constexpr float kFourPi = 12.566371f;

// Replays given pairs, then draws from a seeded generator.
class TestSampler : public Sampler {
public:
    explicit TestSampler(uint32_t seed = 1) : engine_(seed) {}
    void Queue(std::initializer_list<float> values) { queued_.assign(values.begin(), values.end()); }
    float NextValue() override
    {
        if (next_ < queued_.size()) {
            return queued_[next_++];
        }
        return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine_);
    }

private:
    std::mt19937 engine_;
    std::vector<float> queued_;
    size_t next_ = 0;
};

ObjectRef Constant(float r, float g, float b)
{
    ObjectRef texture;
    texture.InitNew(new ConstantTexture(r, g, b));
    return texture;
}

// A module held by its object side (it is also an Emitter, so Ref<Module>
// would be ambiguous).
template <class Module>
struct Held {
    ObjectRef ref;
    Module* operator->() const { return static_cast<Module*>(ref.Get()); }
    Module& operator*() const { return *static_cast<Module*>(ref.Get()); }
};

template <class Module>
Held<Module> NewModule()
{
    Held<Module> module;
    module.ref.InitNew(new Module());
    return module;
}

std::string Text(Object& o, const char* name)
{
    Variant v;
    EXPECT_TRUE(o.GetParameter(name, v, nullptr)) << name;
    return v.GetString().GetText();
}

float Real(Object& o, const char* name)
{
    Variant v;
    float out = -1.0f;
    EXPECT_TRUE(o.GetParameter(name, v, nullptr)) << name;
    v.GetReal(out);
    return out;
}

TEST(OmniLight, DefaultsAndBlackWithoutColour)
{
    auto omni = NewModule<OmniLight>();
    EXPECT_EQ(omni->GetClassName(), "Omni Light");
    EXPECT_EQ(omni->GetKind(), KindEmittance);
    EXPECT_EQ(Text(*omni, "Unit"), "Watts");
    EXPECT_EQ(Real(*omni, "Power"), 100.0f);
    EXPECT_NEAR(Real(*omni, "Efficacy"), 85.83f, 1e-5f);
    EXPECT_EQ(Text(*omni, "Attenuation"), "None");
    EXPECT_TRUE(omni->IsEmpty());
    EXPECT_EQ(omni->GetChildName(0), "./Color/Null Texture");
    EXPECT_EQ(omni->GetEmitterConst()->GetEmitterType(), uint32_t(EmitterTypeOmni));
    EXPECT_EQ(omni->GetEmitterConst()->sideFlags, 7u);

    // Without colour the emission is eight zeros, and the call still succeeds.
    EmitterContext context;
    const float d[3] = {0.0f, 1.0f, 0.0f};
    Spectrum out(3.0f, &SpectralBandTable);
    EXPECT_TRUE(omni->GetEmitterConst()->EvaluateIntensity(context, d, 1.0f, out));
    EXPECT_TRUE(out.IsBlack());

    const StringArray names = omni->GetParameterNames(nullptr);
    ASSERT_EQ(names.Count(), 4u);
    EXPECT_EQ(names[3], "Attenuation");
    EXPECT_EQ(omni->GetUiGroupSize(0), 6u);
    EXPECT_EQ(omni->GetUiItemName(0, 5), "Attenuation");
    EXPECT_EQ(omni->GetUiItemFlags(0, 4).first, 1u);
    EXPECT_EQ(omni->GetUiItemFlags(0, 4).second, 0x100000u);
    omni->powerUnit = UnitLumens;
    EXPECT_EQ(omni->GetUiItemFlags(0, 4).first, 5u);
    EXPECT_EQ(omni->GetUiGroupSize(1), 0u);
}

TEST(OmniLight, CandelasOfWhiteGiveUnitIntensityWithAttenuation)
{
    auto omni = NewModule<OmniLight>();
    ASSERT_NE(omni->SetChildByName("./Color/", Constant(1.0f, 1.0f, 1.0f), KindTexture), nullptr);
    ASSERT_TRUE(omni->SetParameter("Unit", Variant::FromText("Candelas"), nullptr));
    ASSERT_TRUE(omni->SetParameter("Power", Variant::FromReal(683.0f), nullptr));
    omni->PrepareEmitter(-1.0f);
    const Emitter& emitter = *omni->GetEmitterConst();
    EXPECT_FALSE(omni->IsEmpty());

    EmitterContext context;
    const float d[3] = {0.6f, 0.0f, -0.8f};
    Spectrum near, far;
    ASSERT_TRUE(emitter.EvaluateIntensity(context, d, 1.0f, near));
    ASSERT_TRUE(emitter.EvaluateIntensity(context, d, 7.0f, far));
    EXPECT_NEAR(near.Luminance(), 1.0f, 0.03f);
    EXPECT_NEAR(far.Luminance(), near.Luminance(), 1e-6f);  // "None"

    struct Case {
        const char* text;
        float ratio;  // distance 2 against distance 1
        const char* readBack;
    };
    const Case cases[] = {
        {"Inverse Square", 0.25f, "Inverse Square"},
        {"Inverse", 0.5f, "Inverse"},
        {"1 2", 4.0f / 9.0f, "1 2 1"},
        {"0 0.5 0", 0.5f, "0 0.5 0"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(omni->SetParameter("Attenuation", Variant::FromText(c.text), nullptr));
        EXPECT_EQ(Text(*omni, "Attenuation"), c.readBack);
        Spectrum one, two;
        emitter.EvaluateIntensity(context, d, 1.0f, one);
        emitter.EvaluateIntensity(context, d, 2.0f, two);
        EXPECT_NEAR(two.Luminance() / one.Luminance(), c.ratio, 1e-5f) << c.text;
    }
    ASSERT_TRUE(omni->SetParameter("Attenuation", Variant::FromText("x 1"), nullptr));
    EXPECT_EQ(Text(*omni, "Attenuation"), "Inverse Square");
    EXPECT_FALSE(omni->SetParameter("Attenuation", Variant::FromReal(1.0f), nullptr));
}

TEST(OmniLight, PreparationNormalisesColourForPhotometricUnitsOnly)
{
    auto white = NewModule<OmniLight>();
    auto grey = NewModule<OmniLight>();
    white->SetChildByName("./Color/", Constant(1.0f, 1.0f, 1.0f), KindTexture);
    grey->SetChildByName("./Color/", Constant(0.5f, 0.5f, 0.5f), KindTexture);
    for (const char* unit : {"Watts", "W/nm"}) {
        white->SetParameter("Unit", Variant::FromText(unit), nullptr);
        grey->SetParameter("Unit", Variant::FromText(unit), nullptr);
        white->PrepareEmitter(0.0f);
        grey->PrepareEmitter(0.0f);
        const float ratio = grey->GetEmitterConst()->intensity / white->GetEmitterConst()->intensity;
        // The entered 0.5 is linear 0.5^2.2 (texture gamma).
        const float expected = std::string(unit) == "Watts" ? 1.0f / std::pow(0.5f, 2.2f) : 1.0f;
        EXPECT_NEAR(ratio, expected, 0.01f * expected) << unit;
    }
    // A positive value is taken as it is.
    white->PrepareEmitter(2.5f);
    EXPECT_EQ(white->GetEmitterConst()->intensity, 2.5f);
    white->PrepareEmitter(NAN);
    EXPECT_NE(white->GetEmitterConst()->intensity, 2.5f);
    // Intensity 0 is black whatever the colour.
    white->SetParameter("Power", Variant::FromReal(0.0f), nullptr);
    white->PrepareEmitter(-1.0f);
    EXPECT_TRUE(white->GetEmitterConst()->IsBlack());
}

TEST(OmniLight, SampledDirectionsFollowTheMapping)
{
    auto omni = NewModule<OmniLight>();
    omni->SetChildByName("./Color/", Constant(1.0f, 1.0f, 1.0f), KindTexture);
    omni->PrepareEmitter(3.0f);
    const Emitter& emitter = *omni->GetEmitterConst();
    struct Case {
        float u1, u2;
        float d[3];
    };
    const Case cases[] = {
        {0.0f, 0.5f, {1.0f, 0.0f, 0.0f}},
        {0.25f, 0.5f, {0.0f, 1.0f, 0.0f}},
        {0.5f, 0.0f, {0.0f, 0.0f, -1.0f}},
        {0.0f, 0.9999f, {0.02f, 0.0f, 0.9998f}},
    };
    EmitterContext context;
    for (const Case& c : cases) {
        TestSampler sampler;
        sampler.Queue({c.u1, c.u2});
        EmitterSampleRecord record{&sampler, 0.0f};
        float d[3];
        Spectrum weight;
        ASSERT_TRUE(emitter.SampleDirection(context, record, d, weight));
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(d[k], c.d[k], 1e-3f);
        }
        EXPECT_EQ(record.pdf, emitter.Pdf(context, nullptr, d, nullptr));
        Spectrum intensity;
        emitter.EvaluateIntensity(context, d, 0.0f, intensity);
        for (int k = 0; k < Spectrum::kBands; ++k) {
            EXPECT_NEAR(weight[k], kFourPi * intensity[k], 1e-4f * std::fabs(weight[k]) + 1e-6f);
        }
    }
}

TEST(OmniLight, SampledDirectionsCoverTheSphereUniformly)
{
    auto omni = NewModule<OmniLight>();
    const Emitter& emitter = *omni->GetEmitterConst();
    TestSampler sampler(20261217);
    EmitterContext context;
    // Equal-area bins: uniform in z and in the azimuth.
    constexpr int kZBins = 8, kPhiBins = 16, kSamples = 160000;
    std::vector<int> counts(kZBins * kPhiBins, 0);
    for (int i = 0; i < kSamples; ++i) {
        EmitterSampleRecord record{&sampler, 0.0f};
        float d[3];
        Spectrum weight;
        ASSERT_TRUE(emitter.SampleDirection(context, record, d, weight));
        ASSERT_NEAR(d[0] * d[0] + d[1] * d[1] + d[2] * d[2], 1.0f, 1e-4f);
        const int zBin = std::min(kZBins - 1, int((d[2] + 1.0f) * 0.5f * kZBins));
        double phi = std::atan2(double(d[1]), double(d[0]));
        if (phi < 0.0) {
            phi += 2.0 * M_PI;
        }
        const int phiBin = std::min(kPhiBins - 1, int(phi / (2.0 * M_PI) * kPhiBins));
        ++counts[zBin * kPhiBins + phiBin];
    }
    const double expected = double(kSamples) / counts.size();
    double chiSquare = 0.0;
    for (int count : counts) {
        chiSquare += (count - expected) * (count - expected) / expected;
    }
    // 127 degrees of freedom: 181 is the 0.1% upper tail.
    EXPECT_LT(chiSquare, 181.0);
}

TEST(LightModules, ColourChildAndParameters)
{
    auto omni = NewModule<OmniLight>();
    ObjectRef texture = Constant(0.2f, 0.4f, 0.6f);
    texture->SetName("Warm");
    ASSERT_NE(omni->SetChildByName("./Radiance/", texture, KindTexture), nullptr);
    EXPECT_EQ(omni->GetChildName(0), "./Color/Warm");
    EXPECT_EQ(omni->GetChildSlotConst(0)->Get(), texture.Get());
    EXPECT_EQ(omni->GetChildSlot(0), nullptr);
    EXPECT_EQ(omni->SetChildByName("./Colour/", texture, KindTexture), nullptr);
    ObjectRef notATexture;
    notATexture.InitNew(new OmniLight());
    EXPECT_EQ(omni->SetChildByName("./Color/", notATexture, KindEmittance), nullptr);
    EXPECT_EQ(omni->colorTexture.Get(), texture.Get());

    // "Color" reads the display colour and writes display and linear colours.
    Variant value;
    ASSERT_TRUE(omni->GetParameter("Color", value, nullptr));
    EXPECT_FLOAT_EQ(value.GetRgb().green, 0.4f);
    ASSERT_TRUE(omni->SetParameter("Color", Variant::FromText("0.5 0.5 0.5"), nullptr));
    const auto* evaluator = static_cast<const ConstantEvaluator*>(omni->GetColorEvaluatorSlotConst()->Get());
    EXPECT_FLOAT_EQ(evaluator->Rgb()[0], 0.5f);
    EXPECT_NEAR(evaluator->LinearRgb()[0], std::pow(0.5f, 2.2f), 1e-6f);
    ASSERT_TRUE(omni->SetParameter("Color", Variant::FromText("1 2"), nullptr));
    EXPECT_EQ(evaluator->Rgb()[1], 0.0f);

    // Any name ending in "@Base" answers the colour evaluator slot.
    ASSERT_TRUE(omni->GetParameter("anything@Base", value, nullptr));
    EXPECT_EQ(value.GetDataPointer(), omni->GetColorEvaluatorSlot());

    // Numbers are stored without range checks; unreadable ones become 0.
    ASSERT_TRUE(omni->SetParameter("Efficacy", Variant::FromReal(900.0f), nullptr));
    EXPECT_EQ(Real(*omni, "Efficacy"), 900.0f);
    ASSERT_TRUE(omni->SetParameter("Power", Variant::FromText("abc"), nullptr));
    EXPECT_EQ(Real(*omni, "Power"), 0.0f);

    // A null reference empties the child and the evaluator.
    ASSERT_NE(omni->SetChildByName("./Color/", ObjectRef(), KindTexture), nullptr);
    EXPECT_FALSE(omni->colorTexture);
    EXPECT_FALSE(*omni->GetColorEvaluatorSlot());
    EXPECT_FALSE(omni->GetParameter("Color", value, nullptr));
}

TEST(LightModules, CloneCopiesTheColourTexture)
{
    auto omni = NewModule<OmniLight>();
    omni->SetName("Lamp");
    omni->SetChildByName("./Color/", Constant(1.0f, 0.0f, 0.0f), KindTexture);
    omni->SetParameter("Unit", Variant::FromText("Lumens"), nullptr);
    omni->SetParameter("Attenuation", Variant::FromText("Inverse"), nullptr);
    ObjectRef copy;
    omni->Clone(copy);
    ASSERT_TRUE(copy);
    auto& c = static_cast<OmniLight&>(*copy);
    EXPECT_EQ(copy->GetCountWord(), RefCounted::kFirstReference);
    EXPECT_EQ(c.GetLabelConst(), "Lamp");
    EXPECT_EQ(Text(c, "Unit"), "Lumens");
    EXPECT_EQ(Text(c, "Attenuation"), "Inverse");
    ASSERT_TRUE(c.colorTexture);
    EXPECT_NE(c.colorTexture.Get(), omni->colorTexture.Get());
    EXPECT_EQ(c.GetColorEvaluatorSlot()->Get(),
              static_cast<TextureObject&>(*c.colorTexture).GetEvaluator());
    // The embedded emitter never frees its module.
    EXPECT_EQ(static_cast<Emitter&>(c).GetCountWord() & RefCounted::kHeapOwned, 0u);
}

TEST(DiffuseLight, DefaultsAndParameters)
{
    auto diffuse = NewModule<DiffuseLight>();
    EXPECT_EQ(diffuse->GetClassName(), "Diffuse Light");
    EXPECT_EQ(Real(*diffuse, "Power"), 100.0f);
    EXPECT_EQ(Real(*diffuse, "Efficacy"), 20.0f);
    EXPECT_NEAR(Real(*diffuse, "Efficiency"), 20.0f * 0.0014641288f, 1e-7f);
    EXPECT_EQ(Text(*diffuse, "Attenuation"), "Inverse Square");
    EXPECT_EQ(Text(*diffuse, "Unit"), "Watts");
    Variant v;
    bool on = false;
    for (const char* name : {"Front Side", "Emitter"}) {
        ASSERT_TRUE(diffuse->GetParameter(name, v, nullptr));
        EXPECT_TRUE(v.GetBoolean(on) && on) << name;
    }
    ASSERT_TRUE(diffuse->GetParameter("Back Side", v, nullptr));
    EXPECT_TRUE(v.GetBoolean(on) && !on);
    EXPECT_TRUE(diffuse->GetEmitterConst()->IsBlack());
    EXPECT_EQ(diffuse->GetChildName(0), "./Color/Null Texture");

    diffuse->SetChildByName("./Color/", Constant(1.0f, 1.0f, 1.0f), KindTexture);
    EXPECT_FALSE(diffuse->GetParameter("Color", v, nullptr));
    EXPECT_FALSE(diffuse->SetParameter("Color", Variant::FromRgb(1.0f, 0.0f, 0.0f), nullptr));

    ASSERT_TRUE(diffuse->SetParameter("Efficiency", Variant::FromReal(0.5f), nullptr));
    EXPECT_NEAR(Real(*diffuse, "Efficacy"), 0.5f * 683.0f, 0.01f);
    ASSERT_TRUE(diffuse->SetParameter("Back Side", Variant::FromText("1"), nullptr));
    EXPECT_EQ(diffuse->GetEmitterConst()->sideFlags, 7u);
    ASSERT_TRUE(diffuse->SetParameter("Emitter", Variant::FromBoolean(false), nullptr));
    EXPECT_EQ(diffuse->GetEmitterConst()->sideFlags, 3u);

    // Without efficacy the light is empty even for a unit that ignores it.
    diffuse->SetParameter("Unit", Variant::FromText("Lumens"), nullptr);
    EXPECT_FALSE(diffuse->IsEmpty());
    diffuse->SetParameter("Efficacy", Variant::FromReal(0.0f), nullptr);
    EXPECT_TRUE(diffuse->IsEmpty());

    EXPECT_EQ(diffuse->GetUiGroupSize(0), 7u);
    EXPECT_EQ(diffuse->GetUiGroupSize(3), 7u);
    EXPECT_EQ(diffuse->GetUiItemName(2, 6), "Back Side");
    EXPECT_EQ(diffuse->GetUiGroupName(1), "");
    EXPECT_EQ(diffuse->GetUiItemFlags(0, 4).first, 5u);
    EXPECT_EQ(diffuse->GetUiItemFlags(0, 4).second, 0x80000u);

    // "Radiance" takes another module's colour evaluator as its own copy,
    // which outlives the other module.
    Variant base;
    {
        auto other = NewModule<OmniLight>();
        other->SetChildByName("./Color/", Constant(0.0f, 1.0f, 0.0f), KindTexture);
        ASSERT_TRUE(other->GetParameter("@Base", base, nullptr));
        ASSERT_TRUE(diffuse->SetParameter("Radiance", base, nullptr));
        EXPECT_NE(diffuse->GetColorEvaluatorSlot()->Get(), other->GetColorEvaluatorSlot()->Get());
    }
    const auto* copied = static_cast<const ConstantEvaluator*>(diffuse->GetColorEvaluatorSlotConst()->Get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Rgb()[1], 1.0f);
    EXPECT_FALSE(diffuse->GetEmitterConst()->IsBlack());
}

struct SideCase {
    bool front, back;
    float z;
    bool emits;
};

TEST(DiffuseLight, SidesDecideEmission)
{
    auto diffuse = NewModule<DiffuseLight>();
    diffuse->SetChildByName("./Color/", Constant(1.0f, 1.0f, 1.0f), KindTexture);
    diffuse->PrepareEmitter(2.0f);
    const Emitter& emitter = *diffuse->GetEmitterConst();
    const SideCase cases[] = {
        {true, false, 0.6f, true},  {true, false, -0.6f, false}, {false, true, -0.6f, true},
        {false, true, 0.6f, false}, {true, true, -0.6f, true},   {true, true, 0.0f, false},
        {false, false, 0.6f, false},
    };
    EmitterContext context;
    for (const SideCase& c : cases) {
        diffuse->SetParameter("Front Side", Variant::FromBoolean(c.front), nullptr);
        diffuse->SetParameter("Back Side", Variant::FromBoolean(c.back), nullptr);
        const float d[3] = {std::sqrt(1.0f - c.z * c.z), 0.0f, c.z};
        Spectrum intensity(9.0f, &SpectralBandTable), cosine, filter;
        EXPECT_EQ(emitter.EvaluateIntensity(context, d, 2.0f, intensity), c.emits);
        EXPECT_EQ(emitter.EmitsToward(context, d), c.emits);
        EXPECT_EQ(emitter.EvaluateFilter(d, filter), c.emits);
        EXPECT_EQ(emitter.Pdf(context, nullptr, d, nullptr) > 0.0f, c.emits);
        if (!c.emits) {
            EXPECT_EQ(intensity[0], 9.0f);
            continue;
        }
        ASSERT_TRUE(emitter.EvaluateWithCosine(context, d, 2.0f, cosine));
        for (int k = 0; k < Spectrum::kBands; ++k) {
            EXPECT_NEAR(cosine[k], intensity[k] * 4.0f / std::fabs(c.z), 1e-4f * std::fabs(cosine[k]));
        }
        const float pdf = std::fabs(c.z) / (c.front && c.back ? 2.0f * float(M_PI) : float(M_PI));
        EXPECT_NEAR(emitter.Pdf(context, nullptr, d, nullptr), pdf, 1e-6f);
    }
    Spectrum power;
    EXPECT_TRUE(emitter.EvaluatePower(context, power));
    EXPECT_FALSE(power.IsBlack());
}

TEST(DiffuseLight, SamplingStaysOnTheEmittingSides)
{
    auto diffuse = NewModule<DiffuseLight>();
    diffuse->SetChildByName("./Color/", Constant(1.0f, 1.0f, 1.0f), KindTexture);
    diffuse->PrepareEmitter(1.0f);
    const Emitter& emitter = *diffuse->GetEmitterConst();
    EmitterContext context;
    struct Case {
        bool front, back;
        float weightFactor;
    };
    const Case cases[] = {{true, false, float(M_PI)}, {false, true, float(M_PI)}, {true, true, 2.0f * float(M_PI)}};
    for (const Case& c : cases) {
        diffuse->SetParameter("Front Side", Variant::FromBoolean(c.front), nullptr);
        diffuse->SetParameter("Back Side", Variant::FromBoolean(c.back), nullptr);
        TestSampler sampler(7);
        int below = 0;
        constexpr int kSamples = 4000;
        for (int i = 0; i < kSamples; ++i) {
            EmitterSampleRecord record{&sampler, 0.0f};
            float d[3];
            Spectrum weight, color;
            ASSERT_TRUE(emitter.SampleDirection(context, record, d, weight));
            ASSERT_NEAR(d[0] * d[0] + d[1] * d[1] + d[2] * d[2], 1.0f, 1e-4f);
            below += d[2] < 0.0f;
            EXPECT_NEAR(record.pdf, emitter.Pdf(context, nullptr, d, nullptr), 1e-5f);
            emitter.EvaluatePower(context, color);
            EXPECT_NEAR(weight[3], color[3] * c.weightFactor, 1e-4f);
        }
        const int expectedBelow = c.front && c.back ? kSamples / 2 : (c.back ? kSamples : 0);
        EXPECT_NEAR(below, expectedBelow, kSamples * 0.03) << c.front << c.back;
    }
    diffuse->SetParameter("Front Side", Variant::FromBoolean(false), nullptr);
    diffuse->SetParameter("Back Side", Variant::FromBoolean(false), nullptr);
    TestSampler sampler;
    EmitterSampleRecord record{&sampler, 0.0f};
    float d[3];
    Spectrum weight;
    EXPECT_FALSE(emitter.SampleDirection(context, record, d, weight));
}

}  // namespace
}  // namespace mireo
