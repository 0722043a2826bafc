#include <gtest/gtest.h>

#include <cmath>

#include "core/foundation/Spectrum.h"
#include "core/object/Emittance.h"
#include "core/object/Emitter.h"
#include "core/object/Variant.h"

namespace mireo {
namespace {

TEST(EmittanceUnits, UnitIsReadAndWrittenByExactNameOrAlias)
{
    Emittance e;
    Variant value;
    ASSERT_TRUE(e.GetParameter("Unit", value, nullptr));
    EXPECT_EQ(value.GetString(), "Watts");

    struct Case {
        const char* text;
        bool accepted;
        const char* readBack;
    };
    const Case cases[] = {
        {"Watts/sr", true, "W/sr"},         {"W/nm/sr/m2", true, "W/nm/sr/m2"}, {"Candelas/m2", true, "cd/m2"},
        {"Lumens", true, "Lumens"},         {"lumens", false, "Lumens"},        {"Lumens ", false, "Lumens"},
        {"W/sr/m", false, "Lumens"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(e.SetParameter("Unit", Variant::FromText(c.text), nullptr), c.accepted) << c.text;
        ASSERT_TRUE(e.GetParameter("Unit", value, nullptr));
        EXPECT_EQ(value.GetString(), c.readBack) << c.text;
    }
    EXPECT_FALSE(e.SetParameter("Unit", Variant::FromInteger(2), nullptr));
    EXPECT_FALSE(e.SetParameter("Power", Variant::FromReal(2.0f), nullptr));
    e.powerUnit = 12;
    EXPECT_FALSE(e.GetParameter("Unit", value, nullptr));
}

TEST(EmittanceUnits, OptionsAndEfficacyRange)
{
    Emittance e;
    const StringArray all = e.GetParameterOptions("Unit", nullptr);
    ASSERT_EQ(all.Count(), 12u);
    EXPECT_EQ(all[0], "Lumens");
    EXPECT_EQ(all[4], "Watts");
    EXPECT_EQ(all[11], "W/nm/sr/m2");
    const StringArray perLight = e.GetParameterOptions("Unit (PL)", nullptr);
    const char* expected[] = {"Lumens", "Candelas", "Watts", "W/sr", "W/nm", "W/nm/sr"};
    ASSERT_EQ(perLight.Count(), 6u);
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(perLight[i], expected[i]);
    }
    EXPECT_EQ(e.GetParameterOptions("Attenuation", nullptr).Count(), 3u);
    EXPECT_EQ(e.GetParameterOptions("Power", nullptr).Count(), 0u);

    float lo = -1.0f, hi = -1.0f, step = -1.0f;
    EXPECT_TRUE(e.GetParameterRange("Efficacy", lo, hi, step, nullptr));
    EXPECT_EQ(lo, 0.0f);
    EXPECT_EQ(hi, 683.0f);
    EXPECT_EQ(step, 1.0f);
    EXPECT_FALSE(e.GetParameterRange("Power", lo, hi, step, nullptr));
    EXPECT_EQ(hi, 683.0f);
}

TEST(EmittanceUnits, ConvertPowerPerUnit)
{
    const float fourPi = 12.566371f;
    const float s = GetSpectralLumenScale();
    struct Case {
        uint32_t unit;
        float expected;  // for P = 683, efficacy 85, extent 4 pi
    };
    const Case cases[] = {
        {UnitCandelas, 1.0f},          {UnitCandelasPerArea, 1.0f},     {UnitLumens, 1.0f / fourPi},
        {UnitLumensPerArea, 1.0f / fourPi}, {UnitWatts, 85.0f / fourPi}, {UnitWattsPerArea, 85.0f / fourPi},
        {UnitWattsPerSteradian, 85.0f}, {UnitWattsPerNanometre, s / fourPi}, {UnitWattsPerNanometreSteradian, s},
        {99u, 1.0f},
    };
    Emittance e;
    for (const Case& c : cases) {
        e.powerUnit = c.unit;
        EXPECT_NEAR(e.ConvertPower(683.0f, 85.0f, fourPi), c.expected, std::fabs(c.expected) * 1e-5f) << c.unit;
    }
}

TEST(EmittanceUnits, AreaFactorSpreadsPerLightUnitsOnly)
{
    Emittance e;
    struct Case {
        uint32_t unit;
        float area;
        float expected;
    };
    const Case cases[] = {
        {UnitWatts, 4.0f, 0.25f}, {UnitWattsPerArea, 4.0f, 1.0f}, {UnitLumens, 2.0f, 0.5f},
        {UnitCandelasPerArea, 2.0f, 1.0f}, {UnitWatts, 0.0f, 1.0f}, {UnitWatts, -3.0f, 1.0f},
        {UnitWatts, NAN, 1.0f},
    };
    for (const Case& c : cases) {
        e.powerUnit = c.unit;
        EXPECT_EQ(e.GetAreaFactor(c.area), c.expected) << c.unit << " " << c.area;
    }
}

TEST(EmittanceUnits, NullEmittanceLeavesTheSharedEmitterAlone)
{
    Emittance e;
    const Emitter before = SharedDefaultEmitter();
    e.PrepareEmitter(2.5f);
    e.PrepareEmitter(-1.0f);
    EXPECT_FALSE(e.SetAttenuationText("None"));
    EXPECT_EQ(SharedDefaultEmitter().intensity, before.intensity);
    EXPECT_EQ(SharedDefaultEmitter().constantAttenuation, before.constantAttenuation);
    EXPECT_EQ(e.GetAttenuationText(), "Inverse Square");

    const Emitter& base = SharedDefaultEmitter();
    EmitterContext context;
    const float up[3] = {0.0f, 0.0f, 1.0f};
    Spectrum out(7.0f, &SpectralBandTable);
    EXPECT_TRUE(base.IsBlack());
    EXPECT_TRUE(base.HasUniformColor());
    EXPECT_EQ(base.GetEmitterType(), 0u);
    EXPECT_EQ(base.GetPowerToIntensityFactor(), 1.0f);
    EXPECT_EQ(base.Pdf(context, nullptr, up, nullptr), 0.0f);
    EXPECT_FALSE(base.EvaluateIntensity(context, up, 1.0f, out));
    EXPECT_FALSE(base.EvaluatePower(context, out));
    EXPECT_EQ(out[0], 7.0f);
}

}  // namespace
}  // namespace mireo
