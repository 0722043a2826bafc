#include <algorithm>
#include <cmath>

#include "core/foundation/Spectrum.h"
#include "scene/FloatRgbImage.h"
#include "scene/GlobalSettings.h"
#include "core/object/BitmapEntry.h"

namespace mireo {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kInverseTwoPi = 0.15915494f;
constexpr float kInversePi = 0.31830987f;
constexpr float kTwoOverPi = 0.63661975f;
constexpr float kDegreesToRadians = 0.017453292f;

// Sky-frame coordinates of a world direction: its dot products with the
// frame's axes (origin and scale ignored).
void SkyLocal(const Frame& frame, const float d[3], float out[3])
{
    if (frame.mode == FrameMode::Identity) {
        out[0] = d[0], out[1] = d[1], out[2] = d[2];
        return;
    }
    out[0] = frame.axisX[0] * d[0] + frame.axisX[1] * d[1] + frame.axisX[2] * d[2];
    out[1] = frame.axisY[0] * d[0] + frame.axisY[1] * d[1] + frame.axisY[2] * d[2];
    out[2] = frame.axisZ[0] * d[0] + frame.axisZ[1] * d[1] + frame.axisZ[2] * d[2];
}

float Clamp1(float x)
{
    return x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x);
}

// (i / 255)^2.2 for every byte value, built once.
const float* LinearisedBytes()
{
    static const struct Table {
        float values[256];
        Table()
        {
            for (int i = 0; i < 256; ++i) {
                values[i] = std::pow(float(i) / 255.0f, 2.2f);
            }
        }
    } table;
    return table.values;
}

struct ByteReader {
    const float* table;  // null: divide by 255
    float operator()(uint8_t b) const { return table != nullptr ? table[b] : float(b) * (1.0f / 255.0f); }
};

// Bilinear blend over any pixel store; fetch(row, column, out[3]).
template <class Fetch>
void Bilinear(uint32_t rows, uint32_t columns, float u, float v, bool repeatU, bool repeatV, float out[3],
              const Fetch& fetch)
{
    uint32_t c0, c1, r0, r1;
    float fu, fv;
    FloatRgbImage::Neighbours(u, columns, repeatU, c0, c1, fu);
    FloatRgbImage::Neighbours(v, rows, repeatV, r0, r1, fv);
    const float w[4] = {(1.0f - fu) * (1.0f - fv), fu * (1.0f - fv), (1.0f - fu) * fv, fu * fv};
    const uint32_t r[4] = {r0, r0, r1, r1};
    const uint32_t c[4] = {c0, c1, c0, c1};
    out[0] = out[1] = out[2] = 0.0f;
    for (int k = 0; k < 4; ++k) {
        float texel[3];
        fetch(r[k], c[k], texel);
        out[0] += w[k] * texel[0];
        out[1] += w[k] * texel[1];
        out[2] += w[k] * texel[2];
    }
}

void DecodeRgbe(const RgbePixel& p, float out[3])
{
    if (p.exponent == 0) {
        out[0] = out[1] = out[2] = 0.0f;
        return;
    }
    const float scale = std::ldexp(1.0f, int(p.exponent) - 136);
    out[0] = float(p.red) * scale;
    out[1] = float(p.green) * scale;
    out[2] = float(p.blue) * scale;
}

// The store the environment reads, by the fixed rule of precedence.
enum class Store { None, Rgbe, FloatRgb, Gray8, Rgb8 };

Store ChooseStore(const BitmapEntry& entry, bool alphaChannel)
{
    if (entry.rgbe) {
        return Store::Rgbe;
    }
    if (entry.floatRgb) {
        return Store::FloatRgb;
    }
    const bool greyPixels = entry.grey && entry.grey->image.HasPixels();
    const bool colourPixels = entry.colour && entry.colour->image.HasPixels();
    if (greyPixels && (alphaChannel || !colourPixels)) {
        return Store::Gray8;
    }
    return entry.colour ? Store::Rgb8 : Store::None;
}

FloatRgbImage ViewOf(const PixelImage<FloatRgbPixel>& image)
{
    FloatRgbImage view;
    if (image.HasPixels()) {
        view.pixels = image.pixels.Items();
        view.rows = image.rows;
        view.columns = image.columns;
    }
    return view;
}

