#include "shading/FresnelRampEvaluator.h"

#include <cmath>
#include <new>

#include "core/foundation/ReciprocalSqrt.h"
#include "shading/SpectralConversionTable.h"

namespace mireo {

namespace {

float Clamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

void ToSpectrum(const float rgb[3], Spectrum& out) { out.SetRgb(rgb[0], rgb[1], rgb[2]); }

void HsvToRgb(float h, float v, float s, float rgb[3])
{
    if (s == 0.0f) {
        rgb[0] = rgb[1] = rgb[2] = v;
        return;
    }
    const float k = 6.0f * h;
    const float sector = std::floor(k);
    const float phi = k - sector;
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * phi);
    const float t = v * (1.0f - s * (1.0f - phi));
    float r, g, b;
    switch (int(sector)) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
    }
    rgb[0] = r, rgb[1] = g, rgb[2] = b;
}

}  // namespace

RefCounted* FresnelRampEvaluator::Duplicate() const { return new (std::nothrow) FresnelRampEvaluator(*this); }

uint32_t FresnelRampEvaluator::Encode(const float rgb[3])
{
    const uint32_t r = uint32_t(Clamp01(rgb[0]) * 2047.0f + 0.5f);
    const uint32_t g = uint32_t(Clamp01(rgb[1]) * 2047.0f + 0.5f);
    const uint32_t b = uint32_t(Clamp01(rgb[2]) * 1023.0f + 0.5f);
    return (r << 21) | (g << 10) | b;
}

uint32_t FresnelRampEvaluator::EncodeGray(float gray)
{
    const float rgb[3] = {gray, gray, gray};
    return Encode(rgb);
}

void FresnelRampEvaluator::Decode(uint32_t entry, float out[3])
{
    out[0] = float(entry >> 21) / 2047.0f;
    out[1] = float((entry >> 10) & 0x7FFu) / 2047.0f;
    out[2] = float(entry & 0x3FFu) / 1023.0f;
}

void FresnelRampEvaluator::TabulatedDirection(uint32_t j, float direction[3])
{
    float c = 1.0f - float(j) / 90.0f;
    if (c < 1e-5f) c = 1e-5f;
    direction[0] = std::sqrt(1.0f - c * c);
    direction[1] = 0.0f;
    direction[2] = c;
}

void FresnelRampEvaluator::SetLowColor(const float rgb[3])
{
    for (int i = 0; i < 3; ++i) {
        low[i] = rgb[i];
        mid[i] = (low[i] + high[i]) * 0.5f;
    }
}

void FresnelRampEvaluator::SetHighColor(const float rgb[3])
{
    for (int i = 0; i < 3; ++i) {
        high[i] = rgb[i];
        mid[i] = (low[i] + high[i]) * 0.5f;
    }
}

bool FresnelRampEvaluator::GrowCurveTable(uint32_t count)
{
    const uint32_t n = curve.Count();
    if (n >= count) return true;
    if (!OwnCurve() || !curve.Grow(count - n)) return false;
    for (uint32_t i = n; i < count; ++i) curve[i] = 0;
    return true;
}

bool FresnelRampEvaluator::OwnCurve()
{
    if (!curve.IsBorrowed()) return true;
    // Borrowed storage is never written: take a copy of our own first.
    Array<uint32_t> own;
    if (!own.Reserve(curve.Count())) return false;
    for (uint32_t entry : curve) own.Append(entry);
    curve = std::move(own);
    return true;
}

void FresnelRampEvaluator::CopySettings(const FresnelRampEvaluator& source)
{
    if (this == &source) return;
    coordinates = source.coordinates;
    space = source.space;
    adjustments = source.adjustments;
    rampType = source.rampType;
    indexOfRefraction = source.indexOfRefraction;
    exponent = source.exponent;
    for (int i = 0; i < 3; ++i) {
        low[i] = source.low[i];
        high[i] = source.high[i];
        mid[i] = source.mid[i];
    }
    curve.Destroy();
    if (curve.Reserve(source.curve.Count())) {
        for (uint32_t entry : source.curve) curve.Append(entry);
    }
}

