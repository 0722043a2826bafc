#include "scene/BloomBuffer.h"

#include <cmath>
#include <vector>

#include "core/object/FilmChannel.h"

namespace mireo {

namespace {

constexpr int64_t kMaxKernel = 40;
// More blades than this draw the same star; the cap keeps a wild setting
// from stalling the conversion.
constexpr int32_t kMaxBlades = 1024;

struct Source {
    const FilmChannel& channel;
    uint32_t ssx;
    uint32_t ssy;
    uint32_t rows;
    uint32_t columns;

    void Value(int64_t row, int64_t column, float out[3]) const
    {
        channel.SumRect(uint64_t(row) * ssy, uint64_t(column) * ssx, ssy, ssx, true, out);
    }
};

// The block sums of output pixels, computed once.
std::vector<float> BlockSums(const Source& source)
{
    std::vector<float> sums(size_t(source.rows) * source.columns * 3);
    for (uint32_t r = 0; r < source.rows; ++r) {
        for (uint32_t c = 0; c < source.columns; ++c) {
            source.Value(r, c, &sums[(size_t(r) * source.columns + c) * 3]);
        }
    }
    return sums;
}

// The median by X + Y + Z of the pixel and its four neighbours inside the
// image; equal keys keep the gathering order.
void MedianOfFive(const std::vector<float>& sums, uint32_t rows, uint32_t columns, int64_t r, int64_t c,
                  float out[3])
{
    const int64_t offsets[5][2] = {{-1, 0}, {0, -1}, {0, 0}, {0, 1}, {1, 0}};
    const float* gathered[5];
    int n = 0;
    for (const auto& o : offsets) {
        const int64_t rr = r + o[0];
        const int64_t cc = c + o[1];
        if (rr >= 0 && cc >= 0 && rr < rows && cc < columns) {
            gathered[n++] = &sums[(size_t(rr) * columns + size_t(cc)) * 3];
        }
    }
    // Insertion sort: stable.
    for (int i = 1; i < n; ++i) {
        const float* item = gathered[i];
        const float key = item[0] + item[1] + item[2];
        int j = i - 1;
        while (j >= 0 && gathered[j][0] + gathered[j][1] + gathered[j][2] > key) {
            gathered[j + 1] = gathered[j];
            --j;
        }
        gathered[j + 1] = item;
    }
    const int pick = n == 5 ? 2 : (n >= 3 ? 1 : 0);
    out[0] = gathered[pick][0], out[1] = gathered[pick][1], out[2] = gathered[pick][2];
}

bool OutputSize(const FilmChannel& channel, uint32_t ssx, uint32_t ssy, uint32_t& rows, uint32_t& columns)
{
    if (ssx == 0 || ssy == 0) {
        return false;
    }
    const uint64_t r = channel.PixelHeight() / ssy;
    const uint64_t c = channel.PixelWidth() / ssx;
    if (r == 0 || c == 0 || r > UINT32_MAX || c > UINT32_MAX || r * c > (uint64_t(1) << 31)) {
        return false;
    }
    rows = uint32_t(r);
    columns = uint32_t(c);
    return true;
}

bool ZeroBuffer(BloomBuffer& buffer, uint32_t rows, uint32_t columns)
{
    buffer.pixels.Destroy();
    buffer.rows = buffer.columns = buffer.rowPadding = 0;
    if (!buffer.pixels.Reserve(rows * columns)) {
        return false;
    }
    buffer.pixels.SetCount(rows * columns);
    for (FloatRgbPixel& p : buffer.pixels) {
        p = FloatRgbPixel{};
    }
    buffer.rows = rows;
    buffer.columns = columns;
    return true;
}

void AddScaled(FloatRgbPixel& target, const float m[3], float weight)
{
    target.red += m[0] * weight;
    target.green += m[1] * weight;
    target.blue += m[2] * weight;
}

}  // namespace

bool ComputeBloom(const FilmChannel& channel, BloomBuffer& buffer, float weight, float radius, uint32_t ssx,
                  uint32_t ssy)
{
    uint32_t rows = 0;
    uint32_t columns = 0;
    if (weight == 0.0f || !OutputSize(channel, ssx, ssy, rows, columns)) {
        return false;
    }
    const float span = radius * float(columns > rows ? columns : rows) + 1.0f;
    // Not a number, negative or huge radii end at the bounds.
    int64_t diameter = span >= float(kMaxKernel) ? kMaxKernel : (span > 0.0f ? int64_t(span) : 0);
    const int64_t g = diameter / 2;
    if (g == 0 || !ZeroBuffer(buffer, rows, columns)) {
        return false;
    }
    std::vector<float> kernel(size_t(g * g));
    for (int64_t q = 0; q < g * g; ++q) {
        const float t = 1.0f - std::sqrt(float(q)) / float(g);
        kernel[size_t(q)] = t > 0.0f ? t * t * t * t : 0.0f;
    }
    std::vector<int64_t> halfWidths(size_t(2 * g - 1));
    double total = 0.0;
    for (int64_t dy = -(g - 1); dy <= g - 1; ++dy) {
        int64_t half = 0;
        for (int64_t dx = -(g - 1); dx <= g - 1; ++dx) {
            if (dx * dx + dy * dy < g * g) {
                half = dx;
                total += kernel[size_t(dx * dx + dy * dy)];
            }
        }
        halfWidths[size_t(dy + g - 1)] = half;
    }
    const float scale = float(double(weight) / total);
    for (float& k : kernel) {
        k *= scale;
    }
    const Source source{channel, ssx, ssy, rows, columns};
    const std::vector<float> sums = BlockSums(source);
    for (int64_t r = 0; r < rows; ++r) {
        for (int64_t c = 0; c < columns; ++c) {
            float m[3];
            MedianOfFive(sums, rows, columns, r, c, m);
            if (m[0] == 0.0f && m[1] == 0.0f && m[2] == 0.0f) {
                continue;
            }
            for (int64_t dy = -(g - 1); dy <= g - 1; ++dy) {
                if (r + dy < 0 || r + dy >= rows) {
                    continue;
                }
                const int64_t half = halfWidths[size_t(dy + g - 1)];
                for (int64_t dx = -half; dx <= half; ++dx) {
                    if (c + dx < 0 || c + dx >= columns) {
                        continue;
                    }
                    AddScaled(buffer.At(uint32_t(r + dy), uint32_t(c + dx)), m, kernel[size_t(dx * dx + dy * dy)]);
                }
            }
        }
    }
    return true;
}

bool ComputeGlare(const FilmChannel& channel, BloomBuffer& buffer, float weight, float radius, int32_t blades,
                  uint32_t ssx, uint32_t ssy)
{
    uint32_t rows = 0;
    uint32_t columns = 0;
    if (weight == 0.0f || blades <= 0 || !OutputSize(channel, ssx, ssy, rows, columns)) {
        return false;
    }
    blades = blades < kMaxBlades ? blades : kMaxBlades;
    const float span = radius * float(columns > rows ? columns : rows) + 1.0f;
    const int64_t diameter = span >= float(kMaxKernel) ? kMaxKernel : (span > 0.0f ? int64_t(span) : 0);
    if (diameter <= 1 || !ZeroBuffer(buffer, rows, columns)) {
        return false;
    }
    const int64_t h = diameter;
    // Blade profile: a Gaussian falling to 0 at the blade's end.
    const float sigma = float(h) / 3.0f;
    const float a = 1.0f / (2.0f * sigma * sigma);
    std::vector<float> profile(static_cast<size_t>(h));
    double total = 0.0;
    const float tail = std::exp(-a * float(h * h));
    for (int64_t k = 0; k < h; ++k) {
        profile[size_t(k)] = std::exp(-a * float(k * k)) - tail;
        total += profile[size_t(k)];
    }
    const float scale = float(double(weight) / (double(blades) * total));
    for (float& p : profile) {
        p *= scale;
    }
    // The star image, 2h x 2h, with its centre near (h, h).
    const int64_t side = 2 * h;
    std::vector<float> star(size_t(side * side), 0.0f);
    const double pi = 3.14159265358979323846;
    for (int32_t b = 0; b < blades; ++b) {
        const float t = float(b * 2.0 * pi / blades + pi / (2.0 * blades));
        for (int64_t k = 0; k < h; ++k) {
            const float y = 0.9999f * float(h) + float(k) * std::sin(t);
            const float x = 0.9999f * float(h) + float(k) * std::cos(t);
            const int64_t i = int64_t(y);
            const int64_t j = int64_t(x);
            const float fy = y - float(i);
            const float fx = x - float(j);
            const float p = profile[size_t(k)];
            const struct {
                int64_t i, j;
                float w;
            } taps[4] = {{i, j, (1 - fy) * (1 - fx)}, {i, j + 1, (1 - fy) * fx}, {i + 1, j, fy * (1 - fx)},
                         {i + 1, j + 1, fy * fx}};
            for (const auto& tap : taps) {
                if (tap.i >= 0 && tap.j >= 0 && tap.i < side && tap.j < side) {
                    star[size_t(tap.i * side + tap.j)] += p * tap.w;
                }
            }
        }
    }
    struct Entry {
        int64_t dy;
        int64_t dx;
        float weight;
    };
    std::vector<Entry> entries;
    for (int64_t i = 0; i < side; ++i) {
        for (int64_t j = 0; j < side; ++j) {
            if (star[size_t(i * side + j)] > 0.0f) {
                entries.push_back({i - h, j - h, star[size_t(i * side + j)]});
            }
        }
    }
    const Source source{channel, ssx, ssy, rows, columns};
    const std::vector<float> sums = BlockSums(source);
    for (int64_t r = 0; r < rows; ++r) {
        for (int64_t c = 0; c < columns; ++c) {
            float m[3];
            MedianOfFive(sums, rows, columns, r, c, m);
            if (m[0] == 0.0f && m[1] == 0.0f && m[2] == 0.0f) {
                continue;
            }
            for (const Entry& e : entries) {
                const int64_t rr = r + e.dy;
                const int64_t cc = c + e.dx;
                if (rr >= 0 && cc >= 0 && rr < rows && cc < columns) {
                    AddScaled(buffer.At(uint32_t(rr), uint32_t(cc)), m, e.weight);
                }
            }
        }
    }
    return true;
}

void SampleBloomBuffer(const BloomBuffer& buffer, uint64_t row, uint64_t column, uint32_t code, float out[3])
{
    const uint32_t sy = code / 65536 != 0 ? code / 65536 : 1;
    const uint32_t sx = code % 65536 != 0 ? code % 65536 : 1;
    const uint64_t r = row / sy;
    const uint64_t c = column / sx;
    out[0] = out[1] = out[2] = 0.0f;
    if (r >= buffer.rows || c >= buffer.columns) {
        return;
    }
    const float fr = float(row % sy) / float(sy);
    const float fc = float(column % sx) / float(sx);
    double sum[3] = {0.0, 0.0, 0.0};
    double total = 0.0;
    auto add = [&](uint64_t rr, uint64_t cc, float w) {
        const FloatRgbPixel& p = buffer.At(uint32_t(rr), uint32_t(cc));
        sum[0] += double(p.red) * w, sum[1] += double(p.green) * w, sum[2] += double(p.blue) * w;
        total += w;
    };
    add(r, c, (1.0f - fc) * (1.0f - fr));
    if (c + 1 < buffer.columns) {
        add(r, c + 1, fc * (1.0f - fr));
    }
    if (r + 1 < buffer.rows) {
        add(r + 1, c, (1.0f - fc) * fr);
    }
    if (c + 1 < buffer.columns && r + 1 < buffer.rows) {
        add(r + 1, c + 1, fc * fr);
    }
    if (total > 0.0) {
        out[0] = float(sum[0] / total), out[1] = float(sum[1] / total), out[2] = float(sum[2] / total);
    }
}

}  // namespace mireo
