#include "shading/BitmapEvaluator.h"

#include <cmath>
#include <new>

#include "core/object/ShadingPoint.h"
#include "core/object/TexelTaps.h"
#include "core/object/TextureCoordinates.h"
#include "shading/TextureSettings.h"

namespace mireo {

namespace {

// Nearest or bilinear triple of a high dynamic range image.
template <class Pixel, class Decode>
void SampleHdr(const PixelImage<Pixel>& image, float out[3], const float uv[2], uint32_t mode, bool repeatU,
               bool repeatV, Decode decode)
{
    out[0] = out[1] = out[2] = 0.0f;
    if (!image.HasPixels()) return;
    if (mode == 0) {
        decode(out, image.At(NearestTexel(uv[1], image.rows, repeatV), NearestTexel(uv[0], image.columns, repeatU)));
        return;
    }
    const Taps u = AxisTaps(uv[0], image.columns, repeatU);
    const Taps v = AxisTaps(uv[1], image.rows, repeatV);
    const float weights[4] = {(1.0f - u.weight) * (1.0f - v.weight), (1.0f - u.weight) * v.weight,
                              u.weight * (1.0f - v.weight), u.weight * v.weight};
    const Pixel* corners[4] = {&image.At(v.lower, u.lower), &image.At(v.upper, u.lower),
                               &image.At(v.lower, u.upper), &image.At(v.upper, u.upper)};
    for (int k = 0; k < 4; ++k) {
        float colour[3];
        decode(colour, *corners[k]);
        for (int c = 0; c < 3; ++c) out[c] += weights[k] * colour[c];
    }
}

void DecodeRgbe(float out[3], const RgbePixel& pixel)
{
    if (pixel.exponent == 0) {
        out[0] = out[1] = out[2] = 0.0f;
        return;
    }
    const double scale = std::pow(2.0, int(pixel.exponent) - 136);
    out[0] = float(pixel.red * scale);
    out[1] = float(pixel.green * scale);
    out[2] = float(pixel.blue * scale);
}

void DecodeFloat(float out[3], const FloatRgbPixel& pixel)
{
    out[0] = pixel.red, out[1] = pixel.green, out[2] = pixel.blue;
}

// The 8-bit store the lookups read: grey when it has pixels and is asked for
// or the colour store is empty.
const LockedPixelBuffer<uint8_t>* ChooseGrey(const BitmapEntry& entry, bool useGrey)
{
    const BitmapGray8* grey = entry.grey.Get();
    const PreviewBitmap* colour = entry.colour.Get();
    const bool colourEmpty = colour == nullptr || !colour->image.HasPixels();
    if (grey != nullptr && grey->image.HasPixels() && (useGrey || colourEmpty)) return grey;
    return nullptr;
}

}  // namespace

bool BitmapEvaluator::HasPixels() const
{
    const BitmapEntry* e = entry.Get();
    return e != nullptr && ((e->colour && e->colour->image.HasPixels()) || (e->grey && e->grey->image.HasPixels()) ||
                            (e->rgbe && e->rgbe->image.HasPixels()) || (e->floatRgb && e->floatRgb->image.HasPixels()));
}

RefCounted* BitmapEvaluator::Duplicate() const { return new (std::nothrow) BitmapEvaluator(*this); }

void BitmapEvaluator::SampleColor(const BitmapEntry* entry, float out[3], bool useGrey, const float uv[2],
                                  uint32_t mode, float footprint, bool repeatU, bool repeatV, bool decode)
{
    out[0] = out[1] = out[2] = 0.0f;
    if (entry == nullptr) return;
    if (entry->rgbe) {
        SampleHdr(entry->rgbe->image, out, uv, mode, repeatU, repeatV, DecodeRgbe);
        return;
    }
    if (entry->floatRgb) {
        SampleHdr(entry->floatRgb->image, out, uv, mode, repeatU, repeatV, DecodeFloat);
        return;
    }
    if (const LockedPixelBuffer<uint8_t>* grey = ChooseGrey(*entry, useGrey)) {
        grey->Sample(out, uv, mode, footprint, repeatU, repeatV, decode);
    } else if (entry->colour) {
        entry->colour->Sample(out, uv, mode, footprint, repeatU, repeatV, decode);
    }
}

void BitmapEvaluator::AdjustColor(float rgb[3], const TextureAdjustments& a, float gamma)
{
    for (int i = 0; i < 3; ++i) {
        float& c = rgb[i];
        if (a.invert != 0) {
            c = powf(c, 1.0f / gamma);
            c = c >= 1.0f ? 0.0f : 1.0f - c;
            if (a.gamma != 0.0f) {
                const float e = a.gamma > 0.0f ? 1.0f / (1.0f + 2.0f * a.gamma) : 1.0f - 2.0f * a.gamma;
                c = powf(c, e);
            }
        } else {
            const float e =
                a.gamma > 0.0f ? 1.0f / ((1.0f + 2.0f * a.gamma) * gamma) : (1.0f - 2.0f * a.gamma) / gamma;
            c = powf(c, e);
        }
    }
    const float lift[3] = {a.red, a.green, a.blue};
    for (int i = 0; i < 3; ++i) {
        const float v = lift[i];
        if (v > 0.0f) {
            rgb[i] = v + (1.0f - v) * rgb[i];
        } else if (v < 0.0f) {
            rgb[i] = rgb[i] * (1.0f + v);
        }
    }
    if (a.saturation != 0.0f) {
        const float r = rgb[0], g = rgb[1], b = rgb[2];
        int m;
        if (r > g) {
            m = r > b ? 0 : 2;
        } else {
            m = g > b ? 1 : 2;
        }
        const float s = a.saturation;
        const float cm = rgb[m];
        for (int i = 0; i < 3; ++i) {
            if (i == m) continue;
            rgb[i] = s > 0.0f ? rgb[i] * (1.0f - s) : rgb[i] * (1.0f + s) - cm * s;
        }
    }
    if (a.brightness != 0.0f) {
        for (int i = 0; i < 3; ++i) rgb[i] *= 1.0f + 0.99609375f * a.brightness;
    }
    if (a.contrast != 0.0f) {
        for (int i = 0; i < 3; ++i) rgb[i] = (rgb[i] - 0.5f) * (1.0f + a.contrast) + 0.5f;
    }
    for (int i = 0; i < 3; ++i) {
        const float c = std::fmax(a.clampMin, std::fmin(rgb[i], a.clampMax));
        rgb[i] = powf(c, gamma);
    }
}

void BitmapEvaluator::ComplementBands(float* values, uint32_t count, uint8_t flags)
{
    if (flags == 0) return;
    for (uint32_t i = 0; i < count; ++i) {
        if (flags != 255 && (i >= 8 || (flags & (1u << i)) == 0)) continue;
        values[i] = values[i] >= 1.0f ? 0.0f : 1.0f - values[i];
    }
}

void BitmapEvaluator::Finish(float rgb[3], Spectrum& out) const
{
    if (adjustments.identity == 0) AdjustColor(rgb, adjustments, TextureSettings::Gamma());
    out.SetRgb(rgb[0], rgb[1], rgb[2]);
    ComplementBands(out.values, Spectrum::kBands, adjustments.complementFlags);
}

void BitmapEvaluator::ColorAt(float u, float v, float footprint, Spectrum& out) const
{
    if (repeat == 0 && (u < 0.0f || u > 1.0f || v < 0.0f || v > 1.0f)) {
        for (float& value : out.values) value = 0.0f;
        return;
    }
    const float uv[2] = {u, v};
    float rgb[3];
    SampleColor(entry.Get(), rgb, useGrey != 0, uv, interpolation, footprint, true, true, true);
    Finish(rgb, out);
}

void BitmapEvaluator::EvaluateColorAt(float u, float v, float, Spectrum& out, uint32_t,
                                      const TextureProjectionArray* projections) const
{
    float uv[2] = {u, v};
    TextureCoordinates::TransformUV(coordinates, projections, uv);
    ColorAt(uv[0], uv[1], 0.0f, out);
}

void BitmapEvaluator::EvaluateColorAtUV(const float uvIn[2], const float[3], Spectrum& out, uint32_t,
                                        const TextureProjectionArray* projections) const
{
    float uv[2] = {uvIn[0], uvIn[1]};
    TextureCoordinates::TransformUV(coordinates, projections, uv);
    ColorAt(uv[0], uv[1], 0.0f, out);
}

void BitmapEvaluator::EvaluateColor(const float[3], const ShadingPoint& point, Spectrum& out, uint32_t code) const
{
    float uv[2];
    float footprint = 0.0f;
    point.GetTextureUV(uv, coordinates, code, &footprint);
    ColorAt(uv[0], uv[1], footprint, out);
}

void BitmapEvaluator::GetAverageColor(Spectrum& out) const
{
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    const BitmapEntry* e = entry.Get();
    if (e != nullptr) {
        const float* source = nullptr;
        if (e->rgbe) {
            source = e->rgbe->averageColour;
        } else if (e->floatRgb) {
            source = e->floatRgb->averageColour;
        } else if (const LockedPixelBuffer<uint8_t>* grey = ChooseGrey(*e, useGrey != 0)) {
            source = grey->linearAverage;
        } else if (e->colour) {
            source = e->colour->linearAverage;
        }
        if (source != nullptr) rgb[0] = source[0], rgb[1] = source[1], rgb[2] = source[2];
    }
    Finish(rgb, out);
}

void BitmapEvaluator::GetBrightestColor(Spectrum& out) const
{
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    const BitmapEntry* e = entry.Get();
    if (e != nullptr) {
        const float* source = nullptr;
        if (e->rgbe) {
            source = e->rgbe->brightestColour;
        } else if (e->floatRgb) {
            source = e->floatRgb->brightestColour;
        } else if (const LockedPixelBuffer<uint8_t>* grey = ChooseGrey(*e, useGrey != 0)) {
            source = grey->brightestLinear;
        } else if (e->colour) {
            source = e->colour->brightestLinear;
        }
        if (source != nullptr) rgb[0] = source[0], rgb[1] = source[1], rgb[2] = source[2];
    }
    Finish(rgb, out);
}

}  // namespace mireo
