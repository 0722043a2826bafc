#include "scene/SimpleToneMapping.h"

#include <cmath>
#include <new>

#include "core/object/FilmChannel.h"
#include "core/object/FilmColorSpace.h"
#include "core/object/Variant.h"

namespace mireo {

namespace {

const char* const kMethodNames[5] = {"None", "Simple", "Linear", "Exponential", "Exponential HSV"};
const char* const kParameterNames[8] = {"Enabled",         "Method",           "Exposure",           "Gamma",
                                        "Dark Multiplier", "Bright Multiplier", "Reverse Correction", "Reverse Gamma"};

// 1 - exp(-v x dark) x bright.
float Exponential(float v, float dark, float bright) { return 1.0f - std::exp(-v * dark) * bright; }

void ExponentialHsv(float rgb[3], float dark, float bright)
{
    const float r = rgb[0], g = rgb[1], b = rgb[2];
    const float value = std::fmax(r, std::fmax(g, b));
    const float low = std::fmin(r, std::fmin(g, b));
    const float delta = value - low;
    float saturation = 0.0f;
    float hue = 0.0f;
    if (value != 0.0f) {
        saturation = delta / value;
        if (delta != 0.0f) {
            if (r == value) {
                hue = (g - b) / delta;
            } else if (g == value) {
                hue = (b - r) / delta + 2.0f;
            } else {
                hue = (r - g) / delta + 4.0f;
            }
            hue *= 60.0f;
            if (hue < 0.0f) {
                hue += 360.0f;
            }
        }
    }
    const float v = Exponential(value, dark, bright);
    if (saturation == 0.0f) {
        rgb[0] = rgb[1] = rgb[2] = v;
        return;
    }
    const float sector = std::floor(hue / 60.0f);
    // Hue lies in [0, 360], so the sector fits an int (NaN takes the last case).
    const int i = sector >= 0.0f && sector <= 6.0f ? int(sector) : 5;
    const float f = hue / 60.0f - float(i);
    const float p = (1.0f - saturation) * v;
    const float q = (1.0f - saturation * f) * v;
    const float t = (1.0f - saturation * (1.0f - f)) * v;
    switch (i) {
    case 0: rgb[0] = v, rgb[1] = t, rgb[2] = p; break;
    case 1: rgb[0] = q, rgb[1] = v, rgb[2] = p; break;
    case 2: rgb[0] = p, rgb[1] = v, rgb[2] = t; break;
    case 3: rgb[0] = p, rgb[1] = q, rgb[2] = v; break;
    case 4: rgb[0] = t, rgb[1] = p, rgb[2] = v; break;
    default: rgb[0] = v, rgb[1] = p, rgb[2] = q; break;
    }
}

}  // namespace

Object* SimpleToneMapping::Create()
{
    auto* filter = new (std::nothrow) SimpleToneMapping();
    if (filter != nullptr) {
        filter->SetName(String(GetModuleName()));
    }
    return filter;
}

void SimpleToneMapping::Clone(ObjectRef& out) const
{
    auto* copy = new (std::nothrow) SimpleToneMapping();
    if (copy == nullptr) {
        out.Release();
        return;
    }
    copy->SetName(GetLabelConst());
    copy->enabled = enabled;
    copy->reverseCorrection = reverseCorrection;
    copy->method = method;
    copy->reverseGamma = reverseGamma;
    copy->gamma = gamma;
    copy->exposure = exposure;
    copy->darkMultiplier = darkMultiplier;
    copy->brightMultiplier = brightMultiplier;
    out.ResetNew(copy);
}

StringArray SimpleToneMapping::GetParameterNames(ObjectStack*)
{
    StringArray names;
    for (const char* name : kParameterNames) {
        names.Append(String(name));
    }
    return names;
}

bool SimpleToneMapping::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    if (name.EqualsExact("Enabled")) {
        value = Variant::FromBoolean(enabled);
    } else if (name.EqualsExact("Method")) {
        if (method < ToneMappingNone || method > ToneMappingExponentialHsv) {
            return false;
        }
        value = Variant::FromText(kMethodNames[method]);
    } else if (name.EqualsExact("Exposure")) {
        value = Variant::FromReal(exposure);
    } else if (name.EqualsExact("Gamma")) {
        value = Variant::FromReal(gamma);
    } else if (name.EqualsExact("Dark Multiplier")) {
        value = Variant::FromReal(darkMultiplier);
    } else if (name.EqualsExact("Bright Multiplier")) {
        value = Variant::FromReal(brightMultiplier);
    } else if (name.EqualsExact("Reverse Correction")) {
        value = Variant::FromBoolean(reverseCorrection);
    } else if (name.EqualsExact("Reverse Gamma")) {
        value = Variant::FromReal(reverseGamma);
    } else {
        return false;
    }
    return true;
}

