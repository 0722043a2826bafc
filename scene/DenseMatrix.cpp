#include "scene/DenseMatrix.h"

#include <cmath>
#include <utility>

namespace mireo {

bool DenseMatrix::Reset(uint32_t rows, uint32_t columns)
{
    const uint64_t size = uint64_t(rows) * columns;
    if (size > 0x3FFFFFFFu || !data_.Reserve(uint32_t(size))) {
        rows_ = columns_ = 0;
        data_.Destroy();
        return false;
    }
    data_.SetCount(uint32_t(size));
    for (float& value : data_) {
        value = 0.0f;
    }
    rows_ = rows;
    columns_ = columns;
    return true;
}

bool DenseMatrix::SolveInPlace(DenseMatrix& a, DenseMatrix& b)
{
    const uint32_t n = a.rows_;
    if (a.columns_ != n || b.rows_ != n) {
        return false;
    }
    const uint32_t m = b.columns_;
    for (uint32_t c = 0; c < n; ++c) {
        uint32_t pivot = c;
        for (uint32_t r = c + 1; r < n; ++r) {
            if (std::fabs(a(r, c)) > std::fabs(a(pivot, c))) {
                pivot = r;
            }
        }
        if (!(a(pivot, c) != 0.0f)) {
            return false;
        }
        if (pivot != c) {
            for (uint32_t k = 0; k < n; ++k) std::swap(a(c, k), a(pivot, k));
            for (uint32_t k = 0; k < m; ++k) std::swap(b(c, k), b(pivot, k));
        }
        for (uint32_t r = c + 1; r < n; ++r) {
            const float factor = a(r, c) / a(c, c);
            for (uint32_t k = c; k < n; ++k) a(r, k) -= factor * a(c, k);
            for (uint32_t k = 0; k < m; ++k) b(r, k) -= factor * b(c, k);
        }
    }
    for (uint32_t r = n; r-- > 0;) {
        for (uint32_t col = 0; col < m; ++col) {
            const float value = b(r, col) / a(r, r);
            b(r, col) = value;
            for (uint32_t k = 0; k < r; ++k) b(k, col) -= value * a(k, r);
        }
    }
    return true;
}

}  // namespace mireo
