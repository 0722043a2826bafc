#pragma once
// The 8-bit grey pixel store of a bitmap entry (a grey image or the alpha
// channel of a colour image).

#include <cstdint>

#include "core/object/StaticDefault.h"
#include "core/object/LockedPixelBuffer.h"

namespace mireo {

class BitmapGray8 final : public LockedPixelBuffer<uint8_t> {};

inline BitmapGray8& SharedEmptyLockedPixelBuffer()
{
    return SharedDefaultSlot<BitmapGray8, DefaultRank::SharedEmptyLockedPixelBuffer>::Get();
}
template <>
struct SharedDefaultOf<BitmapGray8> {
    static BitmapGray8& Get() { return SharedEmptyLockedPixelBuffer(); }
};

}  // namespace mireo
