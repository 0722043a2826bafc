#pragma once
// Counted pixel store of one pixel format: the base of the stores a bitmap
// entry holds. Destroying it frees the pixel storage unless borrowed.

#include "core/object/RefCounted.h"
#include "core/object/PixelImage.h"

namespace mireo {

template <class Pixel>
class PixelBuffer : public RefCounted {
public:
    PixelImage<Pixel> image;
};

}  // namespace mireo
