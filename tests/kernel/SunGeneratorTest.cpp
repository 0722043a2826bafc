#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "core/runtime/ClassDescriptor.h"
#include "kernel/Kernel.h"
#include "core/runtime/LogStream.h"
#include "core/runtime/ModuleRegistry.h"
#include "core/object/Emittance.h"
#include "core/object/Frame.h"
#include "core/object/Ref.h"
#include "scene/GlobalSettings.h"
#include "scene/SunGenerator.h"
#include "scene/SunPositionInput.h"
#include "tests/scene/SceneTestObjects.h"

namespace mireo {
namespace {

constexpr double kDeg = M_PI / 180.0;

class TextLog : public LogStream {
public:
    LogStream& WriteText(const char* text) override
    {
        lines += text;
        return *this;
    }
    LogStream& WriteFloat(float value) override
    {
        lines += "f";
        (void)value;
        return *this;
    }
    std::string lines;
};

Object* NewEmittance(void*) { return new Emittance(); }
const char* OmniName() { return "Omni Light"; }
uint32_t EmittanceKind() { return 19; }

struct SunKernel {
    explicit SunKernel(bool withOmni)
        : log(MakeRef<TextLog>()), kernel(MakeRef<ModuleRegistry>(), Ref<LogStream>(log.Get()))
    {
        if (withOmni) {
            kernel.GetModuleRegistry().AddClass(
                ClassDescriptor::Make(&NewEmittance, &OmniName, nullptr, &EmittanceKind, nullptr, false));
        }
    }
    Ref<TextLog> log;
    Kernel kernel;
};

SunPositionInput Input(int y, int mo, int d, int h, int mi, int s, float lat, float lon, float tz)
{
    SunPositionInput in;
    in.Init();
    in.year = y, in.month = mo, in.day = d, in.hour = h, in.minute = mi, in.second = s;
    in.latitude = lat, in.longitude = lon, in.timeZone = tz;
    in.functionMask = 0xfffe;
    in.pressure = 1006.0f, in.temperature = 27.0f, in.aspect = 0.0f;
    return in;
}

// Elevation and azimuth (degrees) of a direction in sky coordinates.
void Angles(const float d[3], double& elevation, double& azimuth)
{
    elevation = std::asin(d[2] / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2])) / kDeg;
    azimuth = std::atan2(d[0], d[1]) / kDeg;
    if (azimuth < 0.0) azimuth += 360.0;
}

struct SolarCase {
    const char* what;
    int year, month, day, hour, minute;
    float latitude, longitude, timeZone;
    double elevation, azimuth;  // azimuth < 0: not checked
};

// Solar noon elevations follow 90 - |latitude - declination|; the
// declination at the solstices is +-23.44 degrees, near 0 at the equinox.
const SolarCase kSolarCases[] = {
    {"Greenwich June solstice noon", 2020, 6, 20, 12, 2, 51.4769f, 0.0f, 0.0f, 61.96, 180.0},
    {"Greenwich December solstice noon", 2020, 12, 21, 11, 58, 51.4769f, 0.0f, 0.0f, 15.12, 180.0},
    {"Equator March equinox noon", 2021, 3, 20, 12, 7, 0.0f, 0.0f, 0.0f, 89.9, -1.0},
    {"Greenwich March equinox noon", 2021, 3, 20, 12, 7, 51.4769f, 0.0f, 0.0f, 38.58, 180.0},
    {"Sydney September equinox noon", 2021, 9, 22, 11, 48, -33.87f, 151.21f, 10.0f, 55.86, 0.0},
    {"Sydney December solstice noon", 2020, 12, 21, 11, 53, -33.87f, 151.21f, 10.0f, 79.57, 0.0},
    {"Tropic of Cancer June solstice noon, local time", 2020, 6, 20, 12, 2, 23.44f, 15.0f, 1.0f, 90.0, -1.0},
};

