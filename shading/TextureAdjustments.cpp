#include "shading/TextureAdjustments.h"

#include <cmath>

#include "core/object/Variant.h"
#include "shading/TextureSettings.h"

namespace mireo {

namespace {

constexpr const char* kNames[TextureAdjustments::kNameCount] = {
    "Invert",     "Gamma",    "Red",       "Green",     "Blue",      "Saturation",
    "Brightness", "Contrast", "Clamp Min", "Clamp Max", "Complement"};

// The complement names by mask, in the order the option list shows them.
struct ComplementName {
    const char* name;
    uint8_t mask;
};
constexpr ComplementName kComplementNames[] = {{"None", 0},       {"All", 255},     {"Red", 1},
                                               {"Green", 2},      {"Blue", 4},      {"Red-Green", 3},
                                               {"Red-Blue", 5},   {"Green-Blue", 6}};

float RealOf(const Variant& value)
{
    float number = 0.0f;
    return value.GetReal(number) ? number : 0.0f;
}

float Complemented(float c)
{
    return c < 1.0f ? 1.0f - c : 0.0f;
}

float GammaExponent(float g)
{
    return g > 0.0f ? 1.0f / (1.0f + 2.0f * g) : 1.0f - 2.0f * g;
}

}  // namespace

void TextureAdjustments::AppendNames(StringArray& out)
{
    for (const char* name : kNames) out.Append(String(name));
}

String TextureAdjustments::NameAt(uint32_t index)
{
    return index < kNameCount ? String(kNames[index]) : String();
}

void TextureAdjustments::AppendComplementOptions(StringArray& out)
{
    for (const ComplementName& entry : kComplementNames) out.Append(String(entry.name));
}

uint32_t TextureAdjustments::DisplayFlags(uint32_t index)
{
    return index == 8 || index == 9 ? 33u : index < kNameCount ? 1u : 0u;
}

bool TextureAdjustments::GetRange(const String& name, float& minimum, float& maximum, float& step)
{
    for (uint32_t i = 1; i <= 7; ++i) {
        if (name.EqualsExact(kNames[i])) {
            minimum = -100.0f, maximum = 100.0f, step = 1.0f;
            return true;
        }
    }
    return false;
}

bool TextureAdjustments::Get(const String& name, Variant& value) const
{
    const float* percentages[] = {&gamma, &red, &green, &blue, &saturation, &brightness, &contrast};
    for (uint32_t i = 1; i <= 7; ++i) {
        if (name.EqualsExact(kNames[i])) {
            value = Variant::FromReal(*percentages[i - 1] * 100.0f);
            return true;
        }
    }
    if (name.EqualsExact("Invert")) {
        value = Variant::FromBoolean(invert != 0);
    } else if (name.EqualsExact("Clamp Min")) {
        value = Variant::FromReal(clampMin);
    } else if (name.EqualsExact("Clamp Max")) {
        value = Variant::FromReal(clampMax);
    } else if (name.EqualsExact("Complement")) {
        // Masks without a name leave the value as it is.
        for (const ComplementName& entry : kComplementNames) {
            if (entry.mask == complementFlags) {
                value = Variant::FromText(entry.name);
                break;
            }
        }
    } else if (name.EqualsExact("Complement Flags")) {
        value = Variant::FromInteger(complementFlags);
    } else {
        return false;
    }
    return true;
}

bool TextureAdjustments::Set(const String& name, const Variant& value)
{
    float* percentages[] = {&gamma, &red, &green, &blue, &saturation, &brightness, &contrast};
    for (uint32_t i = 1; i <= 7; ++i) {
        if (name.EqualsExact(kNames[i])) {
            float fraction = RealOf(value) * 0.01f;
            fraction = fraction < -1.0f ? -1.0f : (fraction > 1.0f ? 1.0f : fraction);
            if (std::isnan(fraction)) fraction = 0.0f;
            *percentages[i - 1] = fraction;
            UpdateIdentity();
            return true;
        }
    }
    if (name.EqualsExact("Invert") || name.EqualsExact("Inverted")) {
        bool flag = false;
        value.GetBoolean(flag);
        invert = flag ? 1 : 0;
    } else if (name.EqualsExact("Clamp Min")) {
        clampMin = RealOf(value);
    } else if (name.EqualsExact("Clamp Max")) {
        clampMax = RealOf(value);
    } else if (name.EqualsExact("Complement")) {
        if (value.GetKind() == VariantKind::Boolean) {
            complementFlags = value.BooleanValue() != 0 ? kComplementAll : 0;
            return true;
        }
        if (value.GetKind() != VariantKind::String) {
            return false;
        }
        for (const ComplementName& entry : kComplementNames) {
            if (value.GetString().EqualsExact(entry.name)) {
                complementFlags = entry.mask;
                return true;
            }
        }
        return false;
    } else if (name.EqualsExact("Complement Flags")) {
        int32_t mask = 0;
        value.GetInteger(mask);
        complementFlags = uint8_t(mask & 0xFF);
        return true;
    } else {
        return false;
    }
    UpdateIdentity();
    return true;
}

void TextureAdjustments::ApplyTone(float c[3]) const
{
    const float shifts[3] = {red, green, blue};
    for (int i = 0; i < 3; ++i) {
        const float k = shifts[i];
        if (k > 0.0f) {
            c[i] = k + (1.0f - k) * c[i];
        } else if (k < 0.0f) {
            c[i] = c[i] * (1.0f + k);
        }
    }
    if (saturation != 0.0f) {
        const int m = c[0] > c[1] && c[0] > c[2] ? 0 : (c[1] > c[2] ? 1 : 2);
        for (int i = 0; i < 3; ++i) {
            if (i == m) continue;
            c[i] = saturation > 0.0f ? c[i] * (1.0f - saturation) : c[i] * (1.0f + saturation) - saturation * c[m];
        }
    }
    if (brightness != 0.0f) {
        const float factor = 1.0f + 0.99609375f * brightness;
        for (int i = 0; i < 3; ++i) c[i] *= factor;
    }
    if (contrast != 0.0f) {
        for (int i = 0; i < 3; ++i) c[i] = (c[i] - 0.5f) * (1.0f + contrast) + 0.5f;
    }
}

void TextureAdjustments::Apply(const float rgb[3], Spectrum& out) const
{
    float c[3] = {rgb[0], rgb[1], rgb[2]};
    if (identity == 0) {
        const float textureGamma = TextureSettings::Gamma();
        const float exponent = gamma != 0.0f ? GammaExponent(gamma) : 1.0f;
        for (int i = 0; i < 3; ++i) {
            if (invert != 0) {
                c[i] = Complemented(std::pow(c[i], 1.0f / textureGamma));
                if (gamma != 0.0f) c[i] = std::pow(c[i], exponent);
            } else {
                c[i] = std::pow(c[i], exponent / textureGamma);
            }
        }
        ApplyTone(c);
        for (int i = 0; i < 3; ++i) {
            const float clamped = c[i] < clampMax ? c[i] : clampMax;
            c[i] = std::pow(clamped > clampMin ? clamped : clampMin, textureGamma);
        }
    }
    out.SetRgb(c[0], c[1], c[2]);
    if (complementFlags != 0) {
        for (int band = 0; band < Spectrum::kBands; ++band) {
            if (complementFlags == kComplementAll || (complementFlags & (1u << band)) != 0) {
                out.values[band] = Complemented(out.values[band]);
            }
        }
    }
}

void TextureAdjustments::ApplyDisplay(const float rgb[3], float out[3]) const
{
    for (int i = 0; i < 3; ++i) out[i] = rgb[i];
    if (identity == 0) {
        for (int i = 0; i < 3; ++i) {
            if (invert != 0) out[i] = Complemented(out[i]);
            if (gamma != 0.0f) out[i] = std::pow(out[i], GammaExponent(gamma));
        }
        ApplyTone(out);
        for (int i = 0; i < 3; ++i) {
            const float clamped = out[i] < clampMax ? out[i] : clampMax;
            out[i] = clamped > clampMin ? clamped : clampMin;
        }
    }
    if (complementFlags != 0) {
        for (int i = 0; i < 3; ++i) {
            if (complementFlags == kComplementAll || (complementFlags & (1u << i)) != 0) {
                out[i] = Complemented(out[i]);
            }
        }
    }
}

float TextureAdjustments::ApplyScalar(const float rgb[3]) const
{
    float out[3];
    ApplyDisplay(rgb, out);
    return (out[0] + out[1] + out[2]) * 0.33333334f;
}

}  // namespace mireo
