#include "core/object/FilmChannel.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace mireo {

void FilmChannel::SetType(uint32_t newType, uint32_t newSubtype)
{
    type = newType;
    subtype = newSubtype;
    if (newType <= 5) {
        data.clear();
        height = width = rowPadding = 0;
    }
}

bool FilmChannel::Allocate(uint64_t pixelHeight, uint64_t pixelWidth, bool exact)
{
    const uint64_t words = ElementWords();
    if (words != 0 && !data.IsBorrowed()) {
        const uint64_t rows = type == kBlockType ? pixelHeight / 3 : pixelHeight;
        const uint64_t columns = type == kBlockType ? pixelWidth / 3 : pixelWidth;
        // Keeps the products below (and the byte counts of the storage) far
        // from overflowing.
        constexpr uint64_t kMaxWords = uint64_t(1) << 36;
        if (columns != 0 && (rows > kMaxWords / columns || rows * columns > kMaxWords / words)) {
            SetType(type, subtype);
            return false;
        }
        const uint64_t needed = rows * columns;
        const uint64_t present = StoredElements();
        if (!(present >= needed && (!exact || present == needed))) {
            if (!data.Allocate(size_t(needed * words))) {
                SetType(type, subtype);
                return false;
            }
        }
        height = rows;
        width = columns;
    }
    if (data.empty() || ElementCount() == 0) {
        SetType(type, subtype);
        return false;
    }
    return true;
}

void FilmChannel::CopyFrom(const FilmChannel& source)
{
    if (source.type != type) {
        SetType(source.type, source.subtype);
    }
    if (source.data.empty() || source.ElementCount() == 0) {
        return;
    }
    if (!Allocate(source.PixelHeight(), source.PixelWidth(), true)) {
        return;
    }
    const uint64_t words = ElementWords();
    for (uint64_t row = 0; row < height; ++row) {
        std::memcpy(ElementAt(row, 0), source.ElementAt(row, 0), size_t(width * words) * sizeof(float));
    }
}

void FilmChannel::SwapBuffers(FilmChannel& other)
{
    if (!data.IsBorrowed() && !other.data.IsBorrowed()) {
        data.Swap(other.data);
        std::swap(height, other.height);
        std::swap(width, other.width);
        return;
    }
    // Each storage keeps its layout: rows of this channel's height, as many
    // words of each row as both rows hold.
    const uint64_t rowWords = std::min(width * ElementWords(), other.width * other.ElementWords());
    const uint64_t rows = std::min(height, other.height);
    for (uint64_t row = 0; row < rows; ++row) {
        float* mine = data.data() + ElementIndex(row, 0) * ElementWords();
        float* theirs = other.data.data() + other.ElementIndex(row, 0) * other.ElementWords();
        std::swap_ranges(mine, mine + rowWords, theirs);
    }
}

void FilmChannelArray::Insert(uint32_t index, uint32_t count, const FilmChannel* source, int32_t growth)
{
    if (count == 0) {
        return;
    }
    const size_t at = std::min<size_t>(index, size());
    if (capacity() - size() < count) {
        const size_t extra = growth < 0 ? size() : size_t(growth);
        reserve(size() + count + extra);
    }
    insert(begin() + ptrdiff_t(at), count, source != nullptr ? *source : FilmChannel());
}

}  // namespace mireo
