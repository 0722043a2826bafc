#include "session/FilmChannel.h"

#include <new>

namespace mireo {

bool FilmChannel::Allocate(uint64_t pixelHeight, uint64_t pixelWidth)
{
    const uint64_t rows = type == kBlockType ? pixelHeight / 3 : pixelHeight;
    const uint64_t columns = type == kBlockType ? pixelWidth / 3 : pixelWidth;
    const uint64_t words = ElementSize(type) / 4;
    // Guards the products below against overflow.
    constexpr uint64_t kMaxWords = uint64_t(1) << 40;
    if (rows == 0 || columns == 0 || words == 0 || rows > kMaxWords / columns ||
        rows * columns > kMaxWords / words) {
        data.clear();
        data.shrink_to_fit();
        height = width = 0;
        return false;
    }
    try {
        data.assign(rows * columns * words, 0.0f);
    } catch (const std::bad_alloc&) {
        data.clear();
        data.shrink_to_fit();
        height = width = 0;
        return false;
    }
    height = rows;
    width = columns;
    return true;
}

}  // namespace mireo
