#pragma once
// The pixel sinks of the OpenEXR writer: each keeps one film channel's
// processed pixels, row after row, as Components values of 16-bit half or
// 32-bit float, ready for the library's frame-buffer slices. Delivered values
// are turned back into linear ones: v / 256 with gamma 1, else
// sign x (|v| / 256) ^ gamma. The offsets and flags of PixelSink are unused.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include <Imath/half.h>

#include "scene/PixelSink.h"

namespace mireo {

template <class Value, uint32_t Components>
class ExrChannelSink : public PixelSink {
public:
    static constexpr uint32_t kComponents = Components;
    static constexpr uint32_t kElementSize = uint32_t(sizeof(Value)) * Components;

    ExrChannelSink() = default;
    ~ExrChannelSink() override { ::operator delete(buffer_, std::nothrow); }
    ExrChannelSink(const ExrChannelSink&) = delete;
    ExrChannelSink& operator=(const ExrChannelSink&) = delete;

    // Sizes the buffer for rows x columns elements; it grows, never shrinks.
    // When the storage cannot be had the sink is left without a buffer.
    void Begin(uint32_t rows, uint32_t columns) override
    {
        const uint64_t count = uint64_t(rows) * columns;
        if (count > capacity_) {
            ::operator delete(buffer_, std::nothrow);
            buffer_ = nullptr;
            capacity_ = 0;
            if (count <= UINT32_MAX) {
                buffer_ = static_cast<Value*>(::operator new(size_t(count) * kElementSize, std::nothrow));
                capacity_ = buffer_ != nullptr ? uint32_t(count) : 0;
            }
        }
        count_ = buffer_ != nullptr ? uint32_t(count) : 0;
        columns_ = columns;
        rows_ = rows;
    }
    void ClearPixel(uint32_t row, uint32_t column) override
    {
        if (Value* element = ElementAt(row, column)) {
            for (uint32_t i = 0; i < Components; ++i) {
                element[i] = Value(0.0f);
            }
        }
    }
    void SetPixel(uint32_t row, uint32_t column, float r, float g, float b) override
    {
        Value* element = ElementAt(row, column);
        if (element == nullptr) {
            return;
        }
        const float values[3] = {r, g, b};
        for (uint32_t i = 0; i < Components; ++i) {
            element[i] = Value(Linear(values[i]));
        }
    }
    bool IsEightBit() const override { return false; }

    // The stored value of a delivered one.
    float Linear(float v) const
    {
        if (gamma == 1.0f) {
            return v / 256.0f;
        }
        const float magnitude = std::pow(std::fabs(v) / 256.0f, gamma);
        return v >= 0.0f ? magnitude : -magnitude;
    }

    // Elements as Begin sized them; null without a buffer.
    char* Buffer() const { return reinterpret_cast<char*>(buffer_); }
    uint32_t Rows() const { return rows_; }
    uint32_t Columns() const { return columns_; }
    uint32_t ElementCount() const { return count_; }

private:
    Value* ElementAt(uint32_t row, uint32_t column) const
    {
        const uint64_t index = uint64_t(row) * columns_ + column;
        return buffer_ != nullptr && row < rows_ && column < columns_ && index < count_
                   ? buffer_ + index * Components
                   : nullptr;
    }

    Value* buffer_ = nullptr;
    uint32_t capacity_ = 0;  // elements
    uint32_t count_ = 0;
    uint32_t columns_ = 0;
    uint32_t rows_ = 0;
};

using ExrHalfSink1 = ExrChannelSink<Imath::half, 1>;
using ExrHalfSink2 = ExrChannelSink<Imath::half, 2>;
using ExrHalfSink3 = ExrChannelSink<Imath::half, 3>;
using ExrFloatSink1 = ExrChannelSink<float, 1>;
using ExrFloatSink2 = ExrChannelSink<float, 2>;
using ExrFloatSink3 = ExrChannelSink<float, 3>;

}  // namespace mireo
