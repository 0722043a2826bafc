#pragma once
// The solar position and intensity computation of NREL's SOLPOS 2.0
// (valid 1950 to 2050): one record carries the inputs and receives every
// output. Angles are degrees (latitude north, longitude east, time zone
// hours east, azimuth clockwise from north); times of day are minutes from
// local midnight.

#include <cstdint>

namespace mireo {

struct SunPositionInput {
    // Bits of the error set ComputeSunPosition answers.
    enum Rejection : uint32_t {
        BadYear = 1u << 0,
        BadMonth = 1u << 1,
        BadDay = 1u << 2,
        BadDayOfYear = 1u << 3,
        BadHour = 1u << 4,
        BadMinute = 1u << 5,
        BadSecond = 1u << 6,
        BadTimeZone = 1u << 7,
        BadInterval = 1u << 8,
        BadLatitude = 1u << 9,
        BadLongitude = 1u << 10,
        BadTemperature = 1u << 11,
        BadPressure = 1u << 12,
        BadTilt = 1u << 13,
        BadAspect = 1u << 14,
        BadShadowBandWidth = 1u << 15,
        BadShadowBandRadius = 1u << 16,
        BadSkyFactor = 1u << 17,
    };
    // Steps of the function mask, run in the order listed (extraterrestrial
    // irradiance before the tilted surface).
    enum Step : uint32_t {
        DayNumberInput = 0x0001,
        Geometry = 0x0002,
        Zenith = 0x0004,
        SunsetHourAngle = 0x0008,
        ShadowBand = 0x0010,
        SolarTime = 0x0020,
        SunriseSunset = 0x0040,
        Azimuth = 0x0080,
        Refraction = 0x0100,
        AirMass = 0x0200,
        Normalising = 0x0400,
        TiltedSurface = 0x0800,
        Extraterrestrial = 0x1000,
    };
    // What sunrise and sunset read when the sun never rises or never sets.
    static constexpr float kNoSunrise = 2999.0f;

    // Inputs at their defaults and the sentinels that fail validation until
    // the caller sets them; outputs are left as they are.
    void Init();

    // Integers.
    int32_t day = 0;
    int32_t dayOfYear = 0;
    uint32_t functionMask = 0;
    int32_t hour = 0;
    int32_t interval = 0;  // seconds: the time ends a measuring interval
    int32_t minute = 0;
    int32_t month = 0;
    int32_t second = 0;
    int32_t year = 0;

    // Floats.
    float airMass = 0.0f;
    float pressureAirMass = 0.0f;
    float aspect = 0.0f;
    float azimuth = 0.0f;
    float cosIncidence = 0.0f;
    float cosZenith = 0.0f;  // of the refracted zenith angle
    float dayAngle = 0.0f;
    float declination = 0.0f;
    float eclipticLongitude = 0.0f;
    float obliquity = 0.0f;
    float eclipticTime = 0.0f;
    float elevationExtraterrestrial = 0.0f;  // without refraction
    float elevationRefracted = 0.0f;
    float equationOfTime = 0.0f;
    float earthRadiusFactor = 0.0f;
    float extraterrestrialHorizontal = 0.0f;
    float extraterrestrialNormal = 0.0f;
    float extraterrestrialTilted = 0.0f;
    float greenwichSiderealTime = 0.0f;
    float hourAngle = 0.0f;
    float julianDay = 0.0f;  // minus 2 400 000
    float latitude = 0.0f;
    float longitude = 0.0f;
    float localSiderealTime = 0.0f;
    float meanAnomaly = 0.0f;
    float meanLongitude = 0.0f;
    float rightAscension = 0.0f;
    float pressure = 0.0f;  // mb
    float normalisingFactor = 0.0f;
    float shadowBandFactor = 0.0f;
    float shadowBandWidth = 0.0f;
    float shadowBandRadius = 0.0f;
    float skyFactor = 0.0f;
    float solarConstant = 0.0f;
    float sunsetHourAngle = 0.0f;
    float sunrise = 0.0f;
    float sunset = 0.0f;
    float temperature = 0.0f;  // degrees C
    float tilt = 0.0f;
    float timeZone = 0.0f;
    float trueSolarTime = 0.0f;
    float solarTimeDifference = 0.0f;
    float denormalisingFactor = 0.0f;
    float universalTime = 0.0f;
    float zenithExtraterrestrial = 0.0f;  // without refraction
    float zenithRefracted = 0.0f;
};

// Validates the inputs the mask's steps need and runs those steps: 0, or the
// set of input errors (then nothing is computed).
uint32_t ComputeSunPosition(SunPositionInput& input);

// Day of the year (1 = 1 January) by the Gregorian leap-year rule.
int32_t DayOfYear(int32_t day, int32_t month, int32_t year);

}  // namespace mireo
