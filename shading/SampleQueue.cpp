#include "shading/SampleQueue.h"

#include <cstring>
#include <new>

namespace mireo {

SampleQueue::SampleQueue(const SampleQueue& other) : growth_(other.growth_)
{
    *this = other;
}

SampleQueue& SampleQueue::operator=(const SampleQueue& other)
{
    if (this == &other) {
        return *this;
    }
    growth_ = other.growth_;
    if (other.count_ > Capacity()) {
        auto* storage = new (std::nothrow) float[other.count_];
        if (storage == nullptr) {
            Clear();
            return *this;
        }
        FreeStorage();
        data_ = storage;
        sizeWord_ = other.count_ << 1;
    }
    if (other.count_ != 0) {
        std::memcpy(data_, other.data_ + other.head_, other.count_ * sizeof(float));
    }
    head_ = 0;
    count_ = other.count_;
    return *this;
}

SampleQueue::~SampleQueue() { FreeStorage(); }

void SampleQueue::FreeStorage()
{
    if (!IsBorrowed()) {
        delete[] data_;
    }
    data_ = nullptr;
    sizeWord_ = 0;
}

void SampleQueue::Borrow(float* storage, uint32_t capacity)
{
    FreeStorage();
    data_ = storage;
    sizeWord_ = storage == nullptr ? 0u : (capacity << 1) | 1u;
    count_ = 0;
    head_ = 0;
}

bool SampleQueue::Grow(bool atEnd)
{
    const uint32_t growth = growth_ == 0 ? 1u : growth_;
    const uint64_t capacity = uint64_t(count_) + growth;
    if (capacity > 0x7FFFFFFFu) {
        return false;
    }
    auto* storage = new (std::nothrow) float[capacity];
    if (storage == nullptr) {
        return false;
    }
    const uint32_t start = atEnd ? growth : 0u;
    if (count_ != 0) {
        std::memcpy(storage + start, data_ + head_, count_ * sizeof(float));
    }
    FreeStorage();
    data_ = storage;
    sizeWord_ = uint32_t(capacity) << 1;
    head_ = start;
    return true;
}

uint32_t SampleQueue::Push(float value)
{
    if (head_ + count_ == Capacity()) {
        if (head_ > 0) {
            std::memmove(data_, data_ + head_, count_ * sizeof(float));
            head_ = 0;
        } else if (!Grow(false)) {
            return 0;
        }
    }
    data_[head_ + count_] = value;
    return ++count_;
}

bool SampleQueue::PushFront(float value)
{
    if (head_ == 0) {
        if (count_ == Capacity()) {
            if (!Grow(true)) {
                return false;
            }
        } else {
            const uint32_t newHead = Capacity() - count_;
            std::memmove(data_ + newHead, data_, count_ * sizeof(float));
            head_ = newHead;
        }
    }
    data_[head_ - 1] = value;
    --head_;
    ++count_;
    return true;
}

}  // namespace mireo