float FresnelRampEvaluator::AnalyticValue(const float d[3]) const
{
    const float s2 = d[0] * d[0] + d[1] * d[1];
    const float l2 = s2 + d[2] * d[2];
    const float l = std::sqrt(l2);
    const float c = std::fabs(d[2]) / l;
    float v = 0.0f;
    switch (rampType) {
    case LinearIncreasing: v = 1.0f - c; break;
    case LinearDecreasing: v = c; break;
    default: {
        const float n = indexOfRefraction;
        float g = 1.0f;
        if (d[2] != 0.0f) {
            float rz = -d[2];
            float rLength = l;
            if (n != 1.0f) {
                float t = 0.0f;
                const float n2l2 = n * n * l2;
                if (s2 < n2l2) {
                    t = std::sqrt(n2l2 - s2);
                    if (d[2] * t > 0.0f) t = -t;
                }
                rz = t;
                rLength = std::sqrt(s2 + t * t);
            }
            // |L r_z / (z |r|)| with |r| through the reciprocal root.
            g = rLength > 0.0f ? std::fabs(l * rz * ReciprocalSqrt(rLength * rLength) / d[2]) : 0.0f;
        }
        if (rampType == FresnelTransmittance) {
            v = g <= 0.0f ? 0.0f : 2.0f * n * g * (1.0f / ((1.0f + n * g) * (1.0f + n * g)) + 1.0f / ((n + g) * (n + g)));
        } else {
            const float a = n * g;
            const float rs = (1.0f - a) / (1.0f + a);
            const float rp = (n - g) / (n + g);
            v = 0.5f * (rs * rs + rp * rp);
        }
        v = std::fabs(v);
        break;
    }
    }
    if (exponent != 1.0f && v > 0.0f) v = std::pow(v, exponent);
    return v;
}

void FresnelRampEvaluator::Between(float value, float rgb[3]) const
{
    for (int i = 0; i < 3; ++i) {
        if (value >= 1.0f) rgb[i] = high[i];
        else if (value <= 0.0f) rgb[i] = low[i];
        else rgb[i] = low[i] * (1.0f - value) + high[i] * value;
    }
}

void FresnelRampEvaluator::DecodeForType(uint32_t entry, float rgb[3]) const
{
    float fields[3];
    Decode(entry, fields);
    if (rampType == GrayCurve) {
        Between(fields[1], rgb);
    } else if (rampType == HsvCurves) {
        HsvToRgb(fields[0], fields[1], fields[2], rgb);
    } else {
        rgb[0] = fields[0], rgb[1] = fields[1], rgb[2] = fields[2];
    }
}

void FresnelRampEvaluator::CurveRgb(float cosine, float rgb[3]) const
{
    const uint32_t n = curve.Count();
    if (n == 0) {
        rgb[0] = rgb[1] = rgb[2] = 0.0f;
        return;
    }
    const float c = cosine < 1.0f ? cosine : 1.0f;
    if (1.0f - c <= 0.0f) {
        DecodeForType(curve[0], rgb);
        return;
    }
    const float f = float(n - 1) * (1.0f - c);
    const uint32_t i = uint32_t(f);
    if (i + 1 < n) {
        float a[3], b[3];
        DecodeForType(curve[i], a);
        DecodeForType(curve[i + 1], b);
        const float w = f - float(i);
        for (int k = 0; k < 3; ++k) rgb[k] = a[k] * (1.0f - w) + b[k] * w;
        return;
    }
    DecodeForType(curve[n - 1], rgb);
}

void FresnelRampEvaluator::EvaluateRgb(const float direction[3], float rgb[3]) const
{
    if (rampType >= GrayCurve) {
        const float l2 = direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2];
        CurveRgb(std::fabs(direction[2]) / std::sqrt(l2), rgb);
        return;
    }
    Between(AnalyticValue(direction), rgb);
}

void FresnelRampEvaluator::EvaluateColor(const float direction[3], const ShadingPoint&, Spectrum& out,
                                         uint32_t) const
{
    float rgb[3];
    EvaluateRgb(direction, rgb);
    ToSpectrum(rgb, out);
}

void FresnelRampEvaluator::EvaluateColorAt(float u, float, float, Spectrum& out, uint32_t,
                                           const TextureProjectionArray*) const
{
    const float direction[3] = {u, 0.0f, 0.1f};
    float rgb[3];
    EvaluateRgb(direction, rgb);
    ToSpectrum(rgb, out);
}

void FresnelRampEvaluator::GetAverageColor(Spectrum& out) const { ToSpectrum(mid, out); }

void FresnelRampEvaluator::GetBrightestColor(Spectrum& out) const
{
    const bool highIsBrighter = SpectralConversionTable::RgbLuminance(high) > SpectralConversionTable::RgbLuminance(low);
    ToSpectrum(highIsBrighter ? high : low, out);
}

}  // namespace mireo
