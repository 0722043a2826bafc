// Reading a film channel's pixels as CIE XYZ colours, their scalars and
// rectangle sums, whatever the element type.

#include <array>
#include <cmath>

#include "core/foundation/RadicalInverse.h"
#include "core/object/Film.h"
#include "core/object/FilmColorSpace.h"

namespace mireo {

namespace {

void Black(float out[3])
{
    out[0] = out[1] = out[2] = 0.0f;
}

}  // namespace

bool FilmChannel::HoldsLayout() const
{
    const uint32_t words = ElementWords();
    if (words == 0 || height == 0 || width == 0) {
        return false;
    }
    const uint64_t needed = ((height - 1) * (width + rowPadding) + width) * words;
    return data.size() >= needed;
}

void FilmChannel::GetPixel(uint64_t row, uint64_t column, float out[3]) const
{
    if (row >= PixelHeight() || column >= PixelWidth() || !HoldsLayout()) {
        Black(out);
        return;
    }
    switch (type) {
    case 0: RgbToXyz(ElementAt(row, column), out); break;
    case 1: {
        const float* p = ElementAt(row, column);
        out[0] = p[0], out[1] = p[1], out[2] = p[2];
        break;
    }
    case kBlockType: {
        // X and Z are kept per block and shared out by each pixel's Y.
        const float* block = ElementAt(row / 3, column / 3);
        float sumY = 0.0f;
        for (int i = 0; i < 9; ++i) {
            sumY += block[2 + i];
        }
        const float y = block[2 + 3 * (row % 3) + column % 3];
        const float share = sumY != 0.0f ? y / sumY : 1.0f / 9.0f;
        out[0] = block[0] * share;
        out[1] = y;
        out[2] = block[1] * share;
        break;
    }
    case 3: {
        const float v = *ElementAt(row, column);
        const float grey[3] = {v, v, v};
        RgbToXyz(grey, out);
        break;
    }
    case 4: {
        uint32_t id = 0;
        static_assert(sizeof(float) == sizeof(uint32_t));
        const float* p = ElementAt(row, column);
        __builtin_memcpy(&id, p, sizeof(id));
        const std::array<float, 3> rgb = RadicalInverse235(id + 1);
        RgbToXyz(rgb.data(), out);
        break;
    }
    case 5: {
        const float* p = ElementAt(row, column);
        const float rgb[3] = {p[0], p[1], 0.0f};
        RgbToXyz(rgb, out);
        break;
    }
    default: Black(out); break;
    }
}

float FilmChannel::GetScalar(uint64_t row, uint64_t column) const
{
    if (type == 3) {
        return row < height && column < width && HoldsLayout() ? *ElementAt(row, column) : 0.0f;
    }
    float xyz[3];
    GetPixel(row, column, xyz);
    return xyz[1];
}

void FilmChannel::SumRect(uint64_t row, uint64_t column, uint64_t rows, uint64_t columns, bool finiteOnly,
                          float out[3]) const
{
    double sum[3] = {0.0, 0.0, 0.0};
    for (uint64_t r = row; r < row + rows; ++r) {
        for (uint64_t c = column; c < column + columns; ++c) {
            float xyz[3];
            GetPixel(r, c, xyz);
            sum[0] += xyz[0], sum[1] += xyz[1], sum[2] += xyz[2];
        }
    }
    if (finiteOnly && !std::isfinite(float(sum[1]))) {
        sum[0] = sum[1] = sum[2] = 0.0;
        for (uint64_t r = row; r < row + rows; ++r) {
            for (uint64_t c = column; c < column + columns; ++c) {
                float xyz[3];
                GetPixel(r, c, xyz);
                if (std::isfinite(xyz[0]) && std::isfinite(xyz[1]) && std::isfinite(xyz[2])) {
                    sum[0] += xyz[0], sum[1] += xyz[1], sum[2] += xyz[2];
                }
            }
        }
    }
    out[0] = float(sum[0]), out[1] = float(sum[1]), out[2] = float(sum[2]);
}

bool Film::HasNormChannel() const
{
    return !outputChannels.empty() && outputChannels.back().name == "Norm";
}

const FilmChannel* Film::FindNormChannel(FilmChannelId id) const
{
    return const_cast<Film*>(this)->FindNormChannel(id);
}

}  // namespace mireo
