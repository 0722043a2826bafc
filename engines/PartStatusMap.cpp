#include "engines/PartStatusMap.h"

#include "core/object/Film.h"
#include "core/object/PixelImage.h"

namespace mireo {

void PartStatusMap::Reset()
{
    film = nullptr;
    enabled = 0;
    for (std::atomic<uint32_t>& count : stateCounts) {
        count.store(0, std::memory_order_relaxed);
    }
    zeroWords[0] = zeroWords[1] = 0;
    oneWords[0] = oneWords[1] = 1;
    states.Destroy();
    gridWidth = extraCells = 0;
}

bool PartStatusMap::SizeGrid(uint32_t columns, uint32_t rows)
{
    states.Destroy();
    gridWidth = extraCells = 0;
    const uint64_t cells = uint64_t(columns) * rows;
    if (cells == 0 || cells > UINT32_MAX || !states.Reserve(uint32_t(cells))) {
        return false;
    }
    for (uint64_t i = 0; i < cells; ++i) {
        states.Append(0);
    }
    gridWidth = columns;
    return true;
}

bool PartStatusMap::SetState(uint32_t column, uint32_t row, uint8_t state)
{
    const uint64_t index = uint64_t(column) + uint64_t(row) * (gridWidth + extraCells);
    if (enabled == 0 || state > 3 || column >= gridWidth || index >= states.Count()) {
        return false;
    }
    states[uint32_t(index)] = state;
    stateCounts[state].fetch_add(1, std::memory_order_relaxed);
    if (film != nullptr) {
        film->updateBits |= Film::kNetworkPartMerged;
    }
    return true;
}

uint8_t PartStatusMap::GetState(uint32_t column, uint32_t row) const
{
    const uint64_t index = uint64_t(column) + uint64_t(row) * (gridWidth + extraCells);
    return column < gridWidth && index < states.Count() ? states[uint32_t(index)] : 0;
}

}  // namespace mireo

namespace mireo {

bool PartStatusMap::DrawMarks(RgbPixelBuffer& image) const
{
    const uint64_t started = uint64_t(stateCounts[1].load(std::memory_order_relaxed)) +
                             stateCounts[2].load(std::memory_order_relaxed);
    if (enabled == 0 || stateCounts[3].load(std::memory_order_relaxed) >= started) {
        return false;
    }
    const int64_t sx = film != nullptr && film->supersamplingX != 0 ? film->supersamplingX : 1;
    const int64_t sy = film != nullptr && film->supersamplingY != 0 ? film->supersamplingY : 1;
    const int64_t originX = int32_t(zeroWords[0]) / sx;
    const int64_t originY = int32_t(zeroWords[1]) / sy;
    const int64_t cellWidth = oneWords[0];
    const int64_t cellHeight = oneWords[1];
    const int64_t w = cellWidth / sx;
    const int64_t h = cellHeight / sy;
    const bool exact = sx > 2 || sy > 2;
    const uint64_t stride = uint64_t(gridWidth) + extraCells;
    const uint32_t rows = stride != 0 ? uint32_t(states.Count() / stride) : 0;
    const bool drawable = image.HasPixels();
    static constexpr int64_t kOffsets[7][2] = {{2, 2}, {1, 3}, {1, 4}, {1, 5}, {3, 1}, {4, 1}, {5, 1}};

    int64_t top = originY;
    for (uint32_t i = 0; i < rows; ++i, top += h) {
        int64_t left = originX;
        for (uint32_t j = 0; j < gridWidth; ++j, left += w) {
            const uint8_t state = states[uint32_t(j + i * stride)];
            if ((state != 1 && state != 2) || !drawable) {
                continue;
            }
            const int64_t x = exact ? originX + int64_t(j) * cellWidth / sx : left;
            const int64_t y = exact ? originY + int64_t(i) * cellHeight / sy : top;
            const Rgb8Pixel colour = state == 1 ? Rgb8Pixel{0x00, 0xFF, 0x00} : Rgb8Pixel{0x00, 0x40, 0xFF};
            auto put = [&image, &colour](int64_t px, int64_t py) {
                // Negative positions wrap to large values and are skipped.
                if (uint64_t(py) < image.rows && uint64_t(px) < image.columns) {
                    image.At(uint32_t(py), uint32_t(px)) = colour;
                }
            };
            for (const auto& offset : kOffsets) {
                const int64_t dy = offset[0], dx = offset[1];
                put(x + dx, y + dy);
                put(x + dx, y + h - 1 - dy);
                put(x + w - 1 - dx, y + dy);
                put(x + w - 1 - dx, y + h - 1 - dy);
            }
        }
    }
    return true;
}

}  // namespace mireo