bool SimpleToneMapping::SetParameter(const String& name, const Variant& value, ObjectStack*)
{
    float real = 0.0f;
    bool flag = false;
    if (name.EqualsExact("Enabled")) {
        value.GetBoolean(flag);
        enabled = flag;
    } else if (name.EqualsExact("Method")) {
        if (value.GetTypeCode() != uint32_t(VariantKind::String)) {
            return false;
        }
        for (int32_t i = 0; i < 5; ++i) {
            if (value.GetString().EqualsExact(kMethodNames[i])) {
                method = i;
                return true;
            }
        }
        return false;
    } else if (name.EqualsExact("Exposure")) {
        value.GetReal(real);
        exposure = real;
    } else if (name.EqualsExact("Gamma")) {
        value.GetReal(real);
        gamma = real;
    } else if (name.EqualsExact("Dark Multiplier")) {
        value.GetReal(real);
        darkMultiplier = real;
    } else if (name.EqualsExact("Bright Multiplier")) {
        value.GetReal(real);
        brightMultiplier = real;
    } else if (name.EqualsExact("Reverse Correction")) {
        value.GetBoolean(flag);
        reverseCorrection = flag;
    } else if (name.EqualsExact("Reverse Gamma")) {
        value.GetReal(real);
        reverseGamma = real;
    } else if (name.EqualsExact("Gamma Correction")) {
        value.GetReal(real);
        reverseGamma = 2.2f;
        gamma = 0.45454544f * real;
    } else {
        return false;
    }
    return true;
}

StringArray SimpleToneMapping::GetParameterOptions(const String& name, ObjectStack*)
{
    StringArray options;
    if (name.EqualsExact("Method")) {
        for (const char* text : kMethodNames) {
            options.Append(String(text));
        }
    }
    return options;
}

float* SimpleToneMapping::Apply(float out[3], const float in[3])
{
    float rgb[3] = {in[0], in[1], in[2]};
    if (reverseCorrection) {
        for (float& c : rgb) {
            if (reverseGamma == 1.0f) {
                c = c > 0.0f ? c : 0.0f;
            } else {
                c = c > 0.0f ? std::pow(c, 1.0f / reverseGamma) : 0.0f;
            }
        }
    }
    switch (method) {
    case ToneMappingSimple:
        for (float& c : rgb) {
            if (c <= 0.0f) {
                c = 0.0f;
            } else {
                c = gamma == 1.0f ? c * exposure : std::pow(c, 1.0f / gamma) * exposure;
            }
        }
        break;
    case ToneMappingLinear: {
        const float mean = (rgb[0] + rgb[1] + rgb[2]) * 0.33333f;
        const float k = brightMultiplier * mean + darkMultiplier * std::fmax(0.0f, 1.0f - mean);
        for (float& c : rgb) {
            c *= k;
        }
        break;
    }
    case ToneMappingExponential:
        for (float& c : rgb) {
            c = Exponential(c, darkMultiplier, brightMultiplier);
        }
        break;
    case ToneMappingExponentialHsv:
        ExponentialHsv(rgb, darkMultiplier, brightMultiplier);
        break;
    default:
        break;
    }
    out[0] = rgb[0], out[1] = rgb[1], out[2] = rgb[2];
    return out;
}

bool SimpleToneMapping::ProcessChannel(FilmChannel& channel)
{
    if (!enabled || (channel.type != 0 && channel.type != 1) || channel.height == 0 || !channel.HoldsLayout()) {
        return true;
    }
    for (uint64_t row = 0; row < channel.height; ++row) {
        for (uint64_t column = 0; column < channel.width; ++column) {
            float* element = channel.ElementAt(row, column);
            float rgb[3];
            if (channel.type == 1) {
                XyzToRgb(element, rgb);
            } else {
                rgb[0] = element[0], rgb[1] = element[1], rgb[2] = element[2];
            }
            float mapped[3];
            Apply(mapped, rgb);
            if (channel.type == 1) {
                RgbToXyz(mapped, element);
            } else {
                element[0] = mapped[0], element[1] = mapped[1], element[2] = mapped[2];
            }
        }
    }
    return true;
}

}  // namespace mireo
