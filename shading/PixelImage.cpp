#include "core/object/PixelImage.h"

#include <cstring>
#include <memory>
#include <new>

namespace mireo {

void CopyPixelRows(uint8_t* destination, const uint8_t* source, uint32_t rows, uint32_t pixelsPerRow,
                   uint32_t destinationStride, uint32_t sourceStride, uint32_t size)
{
    if (rows == 0 || pixelsPerRow == 0) return;
    const size_t rowBytes = size_t(pixelsPerRow) * size;
    const size_t destinationStep = size_t(destinationStride) * size;
    const size_t sourceStep = size_t(sourceStride) * size;
    const uint8_t* sourceEnd = source + rows * sourceStep;
    const uint8_t* destinationEnd = destination + rows * destinationStep;
    // Pointers are compared as addresses: the two areas may be parts of one buffer.
    const auto address = [](const uint8_t* p) { return reinterpret_cast<uintptr_t>(p); };
    if (address(destination) >= address(source) &&
        (destinationStride >= sourceStride || address(destination) >= address(sourceEnd))) {
        // Backwards: rows last to first; memmove keeps each row right.
        for (uint32_t r = rows; r-- > 0;) {
            std::memmove(destination + r * destinationStep, source + r * sourceStep, rowBytes);
        }
        return;
    }
    if (address(source) < address(destination) ||
        (sourceStride < destinationStride && address(source) < address(destinationEnd))) {
        // Rows that interleave in a way neither direction handles: through
        // a packed copy.
        std::unique_ptr<uint8_t[]> packed(new (std::nothrow) uint8_t[rows * rowBytes]);
        if (packed == nullptr) return;
        CopyPixelRows(packed.get(), source, rows, pixelsPerRow, pixelsPerRow, sourceStride, size);
        CopyPixelRows(destination, packed.get(), rows, pixelsPerRow, destinationStride, pixelsPerRow, size);
        return;
    }
    for (uint32_t r = 0; r < rows; ++r) {
        std::memmove(destination + r * destinationStep, source + r * sourceStep, rowBytes);
    }
}

void CopyRGB8Rows(uint8_t* destination, const uint8_t* source, uint32_t rows, uint32_t pixelsPerRow,
                  uint32_t destinationStride, uint32_t sourceStride)
{
    CopyPixelRows(destination, source, rows, pixelsPerRow, destinationStride, sourceStride, 3);
}

}  // namespace mireo
