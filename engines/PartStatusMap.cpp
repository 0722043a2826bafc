#include "engines/PartStatusMap.h"

#include "core/object/Film.h"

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
