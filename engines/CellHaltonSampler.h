#pragma once
// A Halton sampler whose sample indices are handed out image cell by image
// cell: each generation distributes the next block of indices over a grid
// of cells (32 per cell), and the cells are visited in a random order, so
// 32 consecutive samples start in one small image region.

#include <cstdint>

#include "core/foundation/Array.h"
#include "engines/HaltonSampler.h"

namespace mireo {

class CellHaltonSampler : public HaltonSampler {
public:
    static constexpr uint32_t kCellCapacity = 32, kCellShift = 5, kMaxCells = 64;

    // The grid for an image of that output size: about one cell per 32 x 32
    // pixels, 1 to 64 cells in each direction.
    static uint32_t CellCount(uint32_t outputPixels);

    CellHaltonSampler(uint32_t rows, uint32_t columns);

    // Seeds the generator with seed + 5489, draws new offsets, restarts the
    // indices at 173; the next sample starts a generation.
    int Seed(uint32_t seed) override;
    // The per-sample step: the next index of the current cell, a new
    // generation when this one is used up. The dimension restarts at 0.
    int NextSample() override;
    // Distributes the next generation of indices over the cells.
    void ScheduleCells();

    uint32_t nextIndex = 0;
    uint32_t generationCounter = 0;
    uint32_t cellRows = 1;
    uint32_t cellColumns = 1;
    uint32_t cellCapacity = kCellCapacity;
    uint32_t cellShift = kCellShift;
    uint32_t generationSize = kCellCapacity;
    Array<uint16_t> cellFill;
    UIntArray cellTable;
    uint32_t overflowCount = 0;
    Array<uint16_t> cellOrder;
    float cellOffsetX = 0.0f;
    float cellOffsetY = 0.0f;
    uint32_t cellPosition = 0;
    uint32_t cellBase = 0;
    uint32_t currentIndex = 0;
    bool squareGrid = false;
    bool shiftCells = true;
    bool useOverflow = true;

private:
    // Sizes a table; false (the table left empty) when it cannot be made.
    template <class T>
    static bool SizeTable(Array<T>& table, uint32_t count);
};

}  // namespace mireo
