#pragma once
// The part states of a render job: which parts of the image are waiting,
// being rendered or done, for the part scheduler, the network log and the
// markers drawn over the image. Writers set the film's network-update bit
// when they record a state.

#include <atomic>
#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/PlainRefCounted.h"
#include "core/object/StaticDefault.h"

namespace mireo {

class Film;
struct Rgb8Pixel;
template <class Pixel>
struct PixelImage;

class PartStatusMap : public PlainRefCounted {
public:
    PartStatusMap() = default;

    // Empty grid, counters 0, the two one-words 1, no film, disabled.
    void Reset();
    // Records the state (0 to 3) of part (column, row) while enabled;
    // false when disabled or outside the grid.
    bool SetState(uint32_t column, uint32_t row, uint8_t state);
    // The state of part (column, row); 0 outside the grid.
    uint8_t GetState(uint32_t column, uint32_t row) const;
    // Sizes the grid to columns x rows parts, every state 0.
    bool SizeGrid(uint32_t columns, uint32_t rows);
    // Draws a corner bracket at every part being rendered (green) or handed
    // to a client (blue) over the displayed image, whose pixels are the
    // film's divided by its supersampling. True when marks were drawn:
    // enabled and some started part is not finished.
    bool DrawMarks(PixelImage<Rgb8Pixel>& image) const;

    Film* film = nullptr;
    uint8_t enabled = 0;
    // Parts given each state, counted atomically by concurrent writers.
    std::atomic<uint32_t> stateCounts[4] = {0, 0, 0, 0};
    // Grid origin (x, y) in film pixels, signed values at or left of and
    // above the region's corner.
    uint32_t zeroWords[2] = {0, 0};
    // Cell width and height in film pixels (the part size).
    uint32_t oneWords[2] = {1, 1};
    // State of column c, row r at c + r * (gridWidth + extraCells).
    Array<uint8_t> states;
    uint32_t gridWidth = 0;
    uint32_t extraCells = 0;
};

// The part status map of a job that holds none.
inline PartStatusMap& SharedDefaultPartStatusMap()
{
    return SharedDefaultSlot<PartStatusMap, DefaultRank::SharedDefaultJobStatus>::Get();
}
template <>
struct SharedDefaultOf<PartStatusMap> {
    static PartStatusMap& Get() { return SharedDefaultPartStatusMap(); }
};

}  // namespace mireo
