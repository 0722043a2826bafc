#include "core/object/FilmChannelImage.h"

#include <cmath>
#include <vector>

#include "core/object/FilmColorSpace.h"

namespace mireo {

namespace {

// The cubic family of Mitchell and Netravali at distance x (in output pixels).
float CubicWeight(float x, float b, float c)
{
    x = std::fabs(x);
    if (x < 1.0f) {
        return ((12.0f - 9.0f * b - 6.0f * c) * x * x * x + (-18.0f + 12.0f * b + 6.0f * c) * x * x +
                (6.0f - 2.0f * b)) /
               6.0f;
    }
    if (x < 2.0f) {
        return ((-b - 6.0f * c) * x * x * x + (6.0f * b + 30.0f * c) * x * x + (-12.0f * b - 48.0f * c) * x +
                (8.0f * b + 24.0f * c)) /
               6.0f;
    }
    return 0.0f;
}

uint8_t ToByte(float v)
{
    if (!(v > 0.0f)) {
        return 0;
    }
    const float scaled = v * 255.0f + 0.5f;
    return scaled >= 255.0f ? uint8_t(255) : uint8_t(scaled);
}

// Per-axis taps of a cubic filter: for each output position the first film
// index and the normalised weights of the film pixels it covers.
struct Taps {
    std::vector<uint64_t> first;
    std::vector<std::vector<float>> weights;
};

Taps CubicTaps(uint64_t outputs, uint64_t filmSize, uint32_t factor, float b, float c)
{
    Taps taps;
    taps.first.resize(outputs);
    taps.weights.resize(outputs);
    const double scale = double(factor);
    for (uint64_t o = 0; o < outputs; ++o) {
        const double centre = (double(o) + 0.5) * scale;
        const double radius = 2.0 * scale;
        int64_t lo = int64_t(std::floor(centre - radius));
        int64_t hi = int64_t(std::ceil(centre + radius));
        lo = lo < 0 ? 0 : lo;
        hi = hi > int64_t(filmSize) ? int64_t(filmSize) : hi;
        std::vector<float>& w = taps.weights[o];
        float sum = 0.0f;
        for (int64_t i = lo; i < hi; ++i) {
            const float weight = CubicWeight(float((double(i) + 0.5 - centre) / scale), b, c);
            w.push_back(weight);
            sum += weight;
        }
        if (sum != 0.0f) {
            for (float& weight : w) {
                weight /= sum;
            }
        }
        taps.first[o] = uint64_t(lo);
    }
    return taps;
}

// Holds the film's lock for one conversion.
class FilmLockScope {
public:
    explicit FilmLockScope(const Film& film) : lock_(film.lock) { lock_.Lock(); }
    ~FilmLockScope() { lock_.Unlock(); }
    FilmLockScope(const FilmLockScope&) = delete;
    FilmLockScope& operator=(const FilmLockScope&) = delete;

private:
    Film::FilmLock& lock_;
};

}  // namespace

bool ForEachChannelPixel(const Film& film, ImageRGB8& image, FilmPixelCallback callback, int32_t filter,
                         FilmChannelId channelId)
{
    FilmLockScope hold(film);
    const FilmChannel* channel = film.GetChannel(channelId);
    if (channel == nullptr || !channel->HoldsLayout()) {
        return false;
    }
    const uint64_t filmRows = channel->PixelHeight();
    const uint64_t filmColumns = channel->PixelWidth();
    const uint32_t sx = film.supersamplingX != 0 ? film.supersamplingX : 1;
    const uint32_t sy = film.supersamplingY != 0 ? film.supersamplingY : 1;
    const uint64_t rows = filmRows / sy;
    const uint64_t columns = filmColumns / sx;
    if (rows == 0 || columns == 0 || rows > UINT32_MAX || columns > UINT32_MAX ||
        rows * columns > UINT32_MAX) {
        return false;
    }
    ImageRGB8 result;
    if (!result.pixels.Reserve(uint32_t(rows * columns))) {
        return false;
    }
    result.pixels.SetCount(uint32_t(rows * columns));
    result.rows = uint32_t(rows);
    result.columns = uint32_t(columns);

    const bool cubic = (filter == FilmDownsampleMitchell || filter == FilmDownsampleCatmullRom) && sx * sy > 1;
    Taps across;
    Taps down;
    if (cubic) {
        const float b = filter == FilmDownsampleMitchell ? 1.0f / 3.0f : 0.0f;
        const float c = filter == FilmDownsampleMitchell ? 1.0f / 3.0f : 0.5f;
        across = CubicTaps(columns, filmColumns, sx, b, c);
        down = CubicTaps(rows, filmRows, sy, b, c);
    }
    for (uint64_t r = 0; r < rows; ++r) {
        for (uint64_t col = 0; col < columns; ++col) {
            float stored[3] = {0.0f, 0.0f, 0.0f};
            float pixel[3];
            if (cubic) {
                const std::vector<float>& wy = down.weights[r];
                const std::vector<float>& wx = across.weights[col];
                for (size_t j = 0; j < wy.size(); ++j) {
                    for (size_t i = 0; i < wx.size(); ++i) {
                        channel->GetPixel(down.first[r] + j, across.first[col] + i, pixel);
                        const float w = wy[j] * wx[i];
                        for (int k = 0; k < 3; ++k) {
                            stored[k] += w * pixel[k];
                        }
                    }
                }
            } else {
                for (uint32_t j = 0; j < sy; ++j) {
                    for (uint32_t i = 0; i < sx; ++i) {
                        channel->GetPixel(r * sy + j, col * sx + i, pixel);
                        for (int k = 0; k < 3; ++k) {
                            stored[k] += pixel[k];
                        }
                    }
                }
                const float share = 1.0f / float(sx * sy);
                for (float& v : stored) {
                    v *= share;
                }
            }
            float out[3];
            if (callback != nullptr) {
                callback(out, stored);
            } else {
                XyzToRgb(stored, out);
            }
            result.At(uint32_t(r), uint32_t(col)) = Rgb8Pixel{ToByte(out[0]), ToByte(out[1]), ToByte(out[2])};
        }
    }
    if (image.IsBorrowed()) {
        // Borrowed storage keeps its size: the top-left overlap only.
        for (uint32_t r = 0; r < image.rows && r < result.rows; ++r) {
            for (uint32_t c = 0; c < image.columns && c < result.columns; ++c) {
                const uint64_t index = uint64_t(r) * image.Stride() + c;
                if (index < image.PixelCapacity()) {
                    image.pixels.Items()[index] = result.At(r, c);
                }
            }
        }
        return true;
    }
    image = static_cast<ImageRGB8&&>(result);
    return true;
}

}  // namespace mireo
