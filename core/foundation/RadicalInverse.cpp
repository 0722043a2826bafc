#include "core/foundation/RadicalInverse.h"

namespace mireo {

namespace {

double RadicalInverse(int32_t n, int32_t base)
{
    const double step = 1.0 / double(base);
    double weight = step;
    double sum = 0.0;
    while (n > 0) {
        sum += double(n % base) * weight;
        n /= base;
        weight *= step;
    }
    return sum;
}

}  // namespace

std::array<float, 3> RadicalInverse235(uint32_t index)
{
    const int32_t n = int32_t(index + 1u);
    return {float(RadicalInverse(n, 2)), float(RadicalInverse(n, 3)), float(RadicalInverse(n, 5))};
}

}  // namespace mireo
