// The Sky Portal Light: the environment's radiance through an opening,
// uniform hemisphere sampling consistent with the emission, the black test
// and the module's lack of strength of its own.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/object/Variant.h"
#include "core/runtime/KernelServices.h"
#include "core/runtime/LogStream.h"
#include "core/runtime/ModuleRegistry.h"
#include "scene/GlobalSettings.h"
#include "scene/Scene.h"
#include "scene/SkyPortalLight.h"
#include "shading/Sampler.h"

namespace mireo {
namespace {

constexpr float kTwoPi = 6.2831855f;

class SeededSampler : public Sampler {
public:
    explicit SeededSampler(uint32_t seed) : engine_(seed) {}
    float NextValue() override { return std::uniform_real_distribution<float>(0.0f, 0.99999994f)(engine_); }

private:
    std::mt19937 engine_;
};

// A kernel that only keeps a current scene, made on demand.
class SceneKernel : public KernelServices {
public:
    LogStream& GetLogStream() override { return log_; }
    LogStream* PeekLogStream() override { return &log_; }
    ModuleRegistry& GetModuleRegistry() override { return SharedEmptyModuleRegistry(); }
    Object& EnsureCurrentScene() override
    {
        if (!scene) {
            scene.InitNew(new Scene());
        }
        return *scene;
    }
    ObjectRef& GetCurrentSceneSlot() override { return scene; }
    Object& EnsureActiveEnvironment() override { return EnsureCurrentScene(); }
    bool WriteRgbImage(const String&, const RgbPixelBuffer&) override { return false; }
    bool WriteRgbaImage(const String&, const PixelImage<Rgba8Pixel>&) override { return false; }

    ObjectRef scene;

private:
    LogStream log_;
};

class SkyPortal : public ::testing::Test {
protected:
    void SetUp() override
    {
        EXPECT_TRUE(SkyPortalLight::SetKernel(&kernel_));
        portal_.InitNew(new SkyPortalLight());
    }
    void TearDown() override
    {
        SkyPortalLight::SetKernel(nullptr);
        kernel_.scene.Release();
    }

    GlobalSettings& Environment()
    {
        return static_cast<Scene&>(kernel_.EnsureCurrentScene()).EnsureGlobalSettings();
    }
    const Emitter& PortalEmitter() const { return *static_cast<SkyPortalLight&>(*portal_).GetEmitterConst(); }
    // A dome of the colour at the illumination intensity.
    void Dome(float r, float g, float b, float intensity)
    {
        GlobalSettings& environment = Environment();
        environment.illumination = GlobalSettings::IlluminationDome;
        const float rgb[3] = {r, g, b};
        environment.SetBackgroundColor(rgb);
        environment.intensity[GlobalSettings::Illumination] = intensity;
    }

