#pragma once
// The 8-bit RGB pixel store of a bitmap entry.

#include "core/object/StaticDefault.h"
#include "core/object/LockedPixelBuffer.h"

namespace mireo {

class PreviewBitmap final : public LockedPixelBuffer<Rgb8Pixel> {};

inline PreviewBitmap& SharedEmptyPreviewBitmap()
{
    return SharedDefaultSlot<PreviewBitmap, DefaultRank::SharedEmptyPreviewBitmap>::Get();
}
template <>
struct SharedDefaultOf<PreviewBitmap> {
    static PreviewBitmap& Get() { return SharedEmptyPreviewBitmap(); }
};

}  // namespace mireo