// Rows and columns of the store the rule picks; 0 without one.
void StoreSize(const BitmapEntry& entry, bool alphaChannel, uint32_t& rows, uint32_t& columns)
{
    rows = columns = 0;
    const auto take = [&](const auto& image) {
        if (image.HasPixels()) {
            rows = image.rows;
            columns = image.columns;
        }
    };
    switch (ChooseStore(entry, alphaChannel)) {
    case Store::Rgbe: take(entry.rgbe->image); break;
    case Store::FloatRgb: take(entry.floatRgb->image); break;
    case Store::Gray8: take(entry.grey->image); break;
    case Store::Rgb8: take(entry.colour->image); break;
    case Store::None: break;
    }
}

}  // namespace

void GlobalSettings::SampleMap(ImageMap map, float out[3], float u, float v, bool repeatU, bool repeatV) const
{
    out[0] = out[1] = out[2] = 0.0f;
    const BitmapEntry* entry = maps[map].entry.Get();
    if (entry == nullptr) {
        return;
    }
    const ByteReader bytes{linearWorkflow ? LinearisedBytes() : nullptr};
    switch (ChooseStore(*entry, mapAlphaChannel[map])) {
    case Store::Rgbe: {
        const PixelImage<RgbePixel>& image = entry->rgbe->image;
        if (image.HasPixels()) {
            Bilinear(image.rows, image.columns, u, v, repeatU, repeatV, out,
                     [&](uint32_t r, uint32_t c, float t[3]) { DecodeRgbe(image.At(r, c), t); });
        }
        break;
    }
    case Store::FloatRgb:
        FloatRgbImage::Sample(ViewOf(entry->floatRgb->image), out, u, v, 2, 0.0f, repeatU, repeatV);
        break;
    case Store::Gray8: {
        const PixelImage<uint8_t>& image = entry->grey->image;
        Bilinear(image.rows, image.columns, u, v, repeatU, repeatV, out, [&](uint32_t r, uint32_t c, float t[3]) {
            t[0] = t[1] = t[2] = bytes(image.At(r, c));
        });
        break;
    }
    case Store::Rgb8: {
        const PixelImage<Rgb8Pixel>& image = entry->colour->image;
        if (image.HasPixels()) {
            Bilinear(image.rows, image.columns, u, v, repeatU, repeatV, out, [&](uint32_t r, uint32_t c, float t[3]) {
                const Rgb8Pixel& p = image.At(r, c);
                t[0] = bytes(p.red), t[1] = bytes(p.green), t[2] = bytes(p.blue);
            });
        }
        break;
    }
    case Store::None: break;
    }
}

void GlobalSettings::GetMapSize(ImageMap map, uint32_t& rows, uint32_t& columns) const
{
    rows = columns = 0;
    if (const BitmapEntry* entry = maps[map].entry.Get()) {
        StoreSize(*entry, mapAlphaChannel[map], rows, columns);
    }
}

void GlobalSettings::EvaluateIllumination(const float d[3], Spectrum& out) const
{
    switch (illumination) {
    case IlluminationDome: {
        const float* c = WorkflowBackgroundColor();
        const float k = intensity[Illumination];
        out.SetRgb(c[0] * k, c[1] * k, c[2] * k);
        return;
    }
    case IlluminationImageBased:
        LookupImageMap(d, wrapping[Illumination], rotation[Illumination], Illumination, intensity[Illumination], out);
        return;
    case IlluminationPhysicalSky: {
        float local[3];
        SkyLocal(frame, d, local);
        float theta = std::acos(Clamp1(local[2]));
        const float phi = std::atan2(local[1], local[0]);
        if (theta >= kHalfPi) {
            theta = kPi - theta;  // the ground shows the mirrored sky
        }
        physicalSky.EvaluateSpectralRadiance(theta, phi - kHalfPi, out);
        return;
    }
    default: out.SetZero(); return;
    }
}

