// Adding samples into a channel: one element at a time, through the
// "Tent", "Gauss" and "Combo" reconstruction filters, or into a worker
// thread's batch of a shared film. No allocation and no lock per sample.

#include <cmath>
#include <cstdint>

#include "core/object/FilmChannel.h"
#include "core/object/FilmColorSpace.h"
#include "core/object/SplatBatch.h"

namespace mireo {

namespace {

enum FilterKind : int32_t { FilterBox = 0, FilterTent = 1, FilterGauss = 2, FilterCombo = 3 };

constexpr float kGaussScale = 1.1549535f;
constexpr float kGaussFalloff = -2.7725887f;  // -ln 16
constexpr float kGaussFloor = 0.0625f;
constexpr float kBorderFactor = 1.0904796f;
constexpr float kCornerFactor = 1.1927204f;

// Position-grid bounds of a channel (type 2: three positions per element).
struct Bounds {
    uint64_t rows;
    uint64_t columns;

    bool Inside(uint64_t row, uint64_t column) const { return row < rows && column < columns; }
};

Bounds BoundsOf(const FilmChannel& channel)
{
    return channel.type == FilmChannel::kBlockType ? Bounds{channel.height * 3, channel.width * 3}
                                                   : Bounds{channel.height, channel.width};
}

// The share of "Combo" that stays unfiltered in the sample's own element:
// 0 unless the colour's Y exceeds the threshold (a NaN Y does not).
float UnfilteredShare(const float colour[3], int32_t kind, float threshold)
{
    if (kind != FilterCombo || !(colour[1] > threshold)) {
        return 0.0f;
    }
    return 1.0f - threshold / colour[1];
}

// Calls emit(row, column, weight) for every share of the filter, in the
// order the film adds them; kinds other than tent, Gauss and combo emit
// nothing. The combo's unfiltered share is not emitted.
template <class Emit>
inline void ForEachShare(const Bounds& bounds, uint32_t row, uint32_t column, float x, float y, int32_t kind,
                         float kernelScale, Emit&& emit)
{
    const float xc = x - 0.5f;
    const float yc = y - 0.5f;
    if (kind == FilterTent) {
        const float r0f = std::floor(yc);
        const float c0f = std::floor(xc);
        const int64_t r0 = int64_t(r0f);
        const int64_t c0 = int64_t(c0f);
        const float wy = (r0f + 1.0f) - yc;
        const float wx = (c0f + 1.0f) - xc;
        const int64_t rows[2] = {r0, r0 + 1};
        const int64_t columns[2] = {c0, c0 + 1};
        const float rowWeights[2] = {wy, 1.0f - wy};
        const float columnWeights[2] = {wx, 1.0f - wx};
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j) {
                if (rows[i] >= 0 && columns[j] >= 0 && bounds.Inside(uint64_t(rows[i]), uint64_t(columns[j]))) {
                    emit(uint64_t(rows[i]), uint64_t(columns[j]), columnWeights[j] * rowWeights[i]);
                }
            }
        }
        return;
    }
    if (kind != FilterGauss && kind != FilterCombo) {
        return;
    }
    for (int i = -1; i <= 1; ++i) {
        const uint64_t r = uint64_t(row) + uint64_t(int64_t(i));
        for (int j = -1; j <= 1; ++j) {
            const uint64_t c = uint64_t(column) + uint64_t(int64_t(j));
            if (!bounds.Inside(r, c)) {
                continue;
            }
            const float dx = xc - float(c);
            const float dy = yc - float(r);
            const float d2 = dx * dx + dy * dy;
            if (!(d2 < 1.0f)) {
                continue;
            }
            float weight = (std::exp(d2 * kGaussFalloff) - kGaussFloor) * kernelScale;
            const bool rowBorder = r == 0 || r == bounds.rows - 1;
            const bool columnBorder = c == 0 || c == bounds.columns - 1;
            if (rowBorder && columnBorder) {
                weight *= kCornerFactor;
            } else if (rowBorder || columnBorder) {
                weight *= kBorderFactor;
            }
            emit(r, c, weight);
        }
    }
}

inline void AddScaled(float* target, const float values[3], float weight)
{
    target[0] += weight * values[0];
    target[1] += weight * values[1];
    target[2] += weight * values[2];
}

}  // namespace

void FilmChannel::AddSample(uint32_t row, uint32_t column, const float colour[3])
{
    switch (type) {
    case 0: {
        float rgb[3];
        XyzToRgb(colour, rgb);
        AddScaled(ElementAt(row, column), rgb, 1.0f);
        break;
    }
    case 1: AddScaled(ElementAt(row, column), colour, 1.0f); break;
    case kBlockType: {
        float* block = ElementAt(row / 3, column / 3);
        block[0] += colour[0];
        block[1] += colour[2];
        block[2 + 3 * (row % 3) + column % 3] += colour[1];
        break;
    }
    case 3: *ElementAt(row, column) += colour[1]; break;
    case 5: {
        float rgb[3];
        XyzToRgb(colour, rgb);
        float* pair = ElementAt(row, column);
        pair[0] += rgb[0];
        pair[1] += rgb[1];
        break;
    }
    default: break;
    }
}

