#include <gtest/gtest.h>

#include <cmath>

#include "core/runtime/ClassDescriptor.h"
#include "kernel/Kernel.h"
#include "core/runtime/LogStream.h"
#include "core/runtime/ModuleRegistry.h"
#include "core/object/Emittance.h"
#include "core/object/Ref.h"
#include "core/object/TextureObject.h"
#include "core/object/Variant.h"
#include "scene/GlobalSettings.h"
#include "scene/PhysicalSkyParameters.h"
#include "scene/SunGenerator.h"
#include "core/object/SpectralCurve.h"
#include "tests/scene/SceneTestObjects.h"

namespace mireo {
namespace {

constexpr float kDegree = float(M_PI / 180.0);

SpectralCurve SunAt(float polarDegrees)
{
    PhysicalSkyParameters sky;
    sky.sunPolarAngle = polarDegrees * kDegree;
    SpectralCurve curve(0.0f, 1.0f);
    sky.ComputeSunSpectrum(curve);
    return curve;
}

// Long (650-700 nm) over short (420-470 nm) wavelengths.
float Redness(const SpectralCurve& curve)
{
    const float* s = curve.Samples();
    return (s[27] + s[28] + s[29] + s[30] + s[31] + s[32]) / (s[4] + s[5] + s[6] + s[7] + s[8] + s[9]);
}

TEST(SunSpectrum, ZeroBeyondTheCutOffAndPositiveAtNoon)
{
    for (float polar : {93.885f, 100.0f, 180.0f}) {
        const SpectralCurve curve = SunAt(polar);
        ASSERT_EQ(curve.SampleCount(), 41u) << polar;
        EXPECT_EQ(curve.MinWavelength(), 380.0f);
        EXPECT_EQ(curve.MaxWavelength(), 780.0f);
        for (uint32_t i = 0; i < 41; ++i) EXPECT_EQ(curve.Samples()[i], 0.0f) << polar << " " << i;
        EXPECT_EQ(curve.Luminance(), 0.0f);
    }
    const SpectralCurve noon = SunAt(0.0f);
    ASSERT_EQ(noon.SampleCount(), 41u);
    for (uint32_t i = 0; i < 41; ++i) EXPECT_GT(noon.Samples()[i], 0.0f) << i;
    EXPECT_GT(noon.Luminance(), 0.0f);
    // Transmittance only attenuates: every sample stays below the
    // extraterrestrial value (scaled) and the 760 nm oxygen band dips.
    EXPECT_LT(noon.Samples()[38], noon.Samples()[37]);
    EXPECT_LT(noon.Samples()[10], 6.744301e-5f * 30663.7f);
    // Just above the cut-off the sun is still (faintly) there.
    EXPECT_GT(SunAt(93.0f).Samples()[40], 0.0f);
}

TEST(SunSpectrum, LowerSunAndHazeRedden)
{
    float previous = 0.0f;
    for (float polar : {0.0f, 45.0f, 75.0f, 85.0f, 90.0f}) {
        const float redness = Redness(SunAt(polar));
        EXPECT_GT(redness, previous) << polar;
        previous = redness;
    }
    PhysicalSkyParameters clear, hazy;
    clear.sunPolarAngle = hazy.sunPolarAngle = 60.0f * kDegree;
    clear.turbidity = 2.0f;
    hazy.turbidity = 8.0f;
    SpectralCurve a, b;
    clear.ComputeSunSpectrum(a);
    hazy.ComputeSunSpectrum(b);
    EXPECT_GT(Redness(b), Redness(a));
    EXPECT_LT(b.Samples()[20], a.Samples()[20]);
    // More ozone absorbs in the Chappuis band (600 nm), not at 400 nm.
    PhysicalSkyParameters ozone = clear;
    ozone.ozone = 0.7f;
    SpectralCurve c;
    ozone.ComputeSunSpectrum(c);
    EXPECT_LT(c.Samples()[22], a.Samples()[22]);
    EXPECT_EQ(c.Samples()[2], a.Samples()[2]);
}

// Test doubles: an emittance and a texture that keep what they are given.
class RecordingEmittance : public Emittance {
public:
    bool SetParameter(const String& name, const Variant& value, ObjectStack*) override
    {
        return std::string(name.GetText()) == "Power" && value.GetReal(power);
    }
    bool SetParameterAt(const String& path, const Variant& value, ObjectStack*) override
    {
        if (std::string(path.GetText()) != "Attenuation") return false;
        attenuation = value.GetString();
        return true;
    }
    ObjectRef* SetChildByName(const String& name, const ObjectRef& reference, ObjectKind) override
    {
        if (std::string(name.GetText()) != "./Color/") return nullptr;
        color = reference;
        return &color;
    }
    float power = -1.0f;
    String attenuation;
    ObjectRef color;
};

class RecordingTexture : public TextureObject {
public:
    bool SetParameter(const String& name, const Variant& value, ObjectStack*) override
    {
        if (std::string(name.GetText()) != "Color") return false;
        curve = value.GetSpectrum();
        return true;
    }
    SpectralCurve curve;
};

Object* NewRecordingEmittance(void*) { return new RecordingEmittance(); }
Object* NewRecordingTexture(void*) { return new RecordingTexture(); }
const char* OmniName() { return "Omni Light"; }
const char* SpectrumTextureName() { return "Constant Spectrum Texture"; }
uint32_t EmittanceKind() { return 19; }
uint32_t TextureKind() { return 18; }

struct ColorKernel {
    explicit ColorKernel(bool withTexture) : kernel(MakeRef<ModuleRegistry>(), MakeRef<LogStream>())
    {
        ModuleRegistry& registry = kernel.GetModuleRegistry();
        registry.AddClass(
            ClassDescriptor::Make(&NewRecordingEmittance, &OmniName, nullptr, &EmittanceKind, nullptr, false));
        if (withTexture) {
            registry.AddClass(ClassDescriptor::Make(&NewRecordingTexture, &SpectrumTextureName, nullptr,
                                                    &TextureKind, nullptr, false));
        }
    }
    Kernel kernel;
};

int32_t Noon(Scene& s, ColorKernel& k, bool reposition = true)
{
    return GenerateSun(s, &k.kernel, 0.0f, 51.4769f, 0, 2020, 6, 20, 12, 2, 0, "sun", reposition, true, true);
}

TEST(SunColor, TheSunGetsTheNormalisedSpectrumAndItsPeakAsPower)
{
    ColorKernel k(true);
    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
    ASSERT_EQ(Noon(s, k), 1);
    Light& sun = AsLight(s.lights[0]);
    RecordingEmittance& e = static_cast<RecordingEmittance&>(*sun.emittance);
    ASSERT_TRUE(e.color);
    const SpectralCurve& colour = static_cast<RecordingTexture&>(*e.color).curve;
    ASSERT_EQ(colour.SampleCount(), 41u);

    SpectralCurve expected;
    s.EnsureGlobalSettings().physicalSky.ComputeSunSpectrum(expected);
    float peak = 0.0f;
    for (uint32_t i = 0; i < 41; ++i) peak = std::fmax(peak, expected.Samples()[i]);
    ASSERT_GT(peak, 0.0f);
    float largest = 0.0f;
    for (uint32_t i = 0; i < 41; ++i) {
        EXPECT_NEAR(colour.Samples()[i], expected.Samples()[i] / peak, 1e-6) << i;
        largest = std::fmax(largest, colour.Samples()[i]);
    }
    EXPECT_FLOAT_EQ(largest, 1.0f);
    EXPECT_NEAR(colour.Luminance(), expected.Luminance() / peak, 1e-6);
    EXPECT_FLOAT_EQ(e.power, peak);
    EXPECT_EQ(std::string(e.attenuation.GetText()), "None");
    EXPECT_EQ(e.powerUnit, 10u);

    // Recomputed for the light's own height without moving it: a low
    // sun gives a redder colour.
    const float highRedness = Redness(colour);
    const float low[3] = {0.0f, -0.995f, -0.0998f};  // about 5.7 degrees high, towards the scene
    for (int c = 0; c < 3; ++c) sun.frame.axisZ[c] = low[c];
    ASSERT_EQ(Noon(s, k, false), 1);
    const SpectralCurve& lowColour = static_cast<RecordingTexture&>(*e.color).curve;
    EXPECT_GT(Redness(lowColour), highRedness);
    EXPECT_LT(e.power, peak);
}

TEST(SunColor, NightGivesZeroPowerAndAnUnscaledZeroColour)
{
    ColorKernel k(true);
    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
    ASSERT_EQ(GenerateSun(s, &k.kernel, 0.0f, 51.4769f, 0, 2020, 12, 21, 0, 0, 0, "sun", true, true, true), 1);
    const RecordingEmittance& e = static_cast<RecordingEmittance&>(*AsLight(s.lights[0]).emittance);
    ASSERT_TRUE(e.color);
    const SpectralCurve& colour = static_cast<RecordingTexture&>(*e.color).curve;
    ASSERT_EQ(colour.SampleCount(), 41u);
    for (uint32_t i = 0; i < 41; ++i) EXPECT_EQ(colour.Samples()[i], 0.0f) << i;
    EXPECT_EQ(e.power, 0.0f);
    EXPECT_EQ(e.powerUnit, 10u);
}

TEST(SunColor, EmptySunLightGetsAnEmittance)
{
    ColorKernel k(true);
    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
    ObjectRef light = MakeNamed<Light>("sun");
    AsLight(light).sunFlags = Light::kSunBit;
    s.lights.Append(light);
    ASSERT_EQ(Noon(s, k), 1);
    ASSERT_TRUE(AsLight(light).emittance);
    EXPECT_EQ(static_cast<Emittance&>(*AsLight(light).emittance).powerUnit, 10u);
}

TEST(SunColor, NoTextureClassManualSunOrNoKernelLeaveTheColour)
{
    {
        ColorKernel k(false);
        ObjectRef scene = NewScene();
        Scene& s = AsScene(scene);
        ASSERT_EQ(Noon(s, k), 1);
        Light& sun = AsLight(s.lights[0]);
        EXPECT_NEAR(std::sqrt(Frame::Dot(sun.frame.origin, sun.frame.origin)), 300.0, 1e-3);  // placed
        const RecordingEmittance& e = static_cast<RecordingEmittance&>(*sun.emittance);
        EXPECT_FALSE(e.color);
        EXPECT_EQ(e.power, -1.0f);
        EXPECT_EQ(e.powerUnit, 0u);
    }
    for (bool manual : {true, false}) {
        ColorKernel k(true);
        ObjectRef scene = NewScene();
        Scene& s = AsScene(scene);
        ObjectRef light = MakeNamed<Light>("sun");
        AsLight(light).sunFlags = Light::kSunBit | (manual ? Light::kManualSunBit : 0);
        ObjectRef emittance;
        emittance.InitNew(new RecordingEmittance());
        AsLight(light).emittance = emittance;
        s.lights.Append(light);
        // Manual: with the kernel; otherwise: without one.
        const int32_t result = GenerateSun(s, manual ? &k.kernel : nullptr, 0.0f, 51.4769f, 0, 2020, 6, 20, 12, 2,
                                           0, "sun", true, true, true);
        ASSERT_EQ(result, 1) << manual;
        const RecordingEmittance& e = static_cast<RecordingEmittance&>(*emittance);
        EXPECT_FALSE(e.color) << manual;
        EXPECT_EQ(e.power, -1.0f) << manual;
        EXPECT_EQ(e.powerUnit, 0u) << manual;
        EXPECT_NEAR(std::sqrt(Frame::Dot(AsLight(light).frame.origin, AsLight(light).frame.origin)), 300.0, 1e-3);
    }
}

}  // namespace
}  // namespace mireo