void GlobalSettings::EvaluateForRay(const float d[3], uint32_t flags, float blend, Spectrum& out) const
{
    const bool reflect = mapEnabled[Reflection] && (flags & kReflectionEventMask) != 0;
    const bool refract = mapEnabled[Refraction] && (flags & kTransmissionEventMask) != 0;
    if (!reflect && !refract) {
        EvaluateIllumination(d, out);
        return;
    }
    if (blend > 0.0f) {
        EvaluateIllumination(d, out);
    } else {
        out.SetZero();
    }
    if (blend < 1.0f) {
        const ImageMap map = reflect ? Reflection : Refraction;
        Spectrum override(out.basis);
        LookupImageMap(d, wrapping[map], rotation[map], map, intensity[map], override);
        for (int i = 0; i < Spectrum::kBands; ++i) {
            out.values[i] = blend * out.values[i] + (1.0f - blend) * override.values[i];
        }
    }
}

void GlobalSettings::LookupImageMap(const float d[3], uint32_t mapWrapping, float degrees, ImageMap map, float k,
                                    Spectrum& out) const
{
    float t[3];
    if (!MapTexel(d, mapWrapping, degrees, map, t)) {
        out.SetZero();
        return;
    }
    const float scale = k * kImageMapScale;
    out.SetRgb(t[0] * scale, t[1] * scale, t[2] * scale);
}

bool GlobalSettings::MapTexel(const float d[3], uint32_t mapWrapping, float degrees, ImageMap map, float t[3]) const
{
    float local[3];
    SkyLocal(frame, d, local);
    float u = 0.0f, v = 0.0f;
    bool repeatU = false;
    switch (mapWrapping) {
    case WrapSpherical:
    case WrapHemispherical: {
        float phi = std::atan2(local[1], local[0]) + kHalfPi;
        if (phi < 0.0f) {
            phi += kTwoPi;
        }
        phi -= degrees * kDegreesToRadians;
        if (phi < 0.0f) {
            phi += kTwoPi;
        }
        u = 1.0f - phi * kInverseTwoPi;
        const float elevation = std::asin(Clamp1(local[2]));
        v = mapWrapping == WrapSpherical ? 0.5f - elevation * kInversePi : 1.0f - elevation * kTwoOverPi;
        repeatU = true;
        break;
    }
    case WrapAngularProbe: {
        float x = local[0], y = local[1];
        if (degrees != 0.0f) {
            const float c = std::cos(degrees * kDegreesToRadians);
            const float s = std::sin(degrees * kDegreesToRadians);
            x = local[0] * c + local[1] * s;
            y = local[1] * c - local[0] * s;
        }
        const float rho2 = x * x + local[2] * local[2];
        const float q = rho2 == 0.0f ? 0.0f : std::acos(Clamp1(y)) / (kTwoPi * std::sqrt(rho2));
        u = 0.5f + x * q;
        v = 0.5f - local[2] * q;
        break;
    }
    default: t[0] = t[1] = t[2] = 0.0f; return false;
    }
    SampleMap(map, t, u, v, repeatU, false);
    return true;
}

void GlobalSettings::EvaluateBackground(float out[3], float x, float y, uint32_t width, uint32_t height) const
{
    const float scale = intensity[Background] * kImageMapScale;
    const float* colour = WorkflowBackgroundColor();
    const BitmapEntry* entry = maps[Background].entry.Get();
    uint32_t rows = 0, columns = 0;
    if (entry != nullptr) {
        StoreSize(*entry, mapAlphaChannel[Background], rows, columns);
    }
    bool useColour = false;
    switch (wrapping[Background]) {
    case WrapCenter: {
        const uint32_t halfW = columns / 2, halfH = rows / 2;
        if (halfW == 0 || halfH == 0) {
            useColour = true;
            break;
        }
        const float a = (x - float(width / 2)) / float(halfW);
        const float b = (y - float(height / 2)) / float(halfH);
        if (a > -1.0f && a < 1.0f && b > -1.0f && b < 1.0f) {
            SampleMap(Background, out, (a + 1.0f) * 0.5f, (b + 1.0f) * 0.5f, true, true);
        } else {
            useColour = true;
        }
        break;
    }
    case WrapTile:
        if (columns == 0 || rows == 0) {
            out[0] = out[1] = out[2] = 0.0f;
        } else {
            SampleMap(Background, out, x / float(columns), y / float(rows), true, true);
        }
        break;
    case WrapFit:
        SampleMap(Background, out, width != 0 ? x / float(width) : 0.0f, height != 0 ? y / float(height) : 0.0f, true,
                  true);
        break;
    default: useColour = true; break;
    }
    if (useColour) {
        out[0] = colour[0], out[1] = colour[1], out[2] = colour[2];
    }
    out[0] *= scale, out[1] *= scale, out[2] *= scale;
}

