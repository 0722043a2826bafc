#pragma once
// A picture of float RGB pixels as the environment reads it: rows of
// columns pixels, each row followed by rowGap unused pixels. The pixels are
// borrowed from the store that owns them.

#include <cmath>
#include <cstdint>

#include "core/object/PixelImage.h"

namespace mireo {

struct FloatRgbImage {
    const FloatRgbPixel* pixels = nullptr;
    uint32_t rows = 0;
    uint32_t columns = 0;
    uint32_t rowGap = 0;

    bool HasPixels() const { return pixels != nullptr && rows != 0 && columns != 0; }
    const FloatRgbPixel& At(uint32_t row, uint32_t column) const
    {
        return pixels[size_t(columns + rowGap) * row + column];
    }

    // The two texel indices around coordinate t over n texels and the weight
    // of the second: repeating with texel centres at (i + 0.5) / n, or
    // clamped with the first and last centres at 0 and 1. A coordinate that
    // is no number reads as 0.
    static void Neighbours(float t, uint32_t n, bool repeat, uint32_t& first, uint32_t& second, float& weight)
    {
        if (!(t == t)) {
            t = 0.0f;
        }
        float s;
        if (repeat) {
            s = (t - std::floor(t)) * float(n) + 0.5f;
            const float f = std::floor(s);
            uint32_t i = uint32_t(f);
            i = i > n ? n : i;
            first = i == 0 ? n - 1 : i - 1;
            second = i == n ? 0 : i;
            weight = s - f;
        } else {
            t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
            s = t * float(n - 1);
            const float f = std::floor(s);
            const uint32_t i = uint32_t(f) >= n ? n - 1 : uint32_t(f);
            first = i;
            second = i + 1 >= n ? i : i + 1;
            weight = s - f;
        }
    }

    // Bilinear (filter not 0) or nearest (filter 0) colour at (u, v); black
    // without pixels. The footprint is not used.
    static void Sample(const FloatRgbImage& image, float out[3], float u, float v, uint32_t filter, float footprint,
                       bool repeatU, bool repeatV)
    {
        (void)footprint;
        out[0] = out[1] = out[2] = 0.0f;
        if (!image.HasPixels()) {
            return;
        }
        if (filter == 0) {
            const auto index = [](float t, uint32_t n, bool repeat) {
                if (!(t == t)) {
                    t = 0.0f;
                }
                t = repeat ? t - std::floor(t) : (t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t));
                const uint32_t i = uint32_t(float(n) * t);
                return i >= n ? n - 1 : i;
            };
            const FloatRgbPixel& p = image.At(index(v, image.rows, repeatV), index(u, image.columns, repeatU));
            out[0] = p.red, out[1] = p.green, out[2] = p.blue;
            return;
        }
        uint32_t c0, c1, r0, r1;
        float fu, fv;
        Neighbours(u, image.columns, repeatU, c0, c1, fu);
        Neighbours(v, image.rows, repeatV, r0, r1, fv);
        const float w[4] = {(1.0f - fu) * (1.0f - fv), fu * (1.0f - fv), (1.0f - fu) * fv, fu * fv};
        const FloatRgbPixel* p[4] = {&image.At(r0, c0), &image.At(r0, c1), &image.At(r1, c0), &image.At(r1, c1)};
        for (int k = 0; k < 4; ++k) {
            out[0] += w[k] * p[k]->red;
            out[1] += w[k] * p[k]->green;
            out[2] += w[k] * p[k]->blue;
        }
    }
};

}  // namespace mireo
