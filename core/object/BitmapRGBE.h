#pragma once
// Pixel store of 32-bit RGBE texels (environment and background images) and
// its bilinear lookup.

#include <bit>
#include <cmath>
#include <cstdint>

#include "core/object/StaticDefault.h"
#include "core/object/PixelBuffer.h"
#include "core/object/HdrStatistics.h"

namespace mireo {

class BitmapRGBE final : public PixelBuffer<RgbePixel> {
public:
    // Average and brightest colour of the image (decoded).
    void ComputeStatistics() { ComputeHdrStatistics(image, Decode, averageColour, brightestColour); }

    float averageColour[3] = {0.0f, 0.0f, 0.0f};
    float brightestColour[3] = {0.0f, 0.0f, 0.0f};

    // Colour of one texel: each mantissa x 2^(e - 136); black when e is 0.
    static void Decode(float out[3], RgbePixel pixel)
    {
        if (pixel.exponent == 0) {
            out[0] = out[1] = out[2] = 0.0f;
            return;
        }
        // 2^(e - 136) built from its exponent bits while it is a normal float.
        const float scale = pixel.exponent >= 10 ? std::bit_cast<float>(uint32_t(pixel.exponent - 9) << 23)
                                                 : std::ldexp(1.0f, int(pixel.exponent) - 136);
        out[0] = float(pixel.red) * scale;
        out[1] = float(pixel.green) * scale;
        out[2] = float(pixel.blue) * scale;
    }

    // Bilinear colour at (u, v). With wrap the texel centres lie at
    // (i + 0.5) / W and the image repeats; without wrap the first and last
    // texel centres lie at 0 and 1 and coordinates are clamped. An image
    // without pixels gives black.
    static void Sample(float out[3], const PixelImage<RgbePixel>& image, float u, float v, bool wrapU,
                       bool wrapV)
    {
        out[0] = out[1] = out[2] = 0.0f;
        if (!image.HasPixels()) {
            return;
        }
        uint32_t c0, c1, r0, r1;
        float fu, fv;
        Neighbours(u, image.columns, wrapU, c0, c1, fu);
        Neighbours(v, image.rows, wrapV, r0, r1, fv);
        const float weights[4] = {(1.0f - fu) * (1.0f - fv), (1.0f - fu) * fv, fu * (1.0f - fv), fu * fv};
        const RgbePixel* corners[4] = {&image.At(r0, c0), &image.At(r1, c0), &image.At(r0, c1),
                                       &image.At(r1, c1)};
        for (int k = 0; k < 4; ++k) {
            float colour[3];
            Decode(colour, *corners[k]);
            out[0] += weights[k] * colour[0];
            out[1] += weights[k] * colour[1];
            out[2] += weights[k] * colour[2];
        }
    }

private:
    // The two texel indices around coordinate t over n texels, and the
    // weight of the second. A coordinate that is not a number reads as 0.
    static void Neighbours(float t, uint32_t n, bool wrap, uint32_t& first, uint32_t& second, float& weight)
    {
        if (wrap) {
            float fraction = t - std::floor(t);
            if (!(fraction >= 0.0f && fraction <= 1.0f)) {
                fraction = 0.0f;
            }
            const float x = fraction * float(n) + 0.5f;
            uint32_t h = uint32_t(x);
            if (h > n) {
                h = n;
            }
            second = h == n ? 0 : h;
            first = h == 0 ? n - 1 : h - 1;
            weight = x - std::floor(x);
        } else {
            if (!(t > 0.0f)) {
                t = 0.0f;
            } else if (t > 1.0f) {
                t = 1.0f;
            }
            const float x = t * float(n - 1);
            uint32_t c = uint32_t(x);
            if (c > n - 1) {
                c = n - 1;
            }
            first = c;
            second = c + 1 == n ? c : c + 1;
            weight = x - std::floor(x);
        }
    }
};

inline BitmapRGBE& SharedEmptyRgbePixelBuffer()
{
    return SharedDefaultSlot<BitmapRGBE, DefaultRank::SharedEmptyRgbePixelBuffer>::Get();
}
template <>
struct SharedDefaultOf<BitmapRGBE> {
    static BitmapRGBE& Get() { return SharedEmptyRgbePixelBuffer(); }
};

}  // namespace mireo
