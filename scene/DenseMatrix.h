#pragma once
// A row-major float matrix that owns its storage, with an in-place solver.

#include <cstdint>

#include "core/foundation/Array.h"

namespace mireo {

class DenseMatrix {
public:
    // False when the storage cannot be had; all entries start at 0.
    bool Reset(uint32_t rows, uint32_t columns);

    uint32_t Rows() const { return rows_; }
    uint32_t Columns() const { return columns_; }
    float& operator()(uint32_t r, uint32_t c) { return data_[r * columns_ + c]; }
    float operator()(uint32_t r, uint32_t c) const { return data_[r * columns_ + c]; }

    // Solves a x = b by Gaussian elimination with partial pivoting, writing
    // x over b; false when a is not square, the sizes differ or a is
    // singular.
    static bool SolveInPlace(DenseMatrix& a, DenseMatrix& b);

private:
    uint32_t rows_ = 0;
    uint32_t columns_ = 0;
    Array<float> data_;
};

}  // namespace mireo