TEST(SunPosition, PublishedSolarNoonPositions)
{
    for (const SolarCase& c : kSolarCases) {
        SunPositionInput in = Input(c.year, c.month, c.day, c.hour, c.minute, 0, c.latitude, c.longitude, c.timeZone);
        ASSERT_EQ(ComputeSunPosition(in), 0u) << c.what;
        EXPECT_NEAR(in.elevationRefracted, c.elevation, 0.3) << c.what;
        if (c.azimuth >= 0.0) {
            const double difference = std::remainder(in.azimuth - c.azimuth, 360.0);
            EXPECT_NEAR(difference, 0.0, 2.0) << c.what;
        }
        EXPECT_NEAR(in.cosZenith, std::cos((90.0 - in.elevationRefracted) * kDeg), 1e-5) << c.what;
    }
}

TEST(SunPosition, WinterSunriseRisesInTheSouthEast)
{
    // Latitude 40 N on the December solstice: sunrise near 07:20 mean solar
    // time, azimuth arccos(-sin 23.44 / cos 40) = 121.3 degrees.
    for (int minute = 5 * 60; minute < 10 * 60; ++minute) {
        SunPositionInput in = Input(2020, 12, 21, minute / 60, minute % 60, 0, 40.0f, 0.0f, 0.0f);
        ASSERT_EQ(ComputeSunPosition(in), 0u);
        if (in.elevationRefracted >= 0.0f) {
            EXPECT_NEAR(minute, 7 * 60 + 20, 8);
            EXPECT_NEAR(in.azimuth, 121.3, 1.5);
            return;
        }
    }
    FAIL() << "no sunrise";
}

TEST(SunPosition, NightIsHeldNineDegreesBelowTheHorizon)
{
    SunPositionInput in = Input(2020, 6, 21, 0, 0, 0, 48.0f, 0.0f, 0.0f);
    ASSERT_EQ(ComputeSunPosition(in), 0u);
    // Clamped at 9 degrees below before the (small) refraction correction.
    EXPECT_NEAR(in.elevationRefracted, -9.0, 0.05);
    EXPECT_GE(in.elevationRefracted, -9.0f);
}

TEST(SunPosition, RejectsOutOfRangeInputs)
{
    struct Bad {
        SunPositionInput in;
        uint32_t bit;
    };
    auto base = [] { return Input(2020, 6, 21, 12, 0, 0, 45.0f, 10.0f, 1.0f); };
    Bad cases[] = {{base(), SunPositionInput::BadYear},        {base(), SunPositionInput::BadMonth},
                   {base(), SunPositionInput::BadDay},         {base(), SunPositionInput::BadHour},
                   {base(), SunPositionInput::BadHour | SunPositionInput::BadMinute}, {base(), SunPositionInput::BadTimeZone},
                   {base(), SunPositionInput::BadLongitude},   {base(), SunPositionInput::BadLatitude},
                   {base(), SunPositionInput::BadSecond}};
    cases[0].in.year = 1949;
    cases[1].in.month = 13;
    cases[2].in.day = 32;
    cases[3].in.hour = 25;
    cases[4].in.hour = 24, cases[4].in.minute = 1;
    cases[5].in.timeZone = 13.0f;
    cases[6].in.longitude = -181.0f;
    cases[7].in.latitude = 90.5f;
    cases[8].in.second = 60;
    for (Bad& c : cases) {
        c.in.azimuth = 123.0f;
        EXPECT_EQ(ComputeSunPosition(c.in), c.bit);
        EXPECT_EQ(c.in.azimuth, 123.0f);
    }
    SunPositionInput edge = base();
    edge.year = 2050, edge.day = 31, edge.month = 2, edge.hour = 24, edge.minute = 0;
    EXPECT_EQ(ComputeSunPosition(edge), 0u);  // the day is not checked against the month
}

TEST(SunPosition, InitLeavesSentinelsThatFailValidation)
{
    SunPositionInput in;
    in.Init();
    EXPECT_EQ(in.functionMask, 0xFFFFu);
    // Year, day number, hour, minute, second, time zone, latitude, longitude.
    EXPECT_EQ(ComputeSunPosition(in), 1785u);
    in.functionMask = 0xFFFE;  // month and day are tested instead of the day number
    EXPECT_EQ(ComputeSunPosition(in), 1785u - 8u + 2u + 4u);
    in.functionMask = SunPositionInput::Azimuth;  // no geometry: nothing to validate
    EXPECT_EQ(ComputeSunPosition(in), 0u);
}

