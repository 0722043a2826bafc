#pragma once
// A growable queue of floats in one buffer with free room at both ends: the
// sampler's replay queue (values pushed to the front are drawn next) and the
// recorder of drawn values (values appended at the back).

#include <cstdint>

namespace mireo {

class SampleQueue {
public:
    SampleQueue() = default;
    SampleQueue(const SampleQueue& other);
    SampleQueue& operator=(const SampleQueue& other);
    ~SampleQueue();

    // A queue over storage held elsewhere: never freed; a full borrowed
    // queue moves into storage of its own when it grows.
    void Borrow(float* storage, uint32_t capacity);

    // Appends a value after the last one and answers the new count. A full
    // back moves the values to the front when there is room there, else
    // grows by the growth step (linearly). 0 (queue unchanged) only when the
    // storage for growing cannot be allocated.
    uint32_t Push(float value);
    // Puts a value in front of the first one, so that it is taken next.
    bool PushFront(float value);
    // Takes the first value; the queue must not be empty.
    float Pop()
    {
        --count_;
        return data_[head_++];
    }
    // Drops every value; the storage stays.
    void Clear()
    {
        count_ = 0;
        head_ = 0;
    }

    bool IsEmpty() const { return count_ == 0; }
    uint32_t Size() const { return count_; }
    uint32_t Capacity() const { return sizeWord_ >> 1; }
    bool IsBorrowed() const { return (sizeWord_ & 1u) != 0; }
    uint32_t Head() const { return head_; }
    const float* Data() const { return data_; }
    // The i-th value from the front.
    float At(uint32_t i) const { return data_[head_ + i]; }

    // Slots added when a full queue grows; 0 grows by one.
    uint32_t GetGrowth() const { return growth_; }
    void SetGrowth(uint32_t growth) { growth_ = growth; }

private:
    // Moves the values into a new buffer of capacity count + growth, at its
    // start or its end.
    bool Grow(bool atEnd);
    void FreeStorage();

    uint32_t sizeWord_ = 0;  // capacity x 2, bit 0 borrowed
    float* data_ = nullptr;
    uint32_t count_ = 0;
    uint32_t growth_ = 1;
    uint32_t head_ = 0;
};

}  // namespace mireo
