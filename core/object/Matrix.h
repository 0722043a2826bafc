#pragma once
// Matrix of floats carried by typed values of kind Matrix: row-major items
// with an optional gap after each row; the capacity word follows the
// own-array rule (2 x slots, plus 1 when the storage is borrowed).

#include <cstdint>

namespace mireo {

class Matrix {
public:
    constexpr Matrix() noexcept = default;
    // Owned storage of rows x columns zeros, no row gap.
    Matrix(uint32_t rowCount, uint32_t columnCount);
    // Same shape and capacity word; borrowed storage is shared, owned
    // storage is copied slot for slot.
    Matrix(const Matrix& other);
    Matrix(Matrix&& other) noexcept;
    // Takes the source's shape and elements.
    Matrix& operator=(const Matrix& other);
    Matrix& operator=(Matrix&& other) noexcept;
    ~Matrix();

    // A matrix over storage owned by someone else.
    static Matrix Borrow(float* items, uint32_t slotCount, uint32_t rowCount, uint32_t columnCount,
                         uint32_t rowGap = 0) noexcept;

    uint32_t GetRows() const noexcept { return rows; }
    uint32_t GetColumns() const noexcept { return columns; }
    uint32_t GetRowGap() const noexcept { return rowGap; }
    uint32_t GetSlotCount() const noexcept { return capacityWord >> 1; }
    bool IsBorrowed() const noexcept { return (capacityWord & 1) != 0; }
    bool IsEmpty() const noexcept { return rows == 0 || columns == 0; }

    // Rows whose elements lie within the storage: a shape may claim more
    // than the storage holds, and those rows are never read.
    uint32_t GetReadableRows() const noexcept;

    float At(uint32_t row, uint32_t column) const noexcept { return items[row * (columns + rowGap) + column]; }
    float& At(uint32_t row, uint32_t column) noexcept { return items[row * (columns + rowGap) + column]; }

    // Same rows and columns and equal elements; the row gaps may differ.
    // Rows past the storage are not compared, but both must lack them.
    bool Equals(const Matrix& other) const noexcept;
    bool operator==(const Matrix& other) const noexcept { return Equals(other); }

    void Swap(Matrix& other) noexcept;

    uint32_t capacityWord = 0;
    float* items = nullptr;
    uint32_t rows = 0;
    uint32_t columns = 0;
    uint32_t rowGap = 0;

private:
    void FreeStorage() noexcept;
};

}  // namespace mireo
