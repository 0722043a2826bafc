#pragma once
// One accumulation buffer of a film: its element type, its element storage
// (owned, or borrowed from someone who keeps it) and its layout. Type 2
// holds one record per 3 x 3 pixel block, so its dimensions are a third of
// the film's.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/foundation/String.h"
#include "core/object/ChannelEntry.h"
#include "core/object/ChannelStorage.h"

namespace mireo {

class SplatBatch;

struct FilmChannel {
    // The element type that stores one record per 3 x 3 pixel block.
    static constexpr uint32_t kBlockType = 2;
    // Subtype bit of a named channel that has a "Norm" partner.
    static constexpr uint32_t kNormalizedBit = 16;

    // Film pixels the channel covers.
    uint64_t PixelWidth() const { return type == kBlockType ? width * 3 : width; }
    uint64_t PixelHeight() const { return type == kBlockType ? height * 3 : height; }

    // Bytes of one element of the type; 0 for an unknown type.
    static uint32_t ElementSize(uint32_t type)
    {
        static constexpr uint32_t kSizes[6] = {12, 12, 44, 4, 4, 8};
        return type < 6 ? kSizes[type] : 0;
    }
    // 32-bit words of one element of the channel's type.
    uint32_t ElementWords() const { return ElementSize(type) / 4; }
    // Elements the layout covers: height x width.
    uint64_t ElementCount() const { return height * width; }
    // Elements the storage holds (at least the layout's for a sized channel).
    uint64_t StoredElements() const { return ElementWords() != 0 ? data.size() / ElementWords() : 0; }
    // The first word of element (row, column), row padding included.
    float* ElementAt(uint64_t row, uint64_t column) { return data.data() + ElementIndex(row, column) * ElementWords(); }
    const float* ElementAt(uint64_t row, uint64_t column) const
    {
        return data.data() + ElementIndex(row, column) * ElementWords();
    }
    uint64_t ElementIndex(uint64_t row, uint64_t column) const { return row * (width + rowPadding) + column; }

    // Stores type and subtype; for types 0 to 5 also drops the storage and
    // zeroes every dimension.
    void SetType(uint32_t newType, uint32_t newSubtype);
    // Sizes the channel for pixelHeight x pixelWidth film pixels (type 2: a
    // third of each). Storage that is large enough (exactly large enough
    // with exact) is kept with its contents; new storage is zeroed; borrowed
    // storage is never touched. False, and the channel reset, when it ends
    // without elements.
    bool Allocate(uint64_t pixelHeight, uint64_t pixelWidth, bool exact = true);
    // Copies the source's elements and dimensions (not its name, nor its
    // subtype when the types are equal).
    void CopyFrom(const FilmChannel& source);
    // Exchanges storage and dimensions with the other channel; with a
    // borrowed storage on either side the contents are exchanged in place.
    void SwapBuffers(FilmChannel& other);

    // Reading pixels. True when the storage covers every element of the layout.
    bool HoldsLayout() const;
    // Film pixel (row, column) as CIE XYZ: colour types as stored (RGB
    // converted), scalars as the grey (v, v, v), identifiers as a distinct
    // colour per id, pairs as (a, b, 0); black outside the channel.
    void GetPixel(uint64_t row, uint64_t column, float out[3]) const;
    // The scalar of type 3, the luminance of the other types.
    float GetScalar(uint64_t row, uint64_t column) const;
    // The XYZ sum of a rectangle of film pixels; with finiteOnly a sum whose
    // Y is not finite is taken again over the finite pixels alone.
    void SumRect(uint64_t row, uint64_t column, uint64_t rows, uint64_t columns, bool finiteOnly,
                 float out[3]) const;

    // Sample splatting. Row and column are film pixels (type 2: positions of
    // the grid three times finer than its elements); colours are XYZ.
    void AddSample(uint32_t row, uint32_t column, const float colour[3]);
    // Filter kinds: 0 "Box", 1 "Tent", 2 "Gauss", 3 "Combo". The direct form
    // adds "Tent", "Gauss" and "Combo" shares and nothing for other kinds.
    void AddFilteredSample(const float colour[3], uint32_t row, uint32_t column, float x, float y, int32_t kind,
                           float threshold);
    // Appends the shares to the caller's batch instead; true when the batch
    // must be flushed before the next call.
    bool AddFilteredSampleShared(const float colour[3], uint32_t row, uint32_t column, float x, float y,
                                 int32_t kind, float threshold, SplatBatch& batch) const;

    uint32_t type = 1;
    uint32_t subtype = 1;
    // Elements row after row, as 32-bit words (identifiers are stored bitwise).
    ChannelStorage data;
    uint64_t height = 0;
    uint64_t width = 0;
    // Extra elements after each row; the film's own operations keep it 0.
    uint64_t rowPadding = 0;
    // A light's or pass's name; the main channel has none.
    String name;
};

// A film's list of channels. Insert follows the growth rule of the
// system's own arrays (growth -1: the old count).
class FilmChannelArray : public std::vector<FilmChannel> {
public:
    using std::vector<FilmChannel>::vector;

    // Inserts count copies of source (new empty channels without one) at
    // index; index past the end appends.
    void Insert(uint32_t index, uint32_t count, const FilmChannel* source, int32_t growth);
};

}  // namespace mireo
