#pragma once
// Texel neighbours of a lookup coordinate on one image axis, shared by the
// 8-bit stores and the high dynamic range stores.

#include <cmath>
#include <cstdint>

namespace mireo {

// The two texels a coordinate selects on an axis of n texels and the weight
// of the upper one. Repeat blends across the wrap-around (texel k centred at
// (k + 0.5) / n); clamp puts 0 and 1 on the centres of the end texels.
struct Taps {
    uint32_t lower;
    uint32_t upper;
    float weight;
};

inline Taps RepeatTaps(float t, uint32_t n)
{
    float fraction = t - std::floor(t);
    if (!(fraction >= 0.0f && fraction <= 1.0f)) fraction = 0.0f;  // NaN and infinities
    const float s = fraction * float(n) + 0.5f;
    const uint32_t k = uint32_t(s);
    return {k == 0 ? n - 1 : k - 1, k >= n ? 0 : k, s - std::floor(s)};
}

inline Taps ClampTaps(float t, uint32_t n)
{
    const float c = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
    const float s = c * float(n - 1);
    const uint32_t lower = uint32_t(s);
    return {lower, lower + 1 >= n ? lower : lower + 1, s - std::floor(s)};
}

inline Taps AxisTaps(float t, uint32_t n, bool repeat) { return repeat ? RepeatTaps(t, n) : ClampTaps(t, n); }

inline uint32_t NearestTexel(float t, uint32_t n, bool repeat)
{
    float c;
    if (repeat) {
        c = t - std::floor(t);
        if (!(c >= 0.0f && c <= 1.0f)) c = 0.0f;
    } else {
        c = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
    }
    const uint32_t k = uint32_t(float(n) * c);
    return k >= n ? n - 1 : k;
}

}  // namespace mireo
