#include "shading/RampEvaluator.h"

#include <cmath>
#include <cstdint>
#include <new>

#include "shading/SpectralConversionTable.h"
#include "shading/TextureSettings.h"

namespace mireo {

namespace {

float Mean3(const float rgb[3]) { return (rgb[0] + rgb[1] + rgb[2]) * 0.33333334f; }

void ToSpectrum(const float rgb[3], Spectrum& out) { out.SetRgb(rgb[0], rgb[1], rgb[2]); }

}  // namespace

RampEvaluator::RampEvaluator()
{
    // The ramp runs along local X: scales (1, 0, 0) in both triples.
    space = TextureCoordinates::Local;
    for (float* scale : {coordinates.spatialScale, coordinates.uvScale}) {
        scale[0] = 1.0f;
        scale[1] = 0.0f;
        scale[2] = 0.0f;
    }
    coordinates.SetProjectionCode(1);
    TextureCoordinates::UpdateTransformFlag(coordinates);
}

RefCounted* RampEvaluator::Duplicate() const { return new (std::nothrow) RampEvaluator(*this); }

bool RampEvaluator::EnsureKey(uint32_t index)
{
    if (index >= kMaxKeys) return false;
    const uint32_t n = colors.Count();
    if (index < n) return true;
    const uint32_t added = index + 1 - n;
    if (!colors.Grow(added)) return false;
    if (!positions.Grow(added)) {
        colors.SetCount(n);
        return false;
    }
    for (uint32_t i = n; i <= index; ++i) {
        colors[i] = RampKeyColor{};
        positions[i] = 0.0f;
    }
    return true;
}

void RampEvaluator::SetKeyColor(uint32_t index, const float rgb[3])
{
    const float gamma = TextureSettings::Gamma();
    RampKeyColor& key = colors[index];
    for (int i = 0; i < 3; ++i) {
        key.stored[i] = rgb[i];
        key.linear[i] = std::pow(rgb[i], gamma);
    }
}

void RampEvaluator::RemoveKeys()
{
    colors.Destroy();
    positions.Destroy();
}

void RampEvaluator::CopySettings(const RampEvaluator& source)
{
    if (this == &source) return;
    coordinates = source.coordinates;
    space = source.space;
    adjustments = source.adjustments;
    colors = source.colors;
    positions = source.positions;
}

float RampEvaluator::LookupValue(float input)
{
    // Truncation through a 64-bit integer whose low 32 bits count.
    int64_t whole = INT64_MIN;
    if (input > -9.2233720368547758e18f && input < 9.2233720368547758e18f) whole = int64_t(input);
    const float truncated = float(uint32_t(uint64_t(whole)));
    return input - truncated - (input < 0.0f ? 1.0f : 0.0f);
}

bool RampEvaluator::Lookup(const float point[3], bool linear, float out[3]) const
{
    const uint32_t n = colors.Count();
    if (n == 0) return false;
    auto colorOf = [&](uint32_t i) { return linear ? colors[i].linear : colors[i].stored; };
    if (n == 1) {
        for (int i = 0; i < 3; ++i) out[i] = colorOf(0)[i];
        return true;
    }
    const float v = LookupValue((point[0] + point[1]) + point[2]);
    uint32_t b = 0;
    while (b < n && !(v < positions[b])) ++b;
    if (b == 0 || b == n) {
        const float* key = colorOf(b == 0 ? 0 : n - 1);
        for (int i = 0; i < 3; ++i) out[i] = key[i];
        return true;
    }
    const float low = positions[b - 1];
    const float high = positions[b];
    const float span = high - low;
    const float w0 = (high - v) / span;
    const float w1 = (v - low) / span;
    const float* a = colorOf(b - 1);
    const float* c = colorOf(b);
    for (int i = 0; i < 3; ++i) out[i] = a[i] * w0 + c[i] * w1;
    return true;
}

void RampEvaluator::EvaluateColorAt(float u, float v, float w, Spectrum& out, uint32_t,
                                    const TextureProjectionArray* projections) const
{
    float point[3], rgb[3];
    PointAtCoordinates(point, u, v, w, projections);
    if (!Lookup(point, true, rgb)) {
        out.SetZero();
        return;
    }
    ToSpectrum(rgb, out);
}

void RampEvaluator::EvaluateColor(const float[3], const ShadingPoint& shadingPoint, Spectrum& out,
                                  uint32_t code) const
{
    float point[3], rgb[3];
    PointAt(point, shadingPoint, code);
    if (!Lookup(point, true, rgb)) {
        out.SetZero();
        return;
    }
    ToSpectrum(rgb, out);
}

void RampEvaluator::GetAverageColor(Spectrum& out) const
{
    const uint32_t n = colors.Count();
    if (n == 0) {
        out.SetZero();
        return;
    }
    float sum[3] = {0.0f, 0.0f, 0.0f};
    for (const RampKeyColor& key : colors) {
        for (int i = 0; i < 3; ++i) sum[i] += key.linear[i];
    }
    for (float& c : sum) c /= float(n);
    ToSpectrum(sum, out);
}

void RampEvaluator::GetBrightestColor(Spectrum& out) const
{
    const float* best = nullptr;
    float bestY = 0.0f;
    for (const RampKeyColor& key : colors) {
        const float y = SpectralConversionTable::RgbLuminance(key.linear);
        if (y > bestY) {
            bestY = y;
            best = key.linear;
        }
    }
    if (best == nullptr) {
        out.SetZero();
        return;
    }
    ToSpectrum(best, out);
}

float RampEvaluator::EvaluateScalarAtUV(const float[2], const float point[3], uint32_t code,
                                        const TextureProjectionArray* projections) const
{
    return EvaluateScalarAt(point[0], point[1], point[2], code, projections);
}

float RampEvaluator::EvaluateScalarAt(float u, float v, float w, uint32_t,
                                      const TextureProjectionArray* projections) const
{
    float point[3], rgb[3];
    PointAtCoordinates(point, u, v, w, projections);
    return Lookup(point, false, rgb) ? Mean3(rgb) : 0.0f;
}

float RampEvaluator::EvaluateScalar(const float[3], const ShadingPoint& shadingPoint, uint32_t code) const
{
    float point[3], rgb[3];
    PointAt(point, shadingPoint, code);
    return Lookup(point, false, rgb) ? Mean3(rgb) : 0.0f;
}

float RampEvaluator::GetAverageScalar() const
{
    const uint32_t n = colors.Count();
    if (n == 0) return 0.0f;
    float sum = 0.0f;
    for (const RampKeyColor& key : colors) sum += Mean3(key.stored);
    return sum / float(n);
}

void RampEvaluator::EvaluateVectorAt(float out[3], float u, float v, float w, uint32_t,
                                     const TextureProjectionArray* projections) const
{
    float point[3];
    PointAtCoordinates(point, u, v, w, projections);
    if (!Lookup(point, false, out)) out[0] = out[1] = out[2] = 0.0f;
}

}  // namespace mireo