TEST(SunPosition, DayNumbersFollowTheGregorianCalendar)
{
    struct Case {
        int32_t day, month, year, dayOfYear;
    };
    const Case cases[] = {
        {1, 1, 2021, 1}, {1, 3, 2000, 61}, {1, 3, 1900, 60}, {1, 3, 2100, 60}, {31, 12, 2020, 366}, {1, 3, 2021, 60},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DayOfYear(c.day, c.month, c.year), c.dayOfYear) << c.year << "-" << c.month;
    }
    struct Back {
        int32_t year, dayOfYear, month, day;
    };
    const Back back[] = {{2020, 60, 2, 29}, {2021, 60, 3, 1}, {2021, 1, 1, 1}, {2020, 366, 12, 31}};
    for (const Back& b : back) {
        SunPositionInput in = Input(b.year, 1, 1, 12, 0, 0, 45.0f, 0.0f, 0.0f);
        in.functionMask = 0xFFFF;
        in.dayOfYear = b.dayOfYear;
        ASSERT_EQ(ComputeSunPosition(in), 0u);
        EXPECT_EQ(in.month, b.month) << b.dayOfYear;
        EXPECT_EQ(in.day, b.day) << b.dayOfYear;
    }
}

TEST(SunPosition, PolarDayAndNightAndTheSunFarBelow)
{
    SunPositionInput summer = Input(2021, 6, 21, 12, 0, 0, 80.0f, 0.0f, 0.0f);
    ASSERT_EQ(ComputeSunPosition(summer), 0u);
    EXPECT_EQ(summer.sunsetHourAngle, 180.0f);
    EXPECT_EQ(summer.sunrise, -SunPositionInput::kNoSunrise);
    EXPECT_EQ(summer.sunset, SunPositionInput::kNoSunrise);

    SunPositionInput winter = Input(2021, 12, 21, 0, 0, 0, 80.0f, 0.0f, 0.0f);
    ASSERT_EQ(ComputeSunPosition(winter), 0u);
    EXPECT_EQ(winter.sunsetHourAngle, 0.0f);
    EXPECT_EQ(winter.sunrise, SunPositionInput::kNoSunrise);
    EXPECT_EQ(winter.zenithExtraterrestrial, 99.0f);
    EXPECT_GE(winter.elevationRefracted, -9.0f);
    EXPECT_EQ(winter.airMass, -1.0f);
    EXPECT_EQ(winter.extraterrestrialNormal, 0.0f);

    // Mid-latitude equinox: sunrise and sunset about 12 hours apart, around noon.
    SunPositionInput equinox = Input(2021, 3, 20, 12, 0, 0, 45.0f, 0.0f, 0.0f);
    ASSERT_EQ(ComputeSunPosition(equinox), 0u);
    EXPECT_NEAR(equinox.sunset - equinox.sunrise, 720.0f, 5.0f);
    EXPECT_NEAR(0.5f * (equinox.sunset + equinox.sunrise), 720.0f, 10.0f);
    EXPECT_GT(equinox.airMass, 1.0f);
    EXPECT_NEAR(equinox.extraterrestrialHorizontal, equinox.extraterrestrialNormal * equinox.cosZenith, 0.01f);

    // At the pole the azimuth stays south.
    SunPositionInput pole = Input(2021, 6, 21, 6, 0, 0, 90.0f, 0.0f, 0.0f);
    ASSERT_EQ(ComputeSunPosition(pole), 0u);
    EXPECT_EQ(pole.azimuth, 180.0f);
}

