#pragma once
// One entry of the kernel's bitmap list: a loaded image file in up to four
// pixel formats. An empty store reference reads as the shared empty store of
// its format.

#include <cstdint>

#include "core/foundation/String.h"
#include "core/object/Ref.h"
#include "core/object/RefCounted.h"
#include "core/object/StaticDefault.h"
#include "core/object/BitmapFloatRGB.h"
#include "core/object/BitmapGray8.h"
#include "core/object/BitmapRGBE.h"
#include "core/object/PreviewBitmap.h"

namespace mireo {

class BitmapEntry final : public RefCounted {
public:
    // Members are released in reverse order: the four stores from the last
    // to the first, then the file and the name.
    String name;
    String file;
    Ref<PreviewBitmap> colour;
    Ref<BitmapGray8> grey;
    Ref<BitmapRGBE> rgbe;
    Ref<BitmapFloatRGB> floatRgb;
    uint32_t stamp = 0;
    int32_t index = -1;
    uint8_t inUse = 0;
    uint8_t changed = 0;
};

inline BitmapEntry& SharedEmptyBitmapEntry()
{
    return SharedDefaultSlot<BitmapEntry, DefaultRank::SharedEmptyBitmapEntry>::Get();
}
template <>
struct SharedDefaultOf<BitmapEntry> {
    static BitmapEntry& Get() { return SharedEmptyBitmapEntry(); }
};

}  // namespace mireo
