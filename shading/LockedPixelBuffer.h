#pragma once
// Pixel store with colour statistics, derived records and a lock: the base
// of the 8-bit colour and grey stores of a bitmap entry.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/Mutex.h"
#include "core/foundation/String.h"
#include "shading/PixelBuffer.h"

namespace mireo {

// A record derived from the base image (a reduced level), known by name.
struct DerivedImageRecord {
    String name;
};

template <class Pixel>
class LockedPixelBuffer : public PixelBuffer<Pixel> {
public:
    float averageColour[3] = {0.0f, 0.0f, 0.0f};
    float brightestColour[3] = {0.0f, 0.0f, 0.0f};
    Array<DerivedImageRecord> derivedRecords;
    Mutex lock;
    uint8_t mipMapping = 0;
    uint8_t keep = 0;
    uint8_t displayLevel = 255;
};

}  // namespace mireo
