#pragma once
// Pixel store with colour statistics, a mip chain and a lock: the base of
// the 8-bit colour and grey stores of a bitmap entry. Lookups sample it at
// texture coordinates nearest, bilinear or trilinear (between mip levels
// chosen by the lookup's footprint), repeating or clamping per axis, with
// 8-bit values optionally decoded through the 2.2 power curve.
//
// Render threads sample one store at the same time. The only write while
// rendering is the lazy build of the mip chain on the first trilinear
// lookup that needs it: under the store's lock, the chain-built flag set
// (release) after the levels, read (acquire) without the lock.

#include <atomic>
#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/Mutex.h"
#include "core/foundation/String.h"
#include "core/object/PixelBuffer.h"

namespace mireo {

// The channels of an 8-bit pixel format.
template <class Pixel>
struct PixelChannels;
template <>
struct PixelChannels<Rgb8Pixel> {
    static constexpr int kCount = 3;
};
template <>
struct PixelChannels<uint8_t> {
    static constexpr int kCount = 1;
};

// Lookup modes: the values of a bitmap's "Interpolation". Any odd value acts
// as bilinear, any other non-zero value as trilinear.
enum TexelInterpolation : uint32_t { kInterpolateNone = 0, kInterpolateBilinear = 1, kInterpolateTrilinear = 2 };

template <class Pixel>
class LockedPixelBuffer : public PixelBuffer<Pixel> {
public:
    static constexpr int kChannels = PixelChannels<Pixel>::kCount;
    using Image = PixelImage<Pixel>;

    // Raw and linear (2.2 power) average and brightest colours of the base
    // image; empties the mip chain and clears the chain-built flag and the
    // display level. Mipmapping is enabled when asked and the longer side
    // exceeds one pixel.
    void ComputeStatistics(bool enableMipmapping);

    // The colour at uv (a grey store writes its value to all three). mode
    // as TexelInterpolation; footprint is the texture area the lookup covers
    // (whole square = 1), read by trilinear lookups only; decode reads each
    // value through the 2.2 curve and uses the linear average, otherwise
    // values are scaled by 1/255 and the raw average is used.
    float* Sample(float out[3], const float uv[2], uint32_t mode, float footprint, bool repeatU, bool repeatV,
                  bool decode) const;
    // The bilinear value of one image; (0, 0, 0) for an empty image.
    static float* SampleImage(float out[3], const Image& image, const float uv[2], bool repeatU, bool repeatV,
                              bool decode);
    // The nearest texel of one image; (0, 0, 0) for an empty image.
    static float* SampleNearest(float out[3], const Image& image, const float uv[2], bool repeatU, bool repeatV,
                                bool decode);

    // Builds the mip chain; the caller holds the lock. Limit -1 stores every
    // level (coarsest first, the smallest with a longer side of 2) and marks
    // the chain built. Any other limit stores only the largest level whose
    // sides are both at most limit and records its index as the display
    // level; the chain-built flag stays clear (a chain already built is
    // kept, and the index of the fitting level recorded).
    void BuildMipChain(int32_t limit);

    bool IsChainBuilt() const
    {
        return std::atomic_ref<const uint8_t>(chainBuilt).load(std::memory_order_acquire) != 0;
    }
    // Frees the levels (they are made again when needed).
    void ReleaseMipLevels()
    {
        mipLevels.Destroy();
        std::atomic_ref<uint8_t>(chainBuilt).store(0, std::memory_order_release);
    }

    float rawAverage[3] = {0.0f, 0.0f, 0.0f};
    float linearAverage[3] = {0.0f, 0.0f, 0.0f};
    float brightestRaw[3] = {0.0f, 0.0f, 0.0f};
    float brightestLinear[3] = {0.0f, 0.0f, 0.0f};
    // Levels coarsest first: element count - 1 is half the power-of-two base.
    Array<Image> mipLevels;
    mutable Mutex lock;
    uint8_t mipMapping = 0;
    uint8_t chainBuilt = 0;
    uint8_t displayLevel = 255;

private:
    void MarkChainBuilt() { std::atomic_ref<uint8_t>(chainBuilt).store(1, std::memory_order_release); }
    void EnsureChain() const;
};

extern template class LockedPixelBuffer<Rgb8Pixel>;
extern template class LockedPixelBuffer<uint8_t>;

}  // namespace mireo
