#include "scene/SunPositionInput.h"

#include <cmath>

namespace mireo {

namespace {

constexpr double kDegToRad = M_PI / 180.0;
constexpr double kRadToDeg = 180.0 / M_PI;

uint32_t Validate(const SunPositionInput& in)
{
    uint32_t bad = 0;
    if (in.year < 1950 || in.year > 2050) bad |= SunPositionInput::BadYear;
    if ((in.request & SunPositionInput::kDayOfYearInput) != 0) {
        if (in.dayOfYear < 1 || in.dayOfYear > 366) bad |= SunPositionInput::BadDayOfYear;
    } else {
        if (in.month < 1 || in.month > 12) bad |= SunPositionInput::BadMonth;
        if (in.day < 1 || in.day > 31) bad |= SunPositionInput::BadDay;
    }
    if (in.hour < 0 || in.hour > 24) bad |= SunPositionInput::BadHour;
    if (in.minute < 0 || in.minute > 59) bad |= SunPositionInput::BadMinute;
    if (in.second < 0 || in.second > 59) bad |= SunPositionInput::BadSecond;
    if (in.hour == 24 && in.minute > 0) bad |= SunPositionInput::BadHour24Minute;
    if (in.hour == 24 && in.second > 0) bad |= SunPositionInput::BadHour24Second;
    if (!(std::fabs(in.timeZone) <= 12.0f)) bad |= SunPositionInput::BadTimeZone;
    if (in.interval < 0 || in.interval > 28800) bad |= SunPositionInput::BadInterval;
    if (!(std::fabs(in.longitude) <= 180.0f)) bad |= SunPositionInput::BadLongitude;
    if (!(std::fabs(in.latitude) <= 90.0f)) bad |= SunPositionInput::BadLatitude;
    if (!(in.temperature >= -100.0f && in.temperature <= 100.0f)) bad |= SunPositionInput::BadTemperature;
    if (!(in.pressure >= 0.0f && in.pressure <= 2000.0f)) bad |= SunPositionInput::BadPressure;
    if (!(std::fabs(in.tilt) <= 180.0f)) bad |= SunPositionInput::BadTilt;
    if (!(in.aspect >= -360.0f && in.aspect <= 360.0f)) bad |= SunPositionInput::BadAspect;
    return bad;
}

int32_t DayOfYear(int32_t year, int32_t month, int32_t day)
{
    static const int32_t start[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return start[month - 1] + day + (leap && month > 2 ? 1 : 0);
}

double Reduce(double value, double period)
{
    value -= period * double(int64_t(value / period));
    return value < 0.0 ? value + period : value;
}

}  // namespace

uint32_t ComputeSunPosition(SunPositionInput& in)
{
    if (const uint32_t bad = Validate(in)) {
        return bad;
    }
    if ((in.request & SunPositionInput::kDayOfYearInput) == 0) {
        in.dayOfYear = DayOfYear(in.year, in.month, in.day);
    }

    // Julian date and the sun's ecliptic and equatorial coordinates.
    const int32_t delta = in.year - 1949;
    const int32_t leap = delta / 4;
    const double universalTime =
        (in.hour * 3600.0 + in.minute * 60.0 + in.second - in.interval / 2.0) / 3600.0 - in.timeZone;
    const double julianDay = 32916.5 + delta * 365.0 + leap + in.dayOfYear + universalTime / 24.0;
    const double eclipticTime = julianDay - 51545.0;
    const double meanLongitude = Reduce(280.460 + 0.9856474 * eclipticTime, 360.0);
    const double meanAnomaly = Reduce(357.528 + 0.9856003 * eclipticTime, 360.0);
    const double eclipticLongitude = Reduce(meanLongitude + 1.915 * std::sin(meanAnomaly * kDegToRad) +
                                                0.020 * std::sin(2.0 * meanAnomaly * kDegToRad),
                                            360.0);
    const double obliquity = 23.439 - 4.0e-7 * eclipticTime;
    const double declination =
        kRadToDeg * std::asin(std::sin(obliquity * kDegToRad) * std::sin(eclipticLongitude * kDegToRad));
    double rightAscension = kRadToDeg * std::atan2(std::cos(obliquity * kDegToRad) *
                                                       std::sin(eclipticLongitude * kDegToRad),
                                                   std::cos(eclipticLongitude * kDegToRad));
    if (rightAscension < 0.0) rightAscension += 360.0;
    const double greenwichSidereal = Reduce(6.697375 + 0.0657098242 * eclipticTime + universalTime, 24.0);
    const double localSidereal = Reduce(greenwichSidereal * 15.0 + in.longitude, 360.0);
    double hourAngle = localSidereal - rightAscension;
    if (hourAngle < -180.0) {
        hourAngle += 360.0;
    } else if (hourAngle > 180.0) {
        hourAngle -= 360.0;
    }

    // Zenith angle without refraction, limited to 99 degrees.
    const double sinLat = std::sin(in.latitude * kDegToRad), cosLat = std::cos(in.latitude * kDegToRad);
    const double sinDec = std::sin(declination * kDegToRad), cosDec = std::cos(declination * kDegToRad);
    double cz = sinDec * sinLat + cosDec * cosLat * std::cos(hourAngle * kDegToRad);
    cz = cz > 1.0 ? 1.0 : (cz < -1.0 ? -1.0 : cz);
    double zenith = std::acos(cz) * kRadToDeg;
    if (zenith > 99.0) zenith = 99.0;
    const double elevation = 90.0 - zenith;

    // Azimuth, clockwise from north.
    double azimuth = 180.0;
    const double cosElevLat = std::cos(elevation * kDegToRad) * cosLat;
    if (std::fabs(cosElevLat) >= 0.001) {
        double ca = (std::sin(elevation * kDegToRad) * sinLat - sinDec) / cosElevLat;
        ca = ca > 1.0 ? 1.0 : (ca < -1.0 ? -1.0 : ca);
        azimuth = 180.0 - std::acos(ca) * kRadToDeg;
        if (hourAngle > 0.0) azimuth = 360.0 - azimuth;
    }

    // Atmospheric refraction for the pressure and temperature.
    double correction = 0.0;
    if (elevation <= 85.0) {
        const double t = std::tan(elevation * kDegToRad);
        if (elevation >= 5.0) {
            correction = 58.1 / t - 0.07 / (t * t * t) + 0.000086 / (t * t * t * t * t);
        } else if (elevation >= -0.575) {
            correction = 1735.0 + elevation * (-518.2 + elevation * (103.4 + elevation * (-12.79 + elevation * 0.711)));
        } else {
            correction = -20.774 / t;
        }
        correction *= (in.pressure * 283.0) / (1013.0 * (273.0 + in.temperature)) / 3600.0;
    }
    double elevationRefracted = elevation + correction;
    if (elevationRefracted < -9.0) elevationRefracted = -9.0;
    const double zenithRefracted = 90.0 - elevationRefracted;

    in.declination = float(declination);
    in.hourAngle = float(hourAngle);
    in.zenithExtraterrestrial = float(zenith);
    in.elevationExtraterrestrial = float(elevation);
    in.refractionCorrection = float(correction);
    in.elevationRefracted = float(elevationRefracted);
    in.zenithRefracted = float(zenithRefracted);
    in.cosZenith = float(std::cos(zenithRefracted * kDegToRad));
    in.azimuth = float(azimuth);
    return 0;
}

}  // namespace mireo
