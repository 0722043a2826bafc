#include "shading/CheckerEvaluator.h"

#include <cmath>
#include <new>

namespace mireo {

namespace {

// The cell index whose parity decides the colour: at a negative whole
// number the cell below it counts.
int64_t CellIndex(float c) { return c >= 0.0f ? int64_t(c) : int64_t(1.0f - c); }

}  // namespace

RefCounted* CheckerEvaluator::Duplicate() const
{
    auto* copy = new (std::nothrow) CheckerEvaluator(*this);
    if (copy != nullptr) {
        copy->SetCountWord(0);
    }
    return copy;
}

float CheckerEvaluator::Blend(const float point[3]) const
{
    const float scaled[3] = {8.0f * point[0], 8.0f * point[1], 8.0f * point[2]};
    float smallest = 1.0f;
    int64_t parity = 0;
    for (float c : scaled) {
        const float fraction = c - std::floor(c);
        smallest = fraction < smallest ? fraction : smallest;
        parity ^= CellIndex(c);
    }
    const bool odd = (parity & 1) != 0;
    if (!(smallest < 0.01f)) {
        return odd ? 0.0f : 1.0f;
    }
    const float t = smallest / 0.01f;
    return odd ? 1.0f - t : t;
}

}  // namespace mireo
