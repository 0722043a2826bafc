#include "core/object/Matrix.h"

#include <cstring>
#include <utility>

namespace mireo {

Matrix::Matrix(uint32_t rowCount, uint32_t columnCount)
{
    uint64_t slots = uint64_t(rowCount) * columnCount;
    if (slots == 0 || slots > 0x7FFFFFFFu) {
        return;
    }
    items = new float[slots]();
    capacityWord = uint32_t(slots) * 2;
    rows = rowCount;
    columns = columnCount;
}

Matrix::Matrix(const Matrix& other)
    : capacityWord(other.capacityWord), items(other.items), rows(other.rows), columns(other.columns),
      rowGap(other.rowGap)
{
    if (other.IsBorrowed()) {
        return;
    }
    uint32_t slots = other.GetSlotCount();
    if (slots == 0 || other.items == nullptr) {
        items = nullptr;
        return;
    }
    items = new float[slots];
    std::memcpy(items, other.items, sizeof(float) * slots);
}

Matrix::Matrix(Matrix&& other) noexcept
{
    Swap(other);
}

Matrix& Matrix::operator=(const Matrix& other)
{
    if (this == &other) {
        return *this;
    }
    uint64_t needed = uint64_t(other.rows) * other.columns;
    if (IsBorrowed() || needed > GetSlotCount()) {
        // Never write into borrowed storage: take a block of our own.
        float* block = needed != 0 ? new float[needed] : nullptr;
        FreeStorage();
        items = block;
        capacityWord = uint32_t(needed) * 2;
    }
    for (uint32_t i = 0; i < other.rows; ++i) {
        for (uint32_t j = 0; j < other.columns; ++j) {
            items[i * other.columns + j] = other.At(i, j);
        }
    }
    rows = other.rows;
    columns = other.columns;
    rowGap = 0;
    return *this;
}

Matrix& Matrix::operator=(Matrix&& other) noexcept
{
    Matrix(std::move(other)).Swap(*this);
    return *this;
}

Matrix::~Matrix()
{
    FreeStorage();
}

Matrix Matrix::Borrow(float* storage, uint32_t slotCount, uint32_t rowCount, uint32_t columnCount,
                      uint32_t gap) noexcept
{
    Matrix matrix;
    matrix.capacityWord = slotCount * 2 + 1;
    matrix.items = storage;
    matrix.rows = rowCount;
    matrix.columns = columnCount;
    matrix.rowGap = gap;
    return matrix;
}

uint32_t Matrix::GetReadableRows() const noexcept
{
    if (items == nullptr || columns == 0) {
        return 0;
    }
    const uint64_t stride = uint64_t(columns) + rowGap;
    const uint64_t slots = GetSlotCount();
    if (slots < columns) {
        return 0;
    }
    // Row i is readable when i * stride + columns <= slots.
    const uint64_t readable = (slots - columns) / stride + 1;
    return readable < rows ? uint32_t(readable) : rows;
}

bool Matrix::Equals(const Matrix& other) const noexcept
{
    if (rows != other.rows || columns != other.columns) {
        return false;
    }
    const uint32_t readable = GetReadableRows();
    if (readable != other.GetReadableRows()) {
        return false;
    }
    for (uint32_t i = 0; i < readable; ++i) {
        for (uint32_t j = 0; j < columns; ++j) {
            if (!(At(i, j) == other.At(i, j))) {
                return false;
            }
        }
    }
    return true;
}

void Matrix::Swap(Matrix& other) noexcept
{
    std::swap(capacityWord, other.capacityWord);
    std::swap(items, other.items);
    std::swap(rows, other.rows);
    std::swap(columns, other.columns);
    std::swap(rowGap, other.rowGap);
}

void Matrix::FreeStorage() noexcept
{
    if (!IsBorrowed()) {
        delete[] items;
    }
    items = nullptr;
    capacityWord = 0;
}

}  // namespace mireo
