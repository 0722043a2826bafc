#include "engines/CellHaltonSampler.h"

namespace mireo {

namespace {

double RadicalInverse2(uint32_t a)
{
    double sum = 0.0;
    double f = 0.5;
    for (; a != 0; a >>= 1, f *= 0.5) {
        if ((a & 1u) != 0) {
            sum += f;
        }
    }
    return sum;
}

double ScrambledRadicalInverse(const HaltonBase& entry, uint32_t a)
{
    const double r = double(entry.reciprocal);
    double sum = 0.0;
    double f = r;
    for (; a > 0; a /= entry.base, f *= r) {
        sum += double(entry.permutation[a % entry.base]) * f;
    }
    return sum;
}

bool IsPowerOfTwo(uint32_t n)
{
    return n != 0 && (n & (n - 1)) == 0;
}

}  // namespace

uint32_t CellHaltonSampler::CellCount(uint32_t outputPixels)
{
    const uint32_t cells = uint32_t((uint64_t(outputPixels) + 16) >> 5);
    return cells == 0 ? 1 : (cells > kMaxCells ? kMaxCells : cells);
}

CellHaltonSampler::CellHaltonSampler(uint32_t rows, uint32_t columns) : HaltonSampler(kMaxDimensions, 2)
{
    cellRows = rows == 0 ? 1 : (rows > kMaxCells ? kMaxCells : rows);
    cellColumns = columns == 0 ? 1 : (columns > kMaxCells ? kMaxCells : columns);
    generationSize = cellCapacity * cellRows * cellColumns;
    squareGrid = cellRows == cellColumns && IsPowerOfTwo(cellColumns);
    generator.Seed(MersenneTwister::kDefaultSeed);
    for (float& offset : offsets) {
        offset = 0.0f;
    }
    samplesSinceReshuffle = 0;
    nextIndex = PrimeTable() != nullptr ? PrimeTable()->records[kMaxDimensions - 1].base : 0;
    generationCounter = generationSize - 1;
    dimension = 0;
}

int CellHaltonSampler::Seed(uint32_t seed)
{
    HaltonSampler::Seed(seed);
    nextIndex = sampleIndex;
    generationCounter = generationSize - 1;
    return 1;
}

template <class T>
bool CellHaltonSampler::SizeTable(Array<T>& table, uint32_t count)
{
    if (table.Capacity() < count && !table.Reserve(count)) {
        table.Destroy();
        return false;
    }
    table.SetCount(count);
    return true;
}

int CellHaltonSampler::NextSample()
{
    replay.Clear();
    dimension = 0;
    ++generationCounter;
    if (generationCounter >= generationSize) {
        if (reshufflePeriod < samplesSinceReshuffle) {
            for (uint32_t d = 0; d < kMaxDimensions; ++d) {
                offsets[d] = UniformValue();
            }
            samplesSinceReshuffle = 0;
            nextIndex = PrimeTable() != nullptr ? PrimeTable()->records[kMaxDimensions - 1].base : 0;
        }
        samplesSinceReshuffle += generationSize;
        ScheduleCells();
        generationCounter = 0;
    } else if (cellTable.IsEmpty()) {
        ++currentIndex;
    } else {
        ++cellPosition;
        if ((cellPosition & (cellCapacity - 1)) == 0) {
            cellBase = uint32_t(cellOrder[cellPosition >> cellShift]) << cellShift;
        }
        currentIndex = cellTable[cellBase + (cellPosition & (cellCapacity - 1))];
    }
    sampleIndex = currentIndex;
    return 1;
}

void CellHaltonSampler::ScheduleCells()
{
    const uint32_t cells = cellRows * cellColumns;
    // Every index that misses its full cell fits in the overflow part: at
    // most a generation of them can miss.
    if (!SizeTable(cellFill, cells) || !SizeTable(cellTable, generationSize * 2) || !SizeTable(cellOrder, cells)) {
        // Without tables the generation's indices run in plain sequence.
        cellFill.Destroy();
        cellTable.Destroy();
        cellOrder.Destroy();
        cellPosition = 0;
        cellBase = 0;
        currentIndex = nextIndex;
        nextIndex += generationSize;
        return;
    }
    for (uint32_t c = 0; c < cells; ++c) {
        cellFill[c] = 0;
        cellOrder[c] = uint16_t(c);
    }
    overflowCount = 0;
    cellOffsetX = cellOffsetY = 0.0f;
    if (shiftCells) {
        cellOffsetX = UniformValue();
        cellOffsetY = UniformValue();
        for (uint32_t i = cells; i >= 2; --i) {
            const uint32_t r = generator.NextWord() % i;
            const uint16_t t = cellOrder[i - 1];
            cellOrder[i - 1] = cellOrder[r];
            cellOrder[r] = t;
        }
    }
    const HaltonTable* table = PrimeTable();
    uint32_t a = nextIndex;
    uint32_t assigned = 0;
    while (assigned < generationSize) {
        const float x = float(RadicalInverse2(a) + double(cellOffsetX));
        const float y =
            float((table != nullptr ? ScrambledRadicalInverse(table->records[dimensionStride], a) : 0.0) +
                  double(cellOffsetY));
        uint32_t column;
        uint32_t row;
        if (squareGrid) {
            column = uint32_t(x * float(cellColumns)) & (cellColumns - 1);
            row = uint32_t(y * float(cellColumns)) & (cellColumns - 1);
        } else {
            column = uint32_t(x * float(cellColumns)) % cellColumns;
            row = uint32_t(y * float(cellRows)) % cellRows;
        }
        const uint32_t cell = column + cellColumns * row;
        if (cellFill[cell] < cellCapacity) {
            cellTable[(cell << cellShift) + cellFill[cell]] = a;
            ++cellFill[cell];
            ++assigned;
        } else if (useOverflow) {
            cellTable[generationSize + overflowCount] = a;
            ++overflowCount;
            ++assigned;
        }
        ++a;
    }
    uint32_t taken = 0;
    for (uint32_t c = 0; c < cells; ++c) {
        while (cellFill[c] < cellCapacity && taken < overflowCount) {
            cellTable[(c << cellShift) + cellFill[c]] = cellTable[generationSize + taken];
            ++cellFill[c];
            ++taken;
        }
    }
    cellPosition = 0;
    cellBase = uint32_t(cellOrder[0]) << cellShift;
    currentIndex = cellTable[cellBase];
    nextIndex = a;
}

}  // namespace mireo
