#include "core/object/ChannelStorage.h"

#include <cstring>
#include <new>
#include <utility>

namespace mireo {

bool ChannelStorage::Allocate(size_t count, float value)
{
    clear();
    if (count == 0) {
        return true;
    }
    owned_.reset(new (std::nothrow) float[count]);
    if (!owned_) {
        return false;
    }
    words_ = owned_.get();
    size_ = count;
    if (value == 0.0f) {
        std::memset(words_, 0, count * sizeof(float));
    } else {
        for (size_t i = 0; i < count; ++i) {
            words_[i] = value;
        }
    }
    return true;
}

void ChannelStorage::Swap(ChannelStorage& other) noexcept
{
    std::swap(owned_, other.owned_);
    std::swap(words_, other.words_);
    std::swap(size_, other.size_);
    std::swap(borrowed_, other.borrowed_);
}

void ChannelStorage::CopyWords(const ChannelStorage& other)
{
    if (!Allocate(other.size_)) {
        return;
    }
    if (size_ != 0) {
        std::memcpy(words_, other.words_, size_ * sizeof(float));
    }
}

bool operator==(const ChannelStorage& a, const ChannelStorage& b)
{
    // Bitwise, so identifier words and NaNs compare as stored.
    return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.words_, b.words_, a.size_ * sizeof(float)) == 0);
}

}  // namespace mireo
