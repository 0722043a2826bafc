#include "core/object/LockedPixelBuffer.h"

#include <cmath>
#include <memory>
#include <new>

#include "core/object/GammaDecodeTable.h"
#include "core/object/TexelTaps.h"

namespace mireo {

namespace {

constexpr float kByteScale = 0.003921569f;  // 1 / 255 as a float

inline void SetAll(float out[3], float v)
{
    out[0] = out[1] = out[2] = v;
}

// The next power of two at or above a side (1 stays 1).
inline uint32_t PowerOfTwoAtLeast(uint32_t side)
{
    uint32_t p = 1;
    while (p < side && p < 0x80000000u) p <<= 1;
    return p;
}

inline uint32_t FloorLog2(uint32_t v)
{
    uint32_t r = 0;
    while (v > 1) v >>= 1, ++r;
    return r;
}

}  // namespace

template <class Pixel>
void LockedPixelBuffer<Pixel>::ComputeStatistics(bool enableMipmapping)
{
    const Image& base = this->image;
    for (int k = 0; k < 3; ++k) {
        rawAverage[k] = linearAverage[k] = brightestRaw[k] = brightestLinear[k] = 0.0f;
    }
    if (base.HasPixels()) {
        uint64_t sum[kChannels] = {};
        float best = -1.0f;
        const uint8_t* brightest = nullptr;
        const size_t step = size_t(base.Stride()) * kChannels;
        const uint8_t* row = reinterpret_cast<const uint8_t*>(base.pixels.Items());
        for (uint32_t y = 0; y < base.rows; ++y, row += step) {
            for (uint32_t x = 0; x < base.columns; ++x) {
                const uint8_t* p = row + size_t(x) * kChannels;
                for (int c = 0; c < kChannels; ++c) sum[c] += p[c];
                // Brightness: the weighted sum of a colour, the grey value;
                // the first of equals stays.
                const float brightness = kChannels == 3
                                             ? 0.256193f * p[0] + 0.678188f * p[kChannels > 1 ? 1 : 0] +
                                                   0.0656186f * p[kChannels > 2 ? 2 : 0]
                                             : float(p[0]);
                if (brightness > best) {
                    best = brightness;
                    brightest = p;
                }
            }
        }
        const double count = double(base.rows) * double(base.columns) * 255.0;
        for (int k = 0; k < 3; ++k) {
            const int c = kChannels == 3 ? k : 0;
            rawAverage[k] = float(double(sum[c]) / count);
            linearAverage[k] = std::pow(rawAverage[k], 2.2f);
            brightestRaw[k] = float(brightest[c]) / 255.0f;
            brightestLinear[k] = std::pow(brightestRaw[k], 2.2f);
        }
    }
    mipLevels.Destroy();
    const uint32_t longer = base.rows > base.columns ? base.rows : base.columns;
    mipMapping = enableMipmapping && longer > 1 ? 1 : 0;
    std::atomic_ref<uint8_t>(chainBuilt).store(0, std::memory_order_release);
    displayLevel = 255;
}

template <class Pixel>
float* LockedPixelBuffer<Pixel>::SampleNearest(float out[3], const Image& image, const float uv[2], bool repeatU,
                                               bool repeatV, bool decode)
{
    if (!image.HasPixels()) {
        SetAll(out, 0.0f);
        return out;
    }
    const uint32_t x = NearestTexel(uv[0], image.columns, repeatU);
    const uint32_t y = NearestTexel(uv[1], image.rows, repeatV);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(image.pixels.Items()) +
                       (size_t(y) * image.Stride() + x) * kChannels;
    for (int k = 0; k < 3; ++k) {
        const uint8_t v = p[kChannels == 3 ? k : 0];
        out[k] = decode ? GammaDecodeTable[v] : float(v) * kByteScale;
    }
    return out;
}

template <class Pixel>
float* LockedPixelBuffer<Pixel>::SampleImage(float out[3], const Image& image, const float uv[2], bool repeatU,
                                             bool repeatV, bool decode)
{
    if (!image.HasPixels()) {
        SetAll(out, 0.0f);
        return out;
    }
    const Taps u = repeatU ? RepeatTaps(uv[0], image.columns) : ClampTaps(uv[0], image.columns);
    const Taps v = repeatV ? RepeatTaps(uv[1], image.rows) : ClampTaps(uv[1], image.rows);
    const uint8_t* pixels = reinterpret_cast<const uint8_t*>(image.pixels.Items());
    const size_t stride = size_t(image.Stride()) * kChannels;
    const uint8_t* p00 = pixels + v.lower * stride + size_t(u.lower) * kChannels;
    const uint8_t* p01 = pixels + v.upper * stride + size_t(u.lower) * kChannels;
    const uint8_t* p10 = pixels + v.lower * stride + size_t(u.upper) * kChannels;
    const uint8_t* p11 = pixels + v.upper * stride + size_t(u.upper) * kChannels;
    const float w00 = (1.0f - u.weight) * (1.0f - v.weight);
    const float w01 = (1.0f - u.weight) * v.weight;
    const float w10 = u.weight * (1.0f - v.weight);
    const float w11 = u.weight * v.weight;
    float value[kChannels];
    for (int c = 0; c < kChannels; ++c) {
        if (decode) {
            value[c] = GammaDecodeTable[p00[c]] * w00 + GammaDecodeTable[p01[c]] * w01 +
                       GammaDecodeTable[p10[c]] * w10 + GammaDecodeTable[p11[c]] * w11;
        } else {
            value[c] = (float(p00[c]) * w00 + float(p01[c]) * w01 + float(p10[c]) * w10 + float(p11[c]) * w11) *
                       kByteScale;
        }
    }
    for (int k = 0; k < 3; ++k) out[k] = value[kChannels == 3 ? k : 0];
    return out;
}

template <class Pixel>
void LockedPixelBuffer<Pixel>::EnsureChain() const
{
    if (IsChainBuilt()) return;
    lock.Lock();
    if (!IsChainBuilt()) {
        // The chain is a cache of the image: building it is not a change.
        const_cast<LockedPixelBuffer*>(this)->BuildMipChain(-1);
    }
    lock.Unlock();
}

template <class Pixel>
float* LockedPixelBuffer<Pixel>::Sample(float out[3], const float uv[2], uint32_t mode, float footprint,
                                        bool repeatU, bool repeatV, bool decode) const
{
    const Image& base = this->image;
    if (!base.HasPixels()) {
        SetAll(out, 0.0f);
        return out;
    }
    if (mode == kInterpolateNone) return SampleNearest(out, base, uv, repeatU, repeatV, decode);
    if ((mode & 1) != 0 || mipMapping == 0) return SampleImage(out, base, uv, repeatU, repeatV, decode);

    const float* average = decode ? linearAverage : rawAverage;
    if (footprint >= 1.0f) {
        for (int k = 0; k < 3; ++k) out[k] = average[k];
        return out;
    }
    const float t = footprint * float(uint64_t(base.rows) * base.columns);
    if (!(t > 1.0f)) return SampleImage(out, base, uv, repeatU, repeatV, decode);
    EnsureChain();

    const float level = 0.5f * std::log2(t);
    const uint32_t i = uint32_t(level);
    const uint32_t n = mipLevels.Count();
    if (i > n) {
        for (int k = 0; k < 3; ++k) out[k] = average[k];
        return out;
    }
    float coarse[3], fine[3];
    if (i == n) {
        for (int k = 0; k < 3; ++k) coarse[k] = average[kChannels == 3 ? k : 0];
    } else {
        SampleImage(coarse, mipLevels[n - i - 1], uv, repeatU, repeatV, decode);  // an empty level gives 0
    }
    if (i == 0) {
        SampleImage(fine, base, uv, repeatU, repeatV, decode);
    } else {
        SampleImage(fine, mipLevels[n - i], uv, repeatU, repeatV, decode);
    }
    const float w = level - float(i);
    for (int k = 0; k < 3; ++k) out[k] = coarse[k] * w + fine[k] * (1.0f - w);
    return out;
}

template <class Pixel>
void LockedPixelBuffer<Pixel>::BuildMipChain(int32_t limit)
{
    const Image& base = this->image;
    if (!base.HasPixels()) {
        MarkChainBuilt();
        return;
    }
    if (limit != -1 && IsChainBuilt()) {
        // Lookups read the built levels without the lock: they stay, and
        // the largest that fits is shown.
        for (uint32_t k = mipLevels.Count(); k-- > 0;) {
            const Image& level = mipLevels[k];
            if (int64_t(level.columns) <= limit && int64_t(level.rows) <= limit && level.HasPixels()) {
                displayLevel = uint8_t(k < 255 ? k : 254);
                return;
            }
        }
        return;
    }

    // A power-of-two source: the base itself, or a bilinear copy of it.
    const uint32_t width = PowerOfTwoAtLeast(base.columns);
    const uint32_t height = PowerOfTwoAtLeast(base.rows);
    Image copy;
    const Image* source = &base;
    if (width != base.columns || height != base.rows) {
        if (!copy.pixels.Reserve(width * height)) {
            mipLevels.SetCount(0);
            if (limit == -1) MarkChainBuilt();
            return;
        }
        copy.pixels.SetCount(width * height);
        copy.rows = height;
        copy.columns = width;
        uint8_t* to = reinterpret_cast<uint8_t*>(copy.pixels.Items());
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                const float uv[2] = {(float(x) + 0.5f) / float(width), (float(y) + 0.5f) / float(height)};
                float c[3];
                SampleImage(c, base, uv, true, true, false);
                for (int k = 0; k < kChannels; ++k) {
                    *to++ = c[k] > 1.0f ? 255 : uint8_t(c[k] * 255.0f + 0.5f);
                }
            }
        }
        source = &copy;
    }

    const uint32_t longer = width > height ? width : height;
    if (longer <= 1) {
        mipLevels.SetCount(0);
        MarkChainBuilt();
        return;
    }
    // The smallest level has a longer side of 2; 1 x 1 is the average colour.
    const uint32_t n = FloorLog2(longer) - 1;
    if (mipLevels.Capacity() < n) {
        mipLevels.Destroy();
        if (!mipLevels.Reserve(n)) {
            if (limit == -1) MarkChainBuilt();
            return;
        }
    }
    mipLevels.SetCount(n);

    // 8.8 fixed-point channel means, sized for the first level and halved
    // in place for the others.
    const bool oneDimensional = source->rows == 1 || source->columns == 1;
    uint32_t u = oneDimensional ? (source->columns / 2 > 0 ? source->columns / 2 : 1) : source->columns / 2;
    uint32_t v = oneDimensional ? (source->rows / 2 > 0 ? source->rows / 2 : 1) : source->rows / 2;
    std::unique_ptr<uint16_t[]> buffer(new (std::nothrow) uint16_t[size_t(u) * v * kChannels]);
    if (buffer == nullptr) {
        mipLevels.SetCount(0);
        if (limit == -1) MarkChainBuilt();
        return;
    }
    const uint8_t* pixels = reinterpret_cast<const uint8_t*>(source->pixels.Items());
    const size_t stride = size_t(source->Stride()) * kChannels;
    if (oneDimensional) {
        // Along the longer side; a column steps by the row stride.
        const size_t step = source->rows == 1 ? size_t(kChannels) : stride;
        const uint32_t count = u * v;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* a = pixels + size_t(2 * i) * step;
            const uint8_t* b = a + step;
            for (int c = 0; c < kChannels; ++c) buffer[size_t(i) * kChannels + c] = uint16_t((a[c] + b[c]) * 128);
        }
    } else {
        for (uint32_t y = 0; y < v; ++y) {
            const uint8_t* top = pixels + size_t(2 * y) * stride;
            const uint8_t* bottom = top + stride;
            for (uint32_t x = 0; x < u; ++x) {
                const size_t at = size_t(2 * x) * kChannels;
                for (int c = 0; c < kChannels; ++c) {
                    const uint32_t sum = top[at + c] + top[at + kChannels + c] + bottom[at + c] +
                                         bottom[at + kChannels + c];
                    buffer[(size_t(y) * u + x) * kChannels + c] = uint16_t(sum * 64);
                }
            }
        }
    }

    for (uint32_t k = 0; k < n; ++k) {
        if (limit == -1 || (int64_t(limit) >= int64_t(u) && int64_t(limit) >= int64_t(v))) {
            Image& level = mipLevels[n - 1 - k];
            const uint32_t texels = u * v;
            bool stored = true;
            if (level.PixelCapacity() != texels || level.IsBorrowed()) {
                Array<Pixel> fresh;
                stored = fresh.Reserve(texels);
                if (stored) fresh.SetCount(texels);
                level.pixels = static_cast<Array<Pixel>&&>(fresh);
            }
            if (stored) {
                level.rows = v;
                level.columns = u;
                level.rowPadding = 0;
                uint8_t* to = reinterpret_cast<uint8_t*>(level.pixels.Items());
                for (size_t i = 0, m = size_t(texels) * kChannels; i < m; ++i) to[i] = uint8_t(buffer[i] >> 8);
            } else {
                // No storage: an empty level, which contributes 0.
                level.rows = level.columns = level.rowPadding = 0;
            }
            if (limit != -1) {
                displayLevel = uint8_t(n - 1 - k);
                return;
            }
        }
        // Halve in place: rows read ahead of the writes.
        if (u < 2 || v < 2) {
            const uint32_t half = (u * v) / 2;
            for (uint32_t i = 0; i < half; ++i) {
                for (int c = 0; c < kChannels; ++c) {
                    buffer[size_t(i) * kChannels + c] = uint16_t(
                        (buffer[size_t(2 * i) * kChannels + c] + buffer[size_t(2 * i + 1) * kChannels + c]) >> 1);
                }
            }
        } else {
            for (uint32_t y = 0; y < v / 2; ++y) {
                const size_t top = size_t(2 * y) * u;
                const size_t bottom = top + u;
                for (uint32_t x = 0; x < u / 2; ++x) {
                    for (int c = 0; c < kChannels; ++c) {
                        const uint32_t sum = buffer[(top + 2 * x) * kChannels + c] +
                                             buffer[(top + 2 * x + 1) * kChannels + c] +
                                             buffer[(bottom + 2 * x) * kChannels + c] +
                                             buffer[(bottom + 2 * x + 1) * kChannels + c];
                        buffer[(size_t(y) * (u / 2) + x) * kChannels + c] = uint16_t(sum >> 2);
                    }
                }
            }
        }
        u = u > 1 ? u / 2 : 1;
        v = v > 1 ? v / 2 : 1;
    }
    // A limited build that found no level small enough leaves the chain
    // unbuilt, so lookups still build it whole.
    if (limit == -1) MarkChainBuilt();
}

template class LockedPixelBuffer<Rgb8Pixel>;
template class LockedPixelBuffer<uint8_t>;

}  // namespace mireo
