#include "scene/SunPositionInput.h"

#include <cmath>

namespace mireo {

namespace {

constexpr double kDegToRad = M_PI / 180.0;
constexpr double kRadToDeg = 180.0 / M_PI;

// Days before each month (index 1..12), common and leap years.
constexpr int32_t kMonthStart[2][13] = {
    {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

bool IsLeapYear(int32_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

double Reduce(double value, double period)
{
    value -= period * double(int64_t(value / period));
    return value < 0.0 ? value + period : value;
}

uint32_t Validate(const SunPositionInput& in)
{
    using S = SunPositionInput;
    uint32_t bad = 0;
    const uint32_t mask = in.functionMask;
    if ((mask & S::Geometry) != 0) {
        if (in.year < 1950 || in.year > 2050) bad |= S::BadYear;
        if ((mask & S::DayNumberInput) != 0) {
            if (in.dayOfYear < 1 || in.dayOfYear > 366) bad |= S::BadDayOfYear;
        } else {
            if (in.month < 1 || in.month > 12) bad |= S::BadMonth;
            if (in.day < 1 || in.day > 31) bad |= S::BadDay;
        }
        if (in.hour < 0 || in.hour > 24) bad |= S::BadHour;
        if (in.minute < 0 || in.minute > 59) bad |= S::BadMinute;
        if (in.second < 0 || in.second > 59) bad |= S::BadSecond;
        if (in.hour == 24 && in.minute > 0) bad |= S::BadHour | S::BadMinute;
        if (in.hour == 24 && in.second > 0) bad |= S::BadHour | S::BadSecond;
        if (!(std::fabs(in.timeZone) <= 12.0f)) bad |= S::BadTimeZone;
        if (in.interval < 0 || in.interval > 28800) bad |= S::BadInterval;
        if (!(std::fabs(in.latitude) <= 90.0f)) bad |= S::BadLatitude;
        if (!(std::fabs(in.longitude) <= 180.0f)) bad |= S::BadLongitude;
    }
    if ((mask & S::Refraction) != 0) {
        if (!(std::fabs(in.temperature) <= 100.0f)) bad |= S::BadTemperature;
        if (!(in.pressure >= 0.0f && in.pressure <= 2000.0f)) bad |= S::BadPressure;
    }
    if ((mask & S::TiltedSurface) != 0) {
        if (!(std::fabs(in.tilt) <= 180.0f)) bad |= S::BadTilt;
        if (!(std::fabs(in.aspect) <= 360.0f)) bad |= S::BadAspect;
    }
    if ((mask & S::ShadowBand) != 0) {
        if (!(in.shadowBandWidth >= 1.0f && in.shadowBandWidth <= 100.0f)) bad |= S::BadShadowBandWidth;
        if (!(in.shadowBandRadius >= 1.0f && in.shadowBandRadius <= 100.0f)) bad |= S::BadShadowBandRadius;
        if (!(std::fabs(in.skyFactor) <= 1.0f)) bad |= S::BadSkyFactor;
    }
    return bad;
}

// Month and day from the day number, or the day number from them.
void ConvertDate(SunPositionInput& in)
{
    if ((in.functionMask & SunPositionInput::DayNumberInput) != 0) {
        const int32_t* start = kMonthStart[IsLeapYear(in.year) ? 1 : 0];
        int32_t m = 12;
        while (m > 1 && !(start[m] < in.dayOfYear)) {
            --m;
        }
        in.month = m;
        in.day = in.dayOfYear - start[m];
    } else if (in.month >= 1 && in.month <= 12) {
        in.dayOfYear = DayOfYear(in.day, in.month, in.year);
    }
}

}  // namespace

void SunPositionInput::Init()
{
    day = -99;
    dayOfYear = -999;
    functionMask = 0xFFFF;
    hour = -99;
    interval = 0;
    minute = -99;
    month = -99;
    second = -99;
    year = -99;
    aspect = 180.0f;
    latitude = -99.0f;
    longitude = -999.0f;
    pressure = 1013.0f;
    shadowBandWidth = 7.6f;
    shadowBandRadius = 31.7f;
    skyFactor = 0.04f;
    solarConstant = 1367.0f;
    temperature = 15.0f;
    tilt = 0.0f;
    timeZone = -99.0f;
}

int32_t DayOfYear(int32_t day, int32_t month, int32_t year)
{
    const int32_t m = month < 1 ? 1 : (month > 12 ? 12 : month);
    return day + kMonthStart[0][m] + (IsLeapYear(year) && month >= 3 ? 1 : 0);
}

uint32_t ComputeSunPosition(SunPositionInput& in)
{
    using S = SunPositionInput;
    if (const uint32_t bad = Validate(in)) {
        return bad;
    }
    ConvertDate(in);
    const uint32_t mask = in.functionMask;

    // Working values in double precision; each step stores its outputs.
    const double sinLat = std::sin(in.latitude * kDegToRad);
    const double cosLat = std::cos(in.latitude * kDegToRad);
    double declination = in.declination, hourAngle = in.hourAngle;
    double elevation = in.elevationExtraterrestrial;
    double sunsetAngle = in.sunsetHourAngle;
    double solarTimeDifference = in.solarTimeDifference;
    double zenithRefracted = in.zenithRefracted, cosZenith = in.cosZenith;
    double airMass = in.airMass;
    double normal = in.extraterrestrialNormal;

    if ((mask & S::Geometry) != 0) {
        const double dayAngle = 360.0 * (in.dayOfYear - 1) / 365.0;
        const double d = dayAngle * kDegToRad;
        in.dayAngle = float(dayAngle);
        in.earthRadiusFactor = float(1.000110 + 0.034221 * std::cos(d) + 0.001280 * std::sin(d) +
                                     0.000719 * std::cos(2.0 * d) + 0.000077 * std::sin(2.0 * d));
        const double universalTime =
            (3600.0 * in.hour + 60.0 * in.minute + in.second - in.interval / 2.0) / 3600.0 - in.timeZone;
        const int32_t delta = in.year - 1949;
        const double julianDay = 32916.5 + 365.0 * delta + double(delta / 4) + in.dayOfYear + universalTime / 24.0;
        const double eclipticTime = julianDay - 51545.0;
        const double meanLongitude = Reduce(280.460 + 0.9856474 * eclipticTime, 360.0);
        const double meanAnomaly = Reduce(357.528 + 0.9856003 * eclipticTime, 360.0);
        const double eclipticLongitude = Reduce(meanLongitude + 1.915 * std::sin(meanAnomaly * kDegToRad) +
                                                    0.020 * std::sin(2.0 * meanAnomaly * kDegToRad),
                                                360.0);
        const double obliquity = 23.439 - 4.0e-7 * eclipticTime;
        declination =
            kRadToDeg * std::asin(std::sin(obliquity * kDegToRad) * std::sin(eclipticLongitude * kDegToRad));
        double rightAscension = kRadToDeg * std::atan2(std::cos(obliquity * kDegToRad) *
                                                           std::sin(eclipticLongitude * kDegToRad),
                                                       std::cos(eclipticLongitude * kDegToRad));
        if (rightAscension < 0.0) rightAscension += 360.0;
        const double greenwich = Reduce(6.697375 + 0.0657098242 * eclipticTime + universalTime, 24.0);
        const double local = Reduce(15.0 * greenwich + in.longitude, 360.0);
        hourAngle = local - rightAscension;
        if (hourAngle < -180.0) {
            hourAngle += 360.0;
        } else if (hourAngle > 180.0) {
            hourAngle -= 360.0;
        }
        in.universalTime = float(universalTime);
        in.julianDay = float(julianDay);
        in.eclipticTime = float(eclipticTime);
        in.meanLongitude = float(meanLongitude);
        in.meanAnomaly = float(meanAnomaly);
        in.eclipticLongitude = float(eclipticLongitude);
        in.obliquity = float(obliquity);
        in.declination = float(declination);
        in.rightAscension = float(rightAscension);
        in.greenwichSiderealTime = float(greenwich);
        in.localSiderealTime = float(local);
        in.hourAngle = float(hourAngle);
    }
    const double sinDec = std::sin(declination * kDegToRad);
    const double cosDec = std::cos(declination * kDegToRad);

    if ((mask & S::Zenith) != 0) {
        double cz = sinDec * sinLat + cosDec * cosLat * std::cos(hourAngle * kDegToRad);
        cz = cz > 1.0 ? 1.0 : (cz < -1.0 ? -1.0 : cz);
        double zenith = std::acos(cz) * kRadToDeg;
        if (zenith > 99.0) zenith = 99.0;
        elevation = 90.0 - zenith;
        in.zenithExtraterrestrial = float(zenith);
        in.elevationExtraterrestrial = float(elevation);
    }
    if ((mask & S::SunsetHourAngle) != 0) {
        const double c = cosDec * cosLat;
        if (std::fabs(c) >= 0.001) {
            const double h = -sinLat * sinDec / c;
            sunsetAngle = h < -1.0 ? 180.0 : (h > 1.0 ? 0.0 : std::acos(h) * kRadToDeg);
        } else {
            const bool polarDay = (declination >= 0.0 && in.latitude > 0.0f) || (declination < 0.0 && in.latitude < 0.0f);
            sunsetAngle = polarDay ? 180.0 : 0.0;
        }
        in.sunsetHourAngle = float(sunsetAngle);
    }
    if ((mask & S::ShadowBand) != 0) {
        const double p = 0.6366198 * in.shadowBandWidth / in.shadowBandRadius * cosDec * cosDec * cosDec;
        in.shadowBandFactor = float(in.skyFactor + 1.0 / (1.0 - p * (sinLat * sinDec * sunsetAngle * kDegToRad +
                                                                     cosLat * cosDec * std::sin(sunsetAngle * kDegToRad))));
    }
    if ((mask & S::SolarTime) != 0) {
        const double trueSolarTime = 4.0 * (180.0 + hourAngle);
        solarTimeDifference = trueSolarTime - 60.0 * in.hour - in.minute - in.second / 60.0 + in.interval / 120.0;
        while (solarTimeDifference < -720.0) solarTimeDifference += 1440.0;
        while (solarTimeDifference > 720.0) solarTimeDifference -= 1440.0;
        in.trueSolarTime = float(trueSolarTime);
        in.solarTimeDifference = float(solarTimeDifference);
        in.equationOfTime = float(solarTimeDifference + 60.0 * in.timeZone - 4.0 * in.longitude);
    }
    if ((mask & S::SunriseSunset) != 0) {
        if (sunsetAngle <= 1.0) {
            in.sunrise = S::kNoSunrise, in.sunset = -S::kNoSunrise;
        } else if (sunsetAngle >= 179.0) {
            in.sunrise = -S::kNoSunrise, in.sunset = S::kNoSunrise;
        } else {
            in.sunrise = float(720.0 - 4.0 * sunsetAngle - solarTimeDifference);
            in.sunset = float(720.0 + 4.0 * sunsetAngle - solarTimeDifference);
        }
    }
    if ((mask & S::Azimuth) != 0) {
        double azimuth = 180.0;
        const double ce = std::cos(elevation * kDegToRad);
        if (std::fabs(ce * cosLat) >= 0.001) {
            double ca = (std::sin(elevation * kDegToRad) * sinLat - sinDec) / (ce * cosLat);
            ca = ca > 1.0 ? 1.0 : (ca < -1.0 ? -1.0 : ca);
            azimuth = 180.0 - std::acos(ca) * kRadToDeg;
            if (hourAngle > 0.0) azimuth = 360.0 - azimuth;
        }
        in.azimuth = float(azimuth);
    }
    if ((mask & S::Refraction) != 0) {
        double r = 0.0;
        if (elevation <= 85.0) {
            const double t = std::tan(elevation * kDegToRad);
            if (elevation >= 5.0) {
                r = 58.1 / t - 0.07 / (t * t * t) + 0.000086 / (t * t * t * t * t);
            } else if (elevation >= -0.575) {
                r = 1735.0 + elevation * (-518.2 + elevation * (103.4 + elevation * (-12.79 + elevation * 0.711)));
            } else {
                r = -20.774 / t;
            }
            r *= (in.pressure * 283.0) / (1013.0 * (273.0 + in.temperature)) / 3600.0;
        }
        double refracted = elevation + r;
        if (refracted < -9.0) refracted = -9.0;
        zenithRefracted = 90.0 - refracted;
        cosZenith = std::cos(zenithRefracted * kDegToRad);
        in.elevationRefracted = float(refracted);
        in.zenithRefracted = float(zenithRefracted);
        in.cosZenith = float(cosZenith);
    }
    if ((mask & S::AirMass) != 0) {
        if (zenithRefracted > 93.0) {
            airMass = -1.0;
            in.pressureAirMass = -1.0f;
        } else {
            airMass = 1.0 / (std::cos(zenithRefracted * kDegToRad) +
                             0.50572 * std::pow(96.07995 - zenithRefracted, -1.6364));
            in.pressureAirMass = float(airMass * in.pressure / 1013.0);
        }
        in.airMass = float(airMass);
    }
    if ((mask & S::Normalising) != 0) {
        const double denormalising = 1.031 * std::exp(-1.4 / (0.9 + 9.4 / airMass)) + 0.1;
        in.denormalisingFactor = float(denormalising);
        in.normalisingFactor = float(1.0 / denormalising);
    }
    if ((mask & S::Extraterrestrial) != 0) {
        if (cosZenith > 0.0) {
            normal = in.solarConstant * in.earthRadiusFactor;
            in.extraterrestrialNormal = float(normal);
            in.extraterrestrialHorizontal = float(normal * cosZenith);
        } else {
            normal = 0.0;
            in.extraterrestrialNormal = 0.0f;
            in.extraterrestrialHorizontal = 0.0f;
        }
    }
    if ((mask & S::TiltedSurface) != 0) {
        const double z = zenithRefracted * kDegToRad;
        const double tilt = in.tilt * kDegToRad;
        const double azimuth = in.azimuth * kDegToRad;
        const double aspect = in.aspect * kDegToRad;
        const double cosIncidence = std::cos(z) * std::cos(tilt) +
                                    std::sin(z) * std::sin(tilt) *
                                        (std::cos(azimuth) * std::cos(aspect) + std::sin(azimuth) * std::sin(aspect));
        in.cosIncidence = float(cosIncidence);
        in.extraterrestrialTilted = cosIncidence > 0.0 ? float(normal * cosIncidence) : 0.0f;
    }
    return 0;
}

}  // namespace mireo
