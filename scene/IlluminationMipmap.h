#pragma once
// A small latitude-longitude RGB picture of the environment's illumination
// with a chain of half-size levels, for cheap lookups of the light averaged
// over wide cones. Row 0 is the zenith, the last row the nadir; along a row
// the azimuth falls from 2 pi at the left edge to 0 at the right edge. The
// direction of elevation e and azimuth phi is
// (cos phi cos e, sin phi cos e, sin e).

#include <atomic>
#include <cstdint>
#include <vector>

#include "scene/FloatRgbImage.h"

namespace mireo {

class GlobalSettings;
struct Spectrum;

// Pixels owned by the picture, without row gaps.
struct IlluminationImage {
    std::vector<FloatRgbPixel> pixels;
    uint32_t rows = 0;
    uint32_t columns = 0;

    FloatRgbImage View() const
    {
        FloatRgbImage view;
        if (!pixels.empty()) {
            view.pixels = pixels.data();
            view.rows = rows;
            view.columns = columns;
        }
        return view;
    }
    FloatRgbPixel& At(uint32_t row, uint32_t column) { return pixels[size_t(row) * columns + column]; }
    const FloatRgbPixel& At(uint32_t row, uint32_t column) const { return pixels[size_t(row) * columns + column]; }
    void Release()
    {
        pixels.clear();
        pixels.shrink_to_fit();
        rows = columns = 0;
    }
};

struct IlluminationMipmap {
    // Largest picture side.
    static constexpr uint32_t kMaxSide = 1024;

    IlluminationImage base;
    // levels[levelCount - 1] is half the base, levels[0] the smallest.
    std::vector<IlluminationImage> levels;
    uint32_t levelCount = 0;

    void Release()
    {
        base.Release();
        levels.clear();
        levelCount = 0;
    }
    // Empties the mipmap (the settings are not read).
    static void Clear(const GlobalSettings& settings, IlluminationMipmap& mipmap)
    {
        (void)settings;
        mipmap.Release();
    }
    // Bilinear RGB at (u, v) and blur level t in [0, 1]: 0 the base, 1 the
    // smallest level, linear along the chain between; images without pixels
    // read black.
    void Sample(float out[3], const float uv[2], float t, bool repeatU, bool repeatV) const;
};



// Renders the illumination into a picture of about columns x rows (limited
// to the illumination map's size in image mode and to 1024 a side, keeping
// the aspect), averaging sub-samples per pixel and multiplying by scale.
// Stops, leaving the rest untouched, when running reads 0 after a sub-row.
void RenderIlluminationImage(const GlobalSettings& settings, IlluminationImage& out, uint32_t columns,
                             uint32_t rows, float scale, const std::atomic<uint8_t>* running);
// Empties the mipmap, renders its base and box-filters the levels. True
// when built: only for image-based lighting and the physical sky, and only
// while the caller's running flag is given and reads 1 after the base.
bool BuildIlluminationMipmap(const GlobalSettings& settings, IlluminationMipmap& out,
                             const std::atomic<uint8_t>* running, uint32_t columns, uint32_t rows,
                             uint32_t levelCount);

// The blurred environment radiance for a ray that leaves a glossy event of
// the given roughness (world direction, scattering flags as for
// GlobalSettings::EvaluateForRay). Below roughness 0.05 it fades into the
// sharp environment, or into an enabled reflection or refraction map; an
// empty mipmap falls back to the sharp illumination.
void EvaluateGlossyForRay(const GlobalSettings& settings, const IlluminationMipmap& mipmap, const float direction[3],
                          uint32_t flags, float roughness, Spectrum& out);

}  // namespace mireo
