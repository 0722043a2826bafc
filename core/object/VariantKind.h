#pragma once
// Kind codes of typed values.

#include <cstdint>

namespace mireo {

enum class VariantKind : uint32_t {
    Empty = 0,
    Boolean = 1,
    Integer = 2,
    Real = 3,
    String = 4,
    Matrix = 5,
    DataPointer = 7,
    Rgb = 1000,
    Transform = 1001,
    File = 1003,
    Spectrum = 1004,
    Vector = 1005,
};

}  // namespace mireo