void GlobalSettings::ComputeIlluminationAverage()
{
    GetMapAverage(Illumination, illuminationAverage);
}

void GlobalSettings::EvaluateSkyAt(float out[3], float u, float v) const
{
    out[0] = out[1] = out[2] = 0.0f;
    const float z = Clamp1(2.0f * v - 1.0f);
    const float phi = kTwoPi * u;
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const float local[3] = {r * std::cos(phi), r * std::sin(phi), z};
    switch (illumination) {
    case IlluminationDome: {
        const float* c = WorkflowBackgroundColor();
        for (int i = 0; i < 3; ++i) out[i] = c[i] * intensity[Illumination];
        return;
    }
    case IlluminationImageBased: {
        float world[3];
        frame.TransformDirection(world, local);
        MapTexel(world, wrapping[Illumination], rotation[Illumination], Illumination, out);
        return;
    }
    case IlluminationPhysicalSky: {
        float theta = std::acos(z);
        if (theta >= kHalfPi) {
            theta = kPi - theta;  // the ground shows the mirrored sky
        }
        physicalSky.EvaluateSkyRgb(theta, std::atan2(local[1], local[0]) - kHalfPi, out);
        return;
    }
    default: return;
    }
}

void GlobalSettings::GetMapAverage(ImageMap map, float out[3]) const
{
    out[0] = out[1] = out[2] = 0.0f;
    const BitmapEntry* entry = maps[map].entry.Get();
    if (entry == nullptr) {
        return;
    }
    double sum[3] = {0.0, 0.0, 0.0};
    uint64_t count = 0;
    const auto add = [&](const float c[3]) {
        sum[0] += c[0], sum[1] += c[1], sum[2] += c[2];
        ++count;
    };
    switch (ChooseStore(*entry, mapAlphaChannel[map])) {
    case Store::Rgbe: {
        const PixelImage<RgbePixel>& image = entry->rgbe->image;
        if (image.HasPixels()) {
            for (uint32_t r = 0; r < image.rows; ++r) {
                for (uint32_t c = 0; c < image.columns; ++c) {
                    float t[3];
                    DecodeRgbe(image.At(r, c), t);
                    add(t);
                }
            }
        }
        break;
    }
    case Store::FloatRgb: {
        const PixelImage<FloatRgbPixel>& image = entry->floatRgb->image;
        if (image.HasPixels()) {
            for (uint32_t r = 0; r < image.rows; ++r) {
                for (uint32_t c = 0; c < image.columns; ++c) {
                    const FloatRgbPixel& p = image.At(r, c);
                    const float t[3] = {p.red, p.green, p.blue};
                    add(t);
                }
            }
        }
        break;
    }
    case Store::Gray8:
    case Store::Rgb8: {
        // The 8-bit stores keep their raw and linear averages.
        const bool grey = ChooseStore(*entry, mapAlphaChannel[map]) == Store::Gray8;
        const float* average = linearWorkflow ? (grey ? entry->grey->linearAverage : entry->colour->linearAverage)
                                              : (grey ? entry->grey->rawAverage : entry->colour->rawAverage);
        for (int i = 0; i < 3; ++i) {
            out[i] = average[i];
        }
        return;
    }
    case Store::None: return;
    }
    if (count != 0) {
        for (int i = 0; i < 3; ++i) {
            out[i] = float(sum[i] / double(count));
        }
    }
}

void GlobalSettings::GetEnvironmentColor(float out[3]) const
{
    switch (illumination) {
    case IlluminationDome: {
        const float* c = WorkflowBackgroundColor();
        for (int i = 0; i < 3; ++i) {
            out[i] = c[i] * intensity[Illumination];
        }
        return;
    }
    case IlluminationImageBased:
        for (int i = 0; i < 3; ++i) {
            out[i] = illuminationAverage[i] * intensity[Illumination] * kImageMapScale;
        }
        return;
    case IlluminationPhysicalSky: physicalSky.EvaluateSkyRgb(0.0f, 0.0f, out); return;
    default: out[0] = out[1] = out[2] = 0.0f; return;
    }
}

}  // namespace mireo