    SceneKernel kernel_;
    ObjectRef portal_;
};

TEST_F(SkyPortal, FrontDirectionsCarryTheDomeRadiance)
{
    Dome(1.0f, 1.0f, 1.0f, 2.0f);
    Spectrum dome;
    const float up[3] = {0.0f, 0.0f, 1.0f};
    Environment().EvaluateIllumination(up, dome);
    ASSERT_GT(dome.values[0], 0.0f);

    const Emitter& emitter = PortalEmitter();
    EmitterContext context;
    const float slanted[3] = {0.0f, std::sqrt(0.75f), 0.5f};
    Spectrum radiance, intensity;
    ASSERT_TRUE(emitter.EvaluateWithCosine(context, slanted, 7.0f, radiance));
    ASSERT_TRUE(emitter.EvaluateIntensity(context, slanted, 2.0f, intensity));
    for (int i = 0; i < Spectrum::kBands; ++i) {
        EXPECT_FLOAT_EQ(radiance.values[i], dome.values[i]);
        EXPECT_FLOAT_EQ(intensity.values[i], dome.values[i] * 0.125f);
    }

    SeededSampler sampler(3);
    EmitterSampleRecord record;
    record.sampler = &sampler;
    float direction[3];
    Spectrum weight;
    ASSERT_TRUE(emitter.SampleDirection(context, record, direction, weight));
    EXPECT_FLOAT_EQ(record.pdf, 0.15915494f);
    EXPECT_GT(direction[2], 0.0f);
    EXPECT_FLOAT_EQ(weight.values[3], dome.values[3] * kTwoPi);
    EXPECT_EQ(emitter.GetEmitterType(), uint32_t(EmitterTypeSkyPortal));
    EXPECT_FALSE(emitter.HasUniformColor());
}

TEST_F(SkyPortal, BackAndGrazingDirectionsGiveNothing)
{
    Dome(1.0f, 0.5f, 0.25f, 1.0f);
    const Emitter& emitter = PortalEmitter();
    EmitterContext context;
    for (const float z : {0.0f, -0.2f, -1.0f}) {
        const float s = std::sqrt(1.0f - z * z);
        const float direction[3] = {s, 0.0f, z};
        Spectrum out(5.0f, &SpectralBandTable);
        EXPECT_FALSE(emitter.EvaluateIntensity(context, direction, 1.0f, out)) << z;
        EXPECT_FALSE(emitter.EvaluateWithCosine(context, direction, 1.0f, out)) << z;
        EXPECT_FALSE(emitter.EmitsToward(context, direction)) << z;
        EXPECT_EQ(emitter.Pdf(context, nullptr, direction, nullptr), 0.0f) << z;
        EXPECT_EQ(out.values[0], 5.0f) << "output untouched";
    }
}

// The radiance is looked up along the opposite of the world direction of
// the local one: a sky brighter on one side shows through the portal's
// other side.
TEST_F(SkyPortal, LooksBackAlongTheWorldDirection)
{
    GlobalSettings& environment = Environment();
    environment.illumination = GlobalSettings::IlluminationPhysicalSky;
    environment.physicalSky.sunPolarAngle = 1.2f;
    environment.physicalSky.Update();
    EmitterContext context;  // a portal facing +y in the world
    const float x[3] = {1.0f, 0.0f, 0.0f}, y[3] = {0.0f, 0.0f, 1.0f}, z[3] = {0.0f, 1.0f, 0.0f};
    for (int k = 0; k < 3; ++k) {
        context.axisX[k] = x[k], context.axisY[k] = y[k], context.axisZ[k] = z[k];
    }
    const float local[3] = {0.0f, -0.6f, 0.8f};   // world (0, 0.8, -0.6)
    const float lookup[3] = {0.0f, -0.8f, 0.6f};  // its opposite
    Spectrum through, sky;
    ASSERT_TRUE(PortalEmitter().EvaluateWithCosine(context, local, 1.0f, through));
    environment.EvaluateIllumination(lookup, sky);
    for (int i = 0; i < Spectrum::kBands; ++i) {
        EXPECT_FLOAT_EQ(through.values[i], sky.values[i]);
    }
}

// Sampling and emission agree: the weighted samples estimate the integral
// of the radiance over the hemisphere, and Pdf is the density the samples
// are drawn with.
TEST_F(SkyPortal, SamplingDensityMatchesTheEmission)
{
    GlobalSettings& environment = Environment();
    environment.illumination = GlobalSettings::IlluminationPhysicalSky;
    environment.physicalSky.sunPolarAngle = 0.7f;
    environment.physicalSky.Update();
    const Emitter& emitter = PortalEmitter();
    EmitterContext context;
    SeededSampler sampler(11);
    EmitterSampleRecord record;
    record.sampler = &sampler;

    constexpr int kSamples = 4000;
    double weighted = 0.0, reference = 0.0;
    int upperHalf = 0;
    std::mt19937 engine(5);
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    for (int n = 0; n < kSamples; ++n) {
        float direction[3];
        Spectrum weight;
        ASSERT_TRUE(emitter.SampleDirection(context, record, direction, weight));
        const float length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                                       direction[2] * direction[2]);
        ASSERT_NEAR(length, 1.0f, 1e-4f);
        ASSERT_FLOAT_EQ(emitter.Pdf(context, nullptr, direction, nullptr), record.pdf);
        Spectrum radiance;
        ASSERT_TRUE(emitter.EvaluateWithCosine(context, direction, 1.0f, radiance));
        ASSERT_NEAR(weight.values[2], radiance.values[2] / record.pdf, 1e-3f * weight.values[2] + 1e-6f);
        weighted += weight.values[2];
        upperHalf += direction[2] > 0.5f ? 1 : 0;

        // An independent estimate of the same integral by z uniform in (0, 1].
        const float z = 1.0f - uniform(engine), phi = kTwoPi * uniform(engine), s = std::sqrt(1.0f - z * z);
        const float other[3] = {s * std::cos(phi), s * std::sin(phi), z};
        Spectrum value;
        ASSERT_TRUE(emitter.EvaluateWithCosine(context, other, 1.0f, value));
        reference += value.values[2] * kTwoPi;
    }
    EXPECT_NEAR(weighted / kSamples, reference / kSamples, 0.05 * reference / kSamples);
    // Uniform over the hemisphere: half the solid angle lies above z = 0.5.
    EXPECT_NEAR(double(upperHalf) / kSamples, 0.5, 0.03);
}

TEST_F(SkyPortal, EnabledRayMapsLetUnitRadianceThrough)
{
    Dome(0.2f, 0.2f, 0.2f, 1.0f);
    GlobalSettings& environment = Environment();
    environment.mapEnabled[GlobalSettings::Refraction] = true;
    EmitterContext context;
    const float direction[3] = {0.6f, 0.0f, 0.8f};
    Spectrum out;
    ASSERT_TRUE(PortalEmitter().EvaluateWithCosine(context, direction, 3.0f, out));
    for (int i = 0; i < Spectrum::kBands; ++i) {
        EXPECT_EQ(out.values[i], 1.0f);
    }
}

TEST_F(SkyPortal, BlackOnlyWhenTheEnvironmentSendsNothing)
{
    GlobalSettings& environment = Environment();
    const Emitter& emitter = PortalEmitter();
    environment.illumination = GlobalSettings::IlluminationNone;
    EXPECT_TRUE(emitter.IsBlack());
    environment.illumination = GlobalSettings::IlluminationPhysicalSky;
    EXPECT_FALSE(emitter.IsBlack());
    Dome(0.0f, 0.0f, 0.0f, 5.0f);
    EXPECT_TRUE(emitter.IsBlack());
    Dome(0.0f, 0.3f, 0.0f, 0.0f);
    EXPECT_FALSE(emitter.IsBlack()) << "the dome test does not read the intensity";
    environment.illumination = GlobalSettings::IlluminationImageBased;
    environment.illuminationAverage[1] = 0.5f;
    EXPECT_FALSE(environment.intensity[GlobalSettings::Illumination] > 0.0f);
    EXPECT_TRUE(emitter.IsBlack()) << "image lighting at intensity 0";
    environment.intensity[GlobalSettings::Illumination] = 1.0f;
    EXPECT_FALSE(emitter.IsBlack());
    environment.illuminationAverage[1] = std::nanf("");
    EXPECT_FALSE(emitter.IsBlack()) << "NaN counts as not 0";
}

TEST_F(SkyPortal, MissingSceneAndSettingsAreMadeOnce)
{
    ASSERT_FALSE(kernel_.scene);
    const GlobalSettings& first = SkyPortalEmitter::CurrentEnvironment();
    ASSERT_TRUE(kernel_.scene);
    Scene& scene = static_cast<Scene&>(*kernel_.scene);
    ASSERT_TRUE(scene.globalSettings);
    EXPECT_EQ(&first, scene.globalSettings.Get());
    EXPECT_EQ(&SkyPortalEmitter::CurrentEnvironment(), &first);

    scene.globalSettings.Release();
    const GlobalSettings& made = SkyPortalEmitter::CurrentEnvironment();
    EXPECT_EQ(&made, scene.globalSettings.Get());
    EXPECT_EQ(made.iblType, 1u);
    EXPECT_TRUE(made.mediumAppearance) << "made with its reset defaults";
}

TEST_F(SkyPortal, ModuleHasNoStrengthOfItsOwn)
{
    Dome(0.5f, 0.5f, 0.5f, 1.0f);
    auto& light = static_cast<SkyPortalLight&>(*portal_);
    EXPECT_EQ(light.GetClassName(), "Sky Portal Light");
    EXPECT_EQ(light.GetRevision(), "$Revision: 132 $");
    EXPECT_FALSE(light.SetParameter(String("Power"), Variant::FromReal(10.0f), nullptr));
    EXPECT_FALSE(light.SetParameter(String("Color"), Variant::FromRgb(1.0f, 0.0f, 0.0f), nullptr));
    EXPECT_EQ(light.GetParameterNames(nullptr).Count(), 0u);
    EXPECT_EQ(light.GetAreaFactor(0.001f), 1.0f);
    EXPECT_EQ(light.GetAreaFactor(1000.0f), 1.0f);
    const float direction[3] = {0.0f, 0.0f, 1.0f};
    EmitterContext context;
    Spectrum before, after;
    ASSERT_TRUE(PortalEmitter().EvaluateIntensity(context, direction, 1.0f, before));
    ASSERT_TRUE(light.SetParameter(String("Unit"), Variant::FromText("Lumens"), nullptr));
    light.PrepareEmitter(-1.0f);
    ASSERT_TRUE(PortalEmitter().EvaluateIntensity(context, direction, 1.0f, after));
    EXPECT_EQ(before.values[4], after.values[4]);

    light.SetName(String("Window"));
    light.sideFlags = 1;
    ObjectRef copy;
    light.Clone(copy);
    ASSERT_TRUE(copy);
    auto& cloned = static_cast<SkyPortalLight&>(*copy);
    EXPECT_EQ(cloned.GetLabelConst(), "Window");
    EXPECT_EQ(cloned.powerUnit, light.powerUnit);
    EXPECT_EQ(cloned.sideFlags, 1u);
    EXPECT_EQ(cloned.linearAttenuation, 1.0f);

    Spectrum power;
    ASSERT_TRUE(PortalEmitter().EvaluatePower(context, power));
    EXPECT_GT(power.values[0], 0.0f);
}

}  // namespace
}  // namespace mireo