TEST(FrameDirections, MakeFrameFromPositionAndDirectionPicksTheXAxisRule)
{
    struct Case {
        float v[3];
        float x[3];
    };
    const float s = float(1.0 / std::sqrt(2.0));
    const Case cases[] = {
        {{0.0f, 3.0f, 4.0f}, {0.0f, -0.8f, 0.6f}},  // x smallest
        {{1.0f, 1.0f, 2.0f}, {0.0f, 0.0f, 0.0f}},   // |x| = |y| < |z|: second rule
        {{1.0f, 1.0f, 1.0f}, {-s, s, 0.0f}},        // all equal: third rule
    };
    for (const Case& c : cases) {
        Frame f;
        const float p[3] = {1.0f, 2.0f, 3.0f};
        MakeFrameFromPositionAndDirection(f, p, c.v);
        const float n = std::sqrt(Frame::Dot(c.v, c.v));
        EXPECT_EQ(f.mode, FrameMode::Orthonormal);
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(f.origin[k], p[k]);
            EXPECT_NEAR(f.axisZ[k], c.v[k] / n, 1e-6);
        }
        EXPECT_NEAR(Frame::Dot(f.axisX, f.axisZ), 0.0, 1e-6);
        EXPECT_NEAR(Frame::Dot(f.axisX, f.axisX), 1.0, 1e-6);
        float zx[3];
        Frame::Cross(zx, f.axisZ, f.axisX);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(f.axisY[k], zx[k], 1e-6);
        }
    }
    Frame f;
    const float p[3] = {0, 0, 0}, v[3] = {1.0f, 1.0f, 2.0f};
    MakeFrameFromPositionAndDirection(f, p, v);
    EXPECT_FLOAT_EQ(f.axisX[1], 0.0f);  // (w.z, 0, -w.x) / ...
    EXPECT_GT(f.axisX[0], 0.0f);
    Frame g;
    const float u[3] = {0.0f, 3.0f, 4.0f};
    MakeFrameFromPositionAndDirection(g, p, u);
    EXPECT_NEAR(g.axisX[1], -0.8f, 1e-6);
    EXPECT_NEAR(g.axisX[2], 0.6f, 1e-6);
}

TEST(FrameDirections, ToLocalDirectionInvertsTheAxesByMode)
{
    const float v[3] = {1.0f, 2.0f, 3.0f};
    float out[3];
    Frame identity;
    identity.mode = FrameMode::Identity;
    identity.axisX[0] = 5.0f;  // ignored
    identity.ToLocalDirection(out, v);
    EXPECT_EQ(out[0], 1.0f);

    Frame orthogonal;
    orthogonal.mode = FrameMode::Orthogonal;
    orthogonal.axisX[0] = 2.0f, orthogonal.axisY[1] = 4.0f, orthogonal.origin[0] = 100.0f;
    orthogonal.ToLocalDirection(out, v);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
    EXPECT_FLOAT_EQ(out[2], 3.0f);

    Frame general;
    general.mode = FrameMode::General;
    general.axisX[1] = 1.0f;  // shear
    float world[3];
    general.TransformDirection(world, v);
    general.ToLocalDirection(out, world);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], v[k], 1e-5);

    Frame singular;
    singular.mode = FrameMode::General;
    singular.axisZ[2] = 0.0f;
    singular.ToLocalDirection(out, v);
    EXPECT_EQ(out[2], 3.0f);
}

ObjectRef SunLight(const char* name, bool enabled)
{
    ObjectRef light = MakeNamed<Light>(name);
    AsLight(light).sunFlags = Light::kSunBit;
    AsLight(light).enabled = enabled ? 1 : 0;
    return light;
}

TEST(SceneSun, GetSunPrefersEnabledSunsDepthFirst)
{
    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
    EXPECT_EQ(s.GetSun(), nullptr);
    ObjectRef plain = MakeNamed<Light>("lamp");
    ObjectRef off = SunLight("off", false);
    ObjectRef nested = SunLight("nested", true);
    AsLight(off).childLights.Append(nested);
    s.lights.Append(ObjectRef());
    s.lights.Append(plain);
    s.lights.Append(off);
    EXPECT_EQ(s.GetSun(), nested.Get());  // children of a disabled sun are searched
    AsLight(nested).enabled = 0;
    EXPECT_EQ(s.GetSun(), off.Get());
    ObjectRef second = SunLight("second", true);
    s.lights.Append(second);
    EXPECT_EQ(s.GetSun(), second.Get());
    ObjectRef viaKernel;
    s.GetSun(viaKernel);
    EXPECT_EQ(viaKernel.Get(), second.Get());
}