void FilmChannel::AddFilteredSample(const float colour[3], uint32_t row, uint32_t column, float x, float y,
                                    int32_t kind, float threshold)
{
    if (kind != FilterTent && kind != FilterGauss && kind != FilterCombo) {
        return;
    }
    const Bounds bounds = BoundsOf(*this);
    const float unfiltered = UnfilteredShare(colour, kind, threshold);
    const float kernelScale = unfiltered != 0.0f ? kGaussScale * (threshold / colour[1]) : kGaussScale;
    if (type == 0 || type == 1) {
        float values[3] = {colour[0], colour[1], colour[2]};
        if (type == 0) {
            XyzToRgb(colour, values);
        }
        if (unfiltered != 0.0f && bounds.Inside(row, column)) {
            AddScaled(ElementAt(row, column), values, unfiltered);
        }
        ForEachShare(bounds, row, column, x, y, kind, kernelScale,
                     [&](uint64_t r, uint64_t c, float weight) { AddScaled(ElementAt(r, c), values, weight); });
        return;
    }
    auto add = [&](uint64_t r, uint64_t c, float weight) {
        const float share[3] = {colour[0] * weight, colour[1] * weight, colour[2] * weight};
        AddSample(uint32_t(r), uint32_t(c), share);
    };
    if (unfiltered != 0.0f && bounds.Inside(row, column)) {
        add(row, column, unfiltered);
    }
    ForEachShare(bounds, row, column, x, y, kind, kernelScale, add);
}

bool FilmChannel::AddFilteredSampleShared(const float colour[3], uint32_t row, uint32_t column, float x, float y,
                                          int32_t kind, float threshold, SplatBatch& batch) const
{
    // The film's data is only addressed here; the batch's flush writes it.
    float* const base = const_cast<float*>(data.data());
    const uint64_t words = ElementWords();
    const uint64_t stride = width + rowPadding;
    auto target = [&](uint64_t r, uint64_t c) { return base + (r * stride + c) * words; };
    const Bounds bounds = BoundsOf(*this);
    const float unfiltered = UnfilteredShare(colour, kind, threshold);
    const float kernelScale = unfiltered != 0.0f ? kGaussScale * (threshold / colour[1]) : kGaussScale;
    const bool filtered = kind == FilterTent || kind == FilterGauss || kind == FilterCombo;

    if (type == 0 || type == 1) {
        SplatBatch::List<SplatBatch::ColourEntry>& list = batch.colours;
        float values[3] = {colour[0], colour[1], colour[2]};
        if (type == 0) {
            XyzToRgb(colour, values);
        }
        if (kind == FilterBox) {
            list.entries[list.count++] = {target(row, column), {values[0], values[1], values[2]}};
        } else if (filtered) {
            SplatBatch::ColourEntry* centre = nullptr;
            ForEachShare(bounds, row, column, x, y, kind, kernelScale, [&](uint64_t r, uint64_t c, float weight) {
                SplatBatch::ColourEntry& entry = list.entries[list.count++];
                entry = {target(r, c), {values[0] * weight, values[1] * weight, values[2] * weight}};
                centre = r == row && c == column ? &entry : centre;
            });
            if (unfiltered != 0.0f && centre != nullptr) {
                for (int k = 0; k < 3; ++k) {
                    centre->values[k] += values[k] * unfiltered;
                }
            }
        }
        return list.NeedsFlush();
    }
    if (type == 3) {
        SplatBatch::List<SplatBatch::ScalarEntry>& list = batch.scalars;
        const float value = colour[1];
        if (kind == FilterBox) {
            list.entries[list.count++] = {target(row, column), value};
        } else if (filtered) {
            SplatBatch::ScalarEntry* centre = nullptr;
            ForEachShare(bounds, row, column, x, y, kind, kernelScale, [&](uint64_t r, uint64_t c, float weight) {
                SplatBatch::ScalarEntry& entry = list.entries[list.count++];
                entry = {target(r, c), value * weight};
                centre = r == row && c == column ? &entry : centre;
            });
            if (unfiltered != 0.0f && centre != nullptr) {
                centre->value += value * unfiltered;
            }
        }
        return list.NeedsFlush();
    }
    if (type == 5) {
        SplatBatch::List<SplatBatch::PairEntry>& list = batch.pairs;
        float rgb[3];
        XyzToRgb(colour, rgb);
        if (kind == FilterBox) {
            list.entries[list.count++] = {target(row, column), {rgb[0], rgb[1]}};
        } else if (filtered) {
            SplatBatch::PairEntry* centre = nullptr;
            ForEachShare(bounds, row, column, x, y, kind, kernelScale, [&](uint64_t r, uint64_t c, float weight) {
                SplatBatch::PairEntry& entry = list.entries[list.count++];
                entry = {target(r, c), {rgb[0] * weight, rgb[1] * weight}};
                centre = r == row && c == column ? &entry : centre;
            });
            if (unfiltered != 0.0f && centre != nullptr) {
                centre->values[0] += rgb[0] * unfiltered;
                centre->values[1] += rgb[1] * unfiltered;
            }
        }
        return list.NeedsFlush();
    }
    // Identifier and block channels take no batched additions.
    return batch.colours.NeedsFlush();
}

}  // namespace mireo
