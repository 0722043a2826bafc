#pragma once
// Input and output record of the NREL SOLPOS 2.0 solar position algorithm
// (the date given as month and day) and the computation itself.

#include <cstdint>

namespace mireo {

struct SunPositionInput {
    // Bits of the rejection set ComputeSunPosition answers.
    enum Rejection : uint32_t {
        BadYear = 1u << 0,
        BadMonth = 1u << 1,
        BadDay = 1u << 2,
        BadDayOfYear = 1u << 3,
        BadHour = 1u << 4,
        BadMinute = 1u << 5,
        BadSecond = 1u << 6,
        BadHour24Minute = 1u << 7,
        BadHour24Second = 1u << 8,
        BadTimeZone = 1u << 9,
        BadInterval = 1u << 10,
        BadLongitude = 1u << 11,
        BadLatitude = 1u << 12,
        BadTemperature = 1u << 13,
        BadPressure = 1u << 14,
        BadTilt = 1u << 15,
        BadAspect = 1u << 16,
    };
    // Output request bit: the date is given as the day of the year.
    static constexpr uint32_t kDayOfYearInput = 1u;

    // The algorithm's defaults: unset date and place, all outputs requested.
    void Init() { *this = SunPositionInput(); }

    // Inputs.
    int32_t year = -99, month = -99, day = -99, dayOfYear = -999;
    int32_t hour = -99, minute = -99, second = -99;
    int32_t interval = 0;
    uint32_t request = 0xffffffffu;
    float aspect = 180.0f;  // surface azimuth
    float latitude = -99.0f, longitude = -999.0f, timeZone = -99.0f;
    float pressure = 1013.0f, temperature = 15.0f, tilt = 0.0f;
    float solarConstant = 1367.0f, shadowBandWidth = 7.6f, shadowBandRadius = 31.7f, skyFactor = 0.04f;

    // Outputs (degrees where angles).
    float declination = 0.0f;
    float hourAngle = 0.0f;
    float zenithExtraterrestrial = 0.0f;  // no refraction
    float elevationExtraterrestrial = 0.0f;
    float refractionCorrection = 0.0f;
    float elevationRefracted = 0.0f;  // never below -9
    float zenithRefracted = 0.0f;
    float cosZenith = 0.0f;           // of the refraction-corrected zenith
    float azimuth = 0.0f;             // clockwise from north
};

// Runs the solar position computation: 0 on success, else the set of
// rejected inputs (then no output is written).
uint32_t ComputeSunPosition(SunPositionInput& input);

}  // namespace mireo