TEST(SceneSun, CreatesAndPlacesTheSunFromTheDate)
{
    SunKernel k(true);
    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
    ASSERT_EQ(GenerateSun(s, &k.kernel, 0.0f, 51.4769f, 0, 2020, 6, 20, 12, 2, 0, "sun", true, true, true), 1);
    ASSERT_EQ(s.lights.Count(), 1u);
    Light& sun = AsLight(s.lights[0]);
    EXPECT_EQ(s.activeLight.Get(), &sun);
    EXPECT_EQ(Text(sun.GetName()), "sun");
    EXPECT_EQ(sun.sunFlags & Light::kSunBit, Light::kSunBit);
    EXPECT_EQ(sun.softShadow, 1);
    ASSERT_TRUE(sun.emittance);
    // No models: 300 units from the sky origin, looking at it.
    EXPECT_NEAR(std::sqrt(Frame::Dot(sun.frame.origin, sun.frame.origin)), 300.0, 1e-3);
    EXPECT_FLOAT_EQ(sun.radius, 2.7984254f);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(sun.frame.axisZ[k], -sun.frame.origin[k] / 300.0f, 1e-5);
    }
    double elevation, azimuth;
    Angles(sun.frame.origin, elevation, azimuth);
    EXPECT_NEAR(elevation, 61.96, 0.3);
    EXPECT_NEAR(azimuth, 180.0, 2.0);
    float sky[3];
    static_cast<GlobalSettings&>(*s.globalSettings).physicalSky.GetSunDirection(sky);
    Angles(sky, elevation, azimuth);
    EXPECT_NEAR(elevation, 61.96, 0.3);
    EXPECT_NEAR(azimuth, 180.0, 2.0);
    const std::string expected = "GenerateSun: Position [f f f f f f f f f f f f]\n";
    EXPECT_EQ(k.log->lines, expected);
}

TEST(SceneSun, PlacesAroundTheModelsAndKeepsManualSunSize)
{
    SunKernel k(true);
    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
    ObjectRef sunRef = SunLight("sun", true);
    Light& sun = AsLight(sunRef);
    sun.sunFlags |= Light::kManualSunBit;
    sun.radius = 0.7f;
    s.lights.Append(sunRef);
    GlobalSettings& settings = s.EnsureGlobalSettings();
    settings.frame.origin[0] = 50.0f;
    settings.frame.mode = FrameMode::Orthonormal;
    // Sky frame turned a quarter turn about Z: sky north is scene -X.
    settings.frame.axisX[0] = 0.0f, settings.frame.axisX[1] = 1.0f;
    settings.frame.axisY[0] = -1.0f, settings.frame.axisY[1] = 0.0f;
    settings.latitude = 0.0f, settings.date[0] = 2021, settings.date[1] = 3, settings.date[2] = 20;
    settings.timeOfDay[0] = 18, settings.timeOfDay[1] = 7;  // setting due west
    ASSERT_EQ(s.GenerateSunFromSettings(&k.kernel, String("ignored"), true, true, true), 1);
    EXPECT_EQ(s.lights.Count(), 1u);
    EXPECT_FLOAT_EQ(sun.radius, 0.7f);
    // West in sky coordinates is scene -Y here; centre is the sky origin.
    EXPECT_NEAR(sun.frame.origin[0], 50.0, 8.0);
    EXPECT_NEAR(sun.frame.origin[1], -300.0, 1.0);
    EXPECT_NEAR(sun.frame.origin[2], 0.0, 8.0);
}

