#include "scene/IlluminationMipmap.h"

#include <algorithm>
#include <cmath>

#include "core/foundation/Spectrum.h"
#include "scene/GlobalSettings.h"
#include "scene/PhysicalSkyParameters.h"

namespace mireo {

namespace {

constexpr double kPi = 3.14159265358979;

bool Stopped(const std::atomic<uint8_t>* running)
{
    return running != nullptr && running->load(std::memory_order_relaxed) == 0;
}

// Each pixel the mean of the 2 x 2 pixels below it; odd last rows and
// columns are dropped.
void HalveInto(const IlluminationImage& source, IlluminationImage& out)
{
    out.rows = source.rows / 2;
    out.columns = source.columns / 2;
    out.pixels.assign(size_t(out.rows) * out.columns, FloatRgbPixel{0.0f, 0.0f, 0.0f});
    for (uint32_t r = 0; r < out.rows; ++r) {
        for (uint32_t c = 0; c < out.columns; ++c) {
            const FloatRgbPixel* p[4] = {&source.At(2 * r, 2 * c), &source.At(2 * r, 2 * c + 1),
                                         &source.At(2 * r + 1, 2 * c), &source.At(2 * r + 1, 2 * c + 1)};
            FloatRgbPixel& q = out.At(r, c);
            q.red = 0.25f * (p[0]->red + p[1]->red + p[2]->red + p[3]->red);
            q.green = 0.25f * (p[0]->green + p[1]->green + p[2]->green + p[3]->green);
            q.blue = 0.25f * (p[0]->blue + p[1]->blue + p[2]->blue + p[3]->blue);
        }
    }
}

void Texel(const IlluminationImage& image, float out[3], const float uv[2], bool repeatU, bool repeatV)
{
    out[0] = out[1] = out[2] = 0.0f;
    const FloatRgbImage view = image.View();
    if (view.HasPixels()) {
        FloatRgbImage::Sample(view, out, uv[0], uv[1], 2, 0.0f, repeatU, repeatV);
    }
}

constexpr float kRoughnessThreshold = 0.05f;
constexpr float kLevelSpan = 0.29999998f;

}  // namespace

void IlluminationMipmap::Sample(float out[3], const float uv[2], float t, bool repeatU, bool repeatV) const
{
    const uint32_t n = levelCount;
    if (n == 0 || !(t > 0.0f)) {
        Texel(base, out, uv, repeatU, repeatV);
        return;
    }
    if (t >= 1.0f) {
        Texel(levels[0], out, uv, repeatU, repeatV);
        return;
    }
    const float position = t * float(n);
    const uint32_t k = std::min(uint32_t(position), n - 1);
    const float f = position - float(k);
    const IlluminationImage& coarser = levels[n - k - 1];
    const IlluminationImage& finer = k == 0 ? base : levels[n - k];
    float a[3], b[3];
    Texel(coarser, a, uv, repeatU, repeatV);
    Texel(finer, b, uv, repeatU, repeatV);
    for (int i = 0; i < 3; ++i) {
        out[i] = f * a[i] + (1.0f - f) * b[i];
    }
}

void EvaluateGlossyForRay(const GlobalSettings& settings, const IlluminationMipmap& mipmap, const float d[3],
                          uint32_t flags, float roughness, Spectrum& out)
{
    const float t = (roughness - kRoughnessThreshold) / kLevelSpan;
    float phi = std::atan2(d[1], d[0]);
    if (phi < 0.0f) {
        phi += float(2.0 * kPi);
    }
    const float uv[2] = {1.0f - phi / float(2.0 * kPi),
                         0.5f - std::asin(std::clamp(d[2], -1.0f, 1.0f)) / float(kPi)};
    const float w = (kRoughnessThreshold - roughness) / kRoughnessThreshold;
    const bool reflect = settings.mapEnabled[GlobalSettings::Reflection] &&
                         (flags & GlobalSettings::kReflectionEventMask) != 0;
    const bool refract = settings.mapEnabled[GlobalSettings::Refraction] &&
                         (flags & GlobalSettings::kTransmissionEventMask) != 0;
    const bool hasBase = mipmap.base.View().HasPixels();

    // The blurred illumination, faded into the sharp one below the threshold.
    auto blurred = [&](Spectrum& target) {
        if (!hasBase) {
            settings.EvaluateIllumination(d, target);
            return;
        }
        float rgb[3];
        mipmap.Sample(rgb, uv, t, true, false);
        target.SetRgb(rgb[0], rgb[1], rgb[2]);
        if (roughness < kRoughnessThreshold) {
            Spectrum sharp(target.basis);
            settings.EvaluateIllumination(d, sharp);
            for (int i = 0; i < Spectrum::kBands; ++i) {
                target.values[i] = w * sharp.values[i] + (1.0f - w) * target.values[i];
            }
        }
    };
    if (!reflect && !refract) {
        blurred(out);
        return;
    }
    if (roughness <= 0.0f) {
        out.SetZero();
    } else {
        blurred(out);
    }
    if (roughness >= kRoughnessThreshold) {
        return;
    }
    const GlobalSettings::ImageMap map = reflect ? GlobalSettings::Reflection : GlobalSettings::Refraction;
    Spectrum sharpMap(out.basis);
    settings.LookupImageMap(d, settings.wrapping[map], settings.rotation[map], map, settings.intensity[map], sharpMap);
    for (int i = 0; i < Spectrum::kBands; ++i) {
        out.values[i] = w * sharpMap.values[i] + (1.0f - w) * out.values[i];
    }
}

void RenderIlluminationImage(const GlobalSettings& settings, IlluminationImage& out, uint32_t width,
                             uint32_t height, float scale, const std::atomic<uint8_t>* running)
{
    const bool imageBased = settings.illumination == GlobalSettings::IlluminationImageBased;
    uint32_t mapRows = 0, mapColumns = 0;
    if (imageBased) {
        settings.GetMapSize(GlobalSettings::Illumination, mapRows, mapColumns);
        height = std::min(height, mapRows);
        width = std::min(width, mapColumns);
    }
    height = std::max(height, 1u);
    width = std::max(width, 1u);
    uint32_t rows = std::min(height, IlluminationMipmap::kMaxSide);
    uint32_t columns = std::min(width, IlluminationMipmap::kMaxSide);
    if (width > height && width > IlluminationMipmap::kMaxSide) {
        rows = std::min(rows, uint32_t(uint64_t(height) * columns / width));
    } else if (height > width && height > IlluminationMipmap::kMaxSide) {
        columns = std::min(columns, uint32_t(uint64_t(width) * rows / height));
    }
    rows = std::max(rows, 1u);
    columns = std::max(columns, 1u);
    out.rows = rows;
    out.columns = columns;
    out.pixels.assign(size_t(rows) * columns, FloatRgbPixel{0.0f, 0.0f, 0.0f});

    uint32_t subRows = 2, subColumns = 2;
    if (imageBased) {
        subRows = std::max(1u, 2 * (mapRows / height));
        subColumns = std::max(1u, 2 * (mapColumns / width));
    }
    const float weight = scale / float(subRows * subColumns);
    for (uint32_t r = 0; r < rows; ++r) {
        for (uint32_t c = 0; c < columns; ++c) {
            float sum[3] = {0.0f, 0.0f, 0.0f};
            for (uint32_t i = 0; i < subRows; ++i) {
                const double e = (0.5 - (r + (i + 0.5) / subRows) / rows) * kPi;
                for (uint32_t j = 0; j < subColumns; ++j) {
                    const double phi = (1.0 - (c + (j + 0.5) / subColumns) / columns) * 2.0 * kPi;
                    const float d[3] = {float(std::cos(phi) * std::cos(e)), float(std::sin(phi) * std::cos(e)),
                                        float(std::sin(e))};
                    Spectrum radiance(&SpectralBandTable);
                    settings.EvaluateIllumination(d, radiance);
                    float xyz[3], rgb[3];
                    radiance.ToXYZ(xyz);
                    ConvertXyzToRgb(xyz, rgb);
                    sum[0] += rgb[0], sum[1] += rgb[1], sum[2] += rgb[2];
                }
                if (Stopped(running)) {
                    return;
                }
            }
            out.At(r, c) = FloatRgbPixel{sum[0] * weight, sum[1] * weight, sum[2] * weight};
        }
    }
}

bool BuildIlluminationMipmap(const GlobalSettings& settings, IlluminationMipmap& out,
                             const std::atomic<uint8_t>* running, uint32_t columns, uint32_t rows,
                             uint32_t levelCount)
{
    out.Release();
    if (settings.illumination != GlobalSettings::IlluminationImageBased &&
        settings.illumination != GlobalSettings::IlluminationPhysicalSky) {
        return false;
    }
    RenderIlluminationImage(settings, out.base, columns, rows, 1.0f, running);
    if (running == nullptr || running->load(std::memory_order_relaxed) != 1) {
        return false;
    }
    out.levels.assign(levelCount, IlluminationImage());
    out.levelCount = levelCount;
    const IlluminationImage* above = &out.base;
    for (uint32_t level = levelCount; level-- > 0;) {
        HalveInto(*above, out.levels[level]);
        above = &out.levels[level];
    }
    return true;
}

}  // namespace mireo