TEST(SceneSun, SkyFollowsTheLightWithoutReposition)
{
    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
    EXPECT_EQ(GenerateSun(s, nullptr, 0, 0, 0, 2020, 1, 1, 12, 0, 0, "sun", false, true, false), 1);
    ObjectRef sunRef = SunLight("sun", true);
    Light& sun = AsLight(sunRef);
    const float p[3] = {0.0f, 10.0f, 10.0f}, towards[3] = {0.0f, -1.0f, -1.0f};
    MakeFrameFromPositionAndDirection(sun.frame, p, towards);
    const Frame before = sun.frame;
    s.lights.Append(sunRef);
    // Even an invalid date is not read.
    EXPECT_EQ(GenerateSun(s, nullptr, 0, 0, 0, 1900, 1, 1, 12, 0, 0, "sun", false, true, true), 1);
    EXPECT_EQ(std::memcmp(&before, &sun.frame, sizeof(Frame)), 0);
    float sky[3];
    s.EnsureGlobalSettings().physicalSky.GetSunDirection(sky);
    EXPECT_NEAR(sky[0], 0.0, 1e-5);
    EXPECT_NEAR(sky[1], std::sqrt(0.5), 1e-5);
    EXPECT_NEAR(sky[2], std::sqrt(0.5), 1e-5);

    // fromLocation off: the light moves to the sky's direction.
    const float up[3] = {0.0f, 0.0f, 1.0f};
    s.SetSkySunDirection(up);
    EXPECT_EQ(GenerateSun(s, nullptr, 0, 0, 0, 2020, 1, 1, 12, 0, 0, "sun", true, false, true), 1);
    EXPECT_NEAR(sun.frame.origin[2], 300.0, 1e-3);
    EXPECT_NEAR(sun.frame.axisZ[2], -1.0, 1e-6);
}

TEST(SceneSun, FailuresAndTheirMessages)
{
    {
        ObjectRef scene = NewScene();
        EXPECT_EQ(GenerateSun(AsScene(scene), nullptr, 0, 0, 0, 2020, 1, 1, 12, 0, 0, "sun", true, true, true), 0);
        EXPECT_EQ(AsScene(scene).lights.Count(), 0u);
    }
    {
        SunKernel k(false);
        ObjectRef scene = NewScene();
        EXPECT_EQ(GenerateSun(AsScene(scene), &k.kernel, 0, 0, 0, 2020, 1, 1, 12, 0, 0, "sun", true, true, true), 0);
        EXPECT_EQ(k.log->lines, "GenerateSun: Can not retrieve \"Omni Light\" module from kernel.\n");
    }
    {
        SunKernel k(true);
        ObjectRef scene = NewScene();
        Scene& s = AsScene(scene);
        EXPECT_EQ(GenerateSun(s, &k.kernel, 0, 0, 0, 1949, 1, 1, 12, 0, 0, "sun", true, true, true), 0);
        EXPECT_EQ(k.log->lines, "GenerateSun: Error in input data for sun position/radiance calculation.");
        // The light made in the failing call stays, unplaced.
        ASSERT_EQ(s.lights.Count(), 1u);
        EXPECT_EQ(AsLight(s.lights[0]).frame.origin[2], 0.0f);
    }
    {
        // No light and none to make: the sky is still updated.
        ObjectRef scene = NewScene();
        Scene& s = AsScene(scene);
        EXPECT_EQ(GenerateSun(s, nullptr, 0, 0, 0, 2020, 6, 21, 0, 0, 0, "sun", true, true, false), 1);
        EXPECT_EQ(s.lights.Count(), 0u);
        float sky[3];
        s.EnsureGlobalSettings().physicalSky.GetSunDirection(sky);
        EXPECT_NEAR(std::asin(sky[2]) / kDeg, -9.0, 0.05);  // midnight, held at -9 degrees
    }
}

TEST(SceneSun, SetCurrentFrameRunsTheClock)
{
    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
    s.skyEnable = 1;
    s.endFrame = 7;
    s.SetCurrentFrame(1, nullptr);
    EXPECT_EQ(s.time, 1.0f);
    const uint32_t* t = s.EnsureGlobalSettings().timeOfDay;
    EXPECT_EQ(t[0], 7u);
    EXPECT_EQ(t[1], 8u);
    EXPECT_EQ(t[2], 34u);
    s.endFrame = 0;
    s.SetCurrentFrame(5, nullptr);
    EXPECT_EQ(t[0], 5u);
    EXPECT_EQ(t[1], 0u);
    s.skyEnable = 0;
    s.endFrame = 7;
    s.SetCurrentFrame(7, nullptr);
    EXPECT_EQ(s.time, 7.0f);
    EXPECT_EQ(t[0], 5u);

    SunKernel k(true);
    s.skyEnable = 1;
    s.SetCurrentFrame(7, &k.kernel);  // 20:00 at the default place and date
    ASSERT_NE(s.GetSun(), nullptr);
    EXPECT_EQ(Text(s.GetSun()->GetName()), Text(SunLightName));
}

}  // namespace
}  // namespace mireo
